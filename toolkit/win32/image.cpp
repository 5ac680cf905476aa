// The image box and the loading of its picture.
#include <cstring>

#include "toolkit/win32/widgets.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tk::win32 {

namespace {

// A JPEG, GIF or BMP picture from the program's RCDATA resources; empty when it cannot be read.
ComPtr<IPicture> load_picture(HINSTANCE instance, int resource) {
  ComPtr<IPicture> picture;
  const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(10));
  if (found == nullptr) return picture;
  const DWORD size = SizeofResource(instance, found);
  const HGLOBAL loaded = LoadResource(instance, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return picture;
  const HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (copy == nullptr) return picture;
  std::memcpy(GlobalLock(copy), bytes, size);
  GlobalUnlock(copy);
  ComPtr<IStream> stream;
  // The stream takes over the memory and frees it with itself.
  if (FAILED(CreateStreamOnHGlobal(copy, TRUE, stream.put()))) {
    GlobalFree(copy);
    return picture;
  }
  if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(size), FALSE, IID_IPicture,
                            reinterpret_cast<void**>(picture.put())))) {
    picture.reset();
  }
  return picture;
}

}  // namespace

void Image::create() {
  make_window(image_class, 0, 0);
  if (row().resource != 0) picture_ = load_picture(form_.toolkit().instance(), row().resource);
}

std::optional<LRESULT> Image::message(UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_ERASEBKGND:
      return erase_background(hwnd(), reinterpret_cast<HDC>(wp));
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      const HDC dc = BeginPaint(hwnd(), &ps);
      if (picture_.get() != nullptr) {
        RECT rc{};
        GetClientRect(hwnd(), &rc);
        OLE_XSIZE_HIMETRIC w = 0;
        OLE_YSIZE_HIMETRIC h = 0;
        picture_->get_Width(&w);
        picture_->get_Height(&h);
        picture_->Render(dc, 0, 0, rc.right, rc.bottom, 0, h, w, -h, nullptr);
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
