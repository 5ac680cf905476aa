#pragma once

#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include <utility>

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

// Owns a COM interface pointer; releases it once.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T** put() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }

 private:
  T* p_ = nullptr;
};

}  // namespace tk::win32
