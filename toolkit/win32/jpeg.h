#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A decoder of baseline JPEG pictures (Huffman coded, 8-bit, greyscale or YCbCr, any sampling),
// which is what the program's own pictures are. The system's decoders load a codec library that
// holds far more memory than a small picture, and keep it after.
namespace tk::win32::jpeg {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgrx;  // rows top to bottom, 4 bytes a pixel: blue, green, red, 0
};

// Nothing when the bytes are not a baseline JPEG or are damaged: progressive and arithmetic coded
// pictures are for the system's decoder.
std::optional<Picture> decode(std::span<const std::uint8_t> bytes);

}  // namespace tk::win32::jpeg
