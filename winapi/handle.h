#pragma once

#include <windows.h>

#include <utility>

namespace winapi {

// Owns a system handle of one kind; Traits says how it is released. Null and
// INVALID_HANDLE_VALUE both mean none, whichever the creating call returns on failure.
template <typename H, typename Traits>
class Owned {
 public:
  Owned() = default;
  explicit Owned(H h) : h_(h) {}
  ~Owned() { reset(); }
  Owned(Owned&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  H get() const { return h_; }
  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  // Releases now and reports whether the release itself succeeded.
  bool reset() {
    const H h = std::exchange(h_, nullptr);
    return h == nullptr || h == INVALID_HANDLE_VALUE || Traits::release(h);
  }

 private:
  H h_ = nullptr;
};

struct KernelTraits {
  static bool release(HANDLE h) { return CloseHandle(h) != 0; }
};
struct FindTraits {
  static bool release(HANDLE h) { return FindClose(h) != 0; }
};
struct IconTraits {
  static bool release(HICON h) { return DestroyIcon(h) != 0; }
};
struct LocalTraits {
  static bool release(HLOCAL h) { return LocalFree(h) == nullptr; }
};

// A kernel handle: files, processes, threads.
using UniqueHandle = Owned<HANDLE, KernelTraits>;
// A directory search from FindFirstFileExW.
using FindHandle = Owned<HANDLE, FindTraits>;
// An icon loaded at a size of the program's choosing, not shared with the system.
using Icon = Owned<HICON, IconTraits>;
// Memory the system allocated for the caller to free, such as a security descriptor.
using LocalMemory = Owned<HLOCAL, LocalTraits>;

}  // namespace winapi
