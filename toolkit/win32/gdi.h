#pragma once

#include <windows.h>

#include "winapi/handle.h"

namespace tk::win32 {

struct GdiTraits {
  static bool release(HGDIOBJ h) { return DeleteObject(h) != 0; }
};

// Owns a GDI object; deletes it once.
template <typename H>
using GdiObject = winapi::Owned<H, GdiTraits>;

using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;
using Pen = GdiObject<HPEN>;
using Bitmap = GdiObject<HBITMAP>;

}  // namespace tk::win32
