// The image box and the loading of its picture.
#include <algorithm>
#include <cstring>

#include "toolkit/win32/jpeg.h"
#include "toolkit/win32/widgets.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tk::win32 {

namespace {

// A baseline JPEG, decoded here: the system's decoder would load a codec library of a megabyte
// for a picture of a few kilobytes, and keep it loaded.
Bitmap decoded_bitmap(const jpeg::Picture& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bitmap.get() == nullptr || bits == nullptr) return {};
  std::memcpy(bits, picture.bgrx.data(), picture.bgrx.size());
  return bitmap;
}

// Any other picture the system reads (progressive JPEG, GIF, BMP), through OLE. The decoder is
// let go at once: it holds far more memory than the picture.
Bitmap system_decoded_bitmap(ComSession& com, const void* bytes, DWORD bytes_size, SIZE& size) {
  if (!com.begin()) return {};
  Bitmap bitmap;
  {
    const HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, bytes_size);
    if (copy == nullptr) return {};
    std::memcpy(GlobalLock(copy), bytes, bytes_size);
    GlobalUnlock(copy);
    ComPtr<IStream> stream;
    // The stream takes over the memory and frees it with itself.
    if (FAILED(CreateStreamOnHGlobal(copy, TRUE, stream.put()))) {
      GlobalFree(copy);
      return {};
    }
    ComPtr<IPicture> picture;
    if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(bytes_size), FALSE, IID_IPicture,
                              reinterpret_cast<void**>(picture.put())))) {
      return {};
    }
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    picture->get_Width(&w);
    picture->get_Height(&h);
    size = {std::max(MulDiv(w, 96, 2540), 1), std::max(MulDiv(h, 96, 2540), 1)};
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    bitmap = Bitmap(CreateCompatibleBitmap(screen, size.cx, size.cy));
    ReleaseDC(nullptr, screen);
    if (dc == nullptr || bitmap.get() == nullptr) {
      if (dc != nullptr) DeleteDC(dc);
      return {};
    }
    const HGDIOBJ old = SelectObject(dc, bitmap.get());
    const RECT all{0, 0, size.cx, size.cy};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    picture->Render(dc, 0, 0, size.cx, size.cy, 0, h, w, -h, nullptr);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  CoFreeUnusedLibrariesEx(0, 0);
  return bitmap;
}

// A picture from the program's RCDATA resources, decoded into a bitmap of its own size that the
// caller owns; none when it cannot be read.
Bitmap load_picture(Win32Toolkit& toolkit, int resource, SIZE& size) {
  const HINSTANCE instance = toolkit.instance();
  const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(10));
  if (found == nullptr) return {};
  const DWORD bytes_size = SizeofResource(instance, found);
  const HGLOBAL loaded = LoadResource(instance, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr || bytes_size == 0) return {};
  if (const std::optional<jpeg::Picture> picture =
          jpeg::decode({static_cast<const std::uint8_t*>(bytes), bytes_size})) {
    size = {picture->width, picture->height};
    return decoded_bitmap(*picture);
  }
  return system_decoded_bitmap(toolkit.com(), bytes, bytes_size, size);
}

}  // namespace

void Image::create() { make_window(image_class, 0, 0); }

std::optional<LRESULT> Image::message(UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_ERASEBKGND:
      return erase_background(hwnd(), reinterpret_cast<HDC>(wp));
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      const HDC dc = BeginPaint(hwnd(), &ps);
      // Decoded for the first paint, not before: the window shows a moment sooner, and the
      // picture is there in the same paint.
      if (!decoded_ && row().resource != 0) {
        decoded_ = true;
        picture_ = load_picture(form_.toolkit(), row().resource, size_);
      }
      if (picture_.get() != nullptr) {
        RECT rc{};
        GetClientRect(hwnd(), &rc);
        const HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(source, picture_.get());
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, 0, 0, rc.right, rc.bottom, source, 0, 0, size_.cx, size_.cy, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
      }
      EndPaint(hwnd(), &ps);
      return 0;
    }
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace tk::win32
