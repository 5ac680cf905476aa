// The image box and the loading of its picture.
#include "toolkit/win32/control_kinds.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tk::win32 {

namespace {

// A picture from the program's bitmap resources, in a bitmap that the caller owns; none when
// there is no such picture.
Bitmap load_picture(HINSTANCE instance, int resource, SIZE& size) {
  Bitmap bitmap(static_cast<HBITMAP>(
      LoadImageW(instance, MAKEINTRESOURCEW(resource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  BITMAP info{};
  if (bitmap.get() == nullptr || GetObjectW(bitmap.get(), sizeof info, &info) == 0) return {};
  size = {info.bmWidth, info.bmHeight};
  return bitmap;
}

}  // namespace

void Image::create() { make_window(form_.toolkit().image_class(), 0, 0); }

std::optional<LRESULT> Image::message(UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_ERASEBKGND:
      return erase_background(hwnd(), reinterpret_cast<HDC>(wp));
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      const HDC dc = BeginPaint(hwnd(), &ps);
      // Loaded for the first paint, not before: the window shows a moment sooner, and the
      // picture is there in the same paint.
      if (!loaded_ && row().resource != 0) {
        loaded_ = true;
        picture_ = load_picture(form_.toolkit().instance(), row().resource, size_);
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
