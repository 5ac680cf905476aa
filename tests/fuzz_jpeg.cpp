// A fuzz target: the JPEG decoder on any bytes. It must refuse or give a picture of its own size,
// and never read or write out of bounds.
#include <cstdint>
#include <cstdlib>

#include "toolkit/win32/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto picture = tk::win32::jpeg::decode({data, size});
  if (picture && (picture->width <= 0 || picture->height <= 0 ||
                  picture->bgrx.size() != std::size_t(picture->width) * picture->height * 4)) {
    std::abort();
  }
  return 0;
}
