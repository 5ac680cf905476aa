#include "toolkit/win32/jpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "test_pictures.h"

namespace tk::win32::jpeg {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view name) {
  for (const embedded::File& file : embedded::files) {
    if (file.name == name) return file.bytes;
  }
  ADD_FAILURE() << "no picture " << name;
  return {};
}

// A binary PGM or PPM with a maxval of 255, as red, green and blue.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

Pixels read_pnm(std::span<const std::uint8_t> bytes) {
  const std::string text(bytes.begin(), bytes.end());
  std::size_t pos = 2;
  const auto number = [&] {
    while (std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    std::size_t used = 0;
    const int value = std::stoi(text.substr(pos), &used);
    pos += used;
    return value;
  };
  Pixels p;
  const bool grey = text.starts_with("P5");
  p.width = number();
  p.height = number();
  EXPECT_EQ(number(), 255);
  ++pos;
  for (std::size_t i = pos; i < bytes.size(); ++i) {
    for (int copies = grey ? 3 : 1; copies > 0; --copies) p.rgb.push_back(bytes[i]);
  }
  EXPECT_EQ(p.rgb.size(), static_cast<std::size_t>(p.width) * p.height * 3);
  return p;
}

// Each way of coding that the decoder takes, against libjpeg's reading of the same file. The
// float transforms round apart now and then, so a pixel may be off by one or two; a wrong table,
// block order, sampling or colour is off by far more, and over many pixels.
TEST(Jpeg, DecodesBaselinePicturesAsLibjpegDoes) {
  const char* const names[] = {
      "logo",          "h2v2_restarts", "h1v1", "h2v1_optimized", "coarse_16bit_tables",
      "one_scan_each", "grey"};
  for (const std::string name : names) {
    const std::optional<Picture> got = decode(bytes_of(name + ".jpg"));
    ASSERT_TRUE(got) << name;
    const Pixels want = read_pnm(bytes_of(name + ".ppm"));
    ASSERT_EQ(got->width, want.width) << name;
    ASSERT_EQ(got->height, want.height) << name;
    ASSERT_EQ(got->bgrx.size(), want.rgb.size() / 3 * 4) << name;
    int worst = 0;
    long total = 0;
    for (std::size_t i = 0; i < want.rgb.size() / 3; ++i) {
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(got->bgrx[i * 4 + 2 - c] - want.rgb[i * 3 + c]);
        worst = std::max(worst, d);
        total += d;
      }
      EXPECT_EQ(got->bgrx[i * 4 + 3], 0) << name;
    }
    EXPECT_LE(worst, 2) << name;
    EXPECT_LE(static_cast<double>(total) / static_cast<double>(want.rgb.size()), 0.01) << name;
  }
}

TEST(Jpeg, ProgressiveIsLeftToTheSystem) { EXPECT_FALSE(decode(bytes_of("progressive.jpg"))); }

// Damaged or cut short, a picture is refused or read with its own size; it never reads past the
// bytes (the sanitizer build checks that).
TEST(Jpeg, DamagedOrShortPicturesAreRefusedSafely) {
  const std::span<const std::uint8_t> whole = bytes_of("h2v2_restarts.jpg");
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const std::optional<Picture> got = decode(whole.first(size));
    if (size < whole.size() * 9 / 10) {
      EXPECT_FALSE(got) << size;
    }
    if (got) {
      EXPECT_EQ(got->bgrx.size(), 37u * 29u * 4u) << size;
    }
  }
  std::vector<std::uint8_t> bytes(whole.begin(), whole.end());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (const std::uint8_t flip : {0x01, 0x10, 0xFF}) {
      bytes[i] ^= flip;
      if (const std::optional<Picture> got = decode(bytes)) {
        EXPECT_EQ(got->bgrx.size(), static_cast<std::size_t>(got->width) * got->height * 4);
      }
      bytes[i] ^= flip;
    }
  }
  EXPECT_FALSE(decode({}));
  const std::uint8_t not_jpeg[] = {'B', 'M', 0, 0, 0, 0};
  EXPECT_FALSE(decode(not_jpeg));
}

}  // namespace
}  // namespace tk::win32::jpeg
