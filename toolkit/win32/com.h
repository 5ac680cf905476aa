#pragma once

#include <ole2.h>
#include <windows.h>

#include <utility>

namespace tk::win32 {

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

// COM and OLE for the window thread, begun when something first needs them (a screen reader, the
// shell): most runs never do, and beginning them is the slowest step of a start under Wine, which
// starts its RPC service for it.
class ComSession {
 public:
  ComSession() = default;
  ~ComSession() {
    if (ready_) OleUninitialize();
  }
  ComSession(const ComSession&) = delete;
  ComSession& operator=(const ComSession&) = delete;

  // False when COM cannot be had; what needs it then does without.
  bool begin() {
    if (!tried_) {
      tried_ = true;
      ready_ = SUCCEEDED(OleInitialize(nullptr));
    }
    return ready_;
  }

 private:
  bool tried_ = false;
  bool ready_ = false;
};

}  // namespace tk::win32
