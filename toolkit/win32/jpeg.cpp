/*
 * Decodes a baseline JPEG held in memory into rows of BGRX pixels. A marker loop walks the
 * segments: tables and the frame header fill the decoder's state, and a scan needs both to be
 * there before its coded data is read. Each coded block goes through Huffman decoding,
 * dequantisation and the inverse transform straight into its component's sample plane, and the
 * planes are scaled up and turned into colour only once the picture ends. A segment that fails its
 * checks ends the decoding with no picture.
 */
#include "toolkit/win32/jpeg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tk::win32::jpeg {

namespace {

// The natural place in a block of each coefficient in the order they are coded.
constexpr std::array<std::uint8_t, 64> zigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Both limits are checked before memory is set aside for samples. 8192 by 8192 is exactly 1 << 26
// pixels and passes, while 16384 by 16384 passes the side limit but not this one.
constexpr int max_side = 16384;
constexpr long long max_pixels = 1 << 26;

struct Huffman {
  bool defined = false;
  // Canonical codes: those of length l run up to max_code[l] (-1: none), and a code's symbol is
  // symbols[code + offset[l]].
  std::array<int, 17> max_code{};
  // The index of a length's first symbol less its first code, so it may be negative. With two
  // codes of length 2 and one of length 3, the latter is 100 (4) and its symbol is the third, so
  // offset[3] is 2 - 4 = -2.
  std::array<int, 17> offset{};
  std::vector<std::uint8_t> symbols;
};

struct Component {
  int id = 0;
  int h = 1;
  int v = 1;
  int quant = 0;
  int dc_table = 0;
  int ac_table = 0;
  // Blocks carry only the difference from this, so it goes back to 0 at the start of a scan and at
  // each restart.
  int dc = 0;  // the previous block's DC value
  // Counted in whole coding units, so the plane may reach past the picture's right and bottom
  // edges.
  int blocks_w = 0;
  int blocks_h = 0;
  std::vector<std::uint8_t> samples;  // blocks_w * 8 a row
};

// Cosines of the inverse transform with its scale folded in: basis[u][x].
using Basis = std::array<std::array<float, 8>, 8>;

// The scale is split evenly between the two passes: a block with only a DC coefficient of 80 gets
// 80 * (sqrt2 / 4) twice over, which is 80 / 8 = 10 on every sample.
Basis make_basis() {
  Basis basis{};
  for (int u = 0; u < 8; ++u) {
    const float scale = u == 0 ? std::numbers::sqrt2_v<float> / 4 : 0.5f;
    for (int x = 0; x < 8; ++x) {
      basis[u][x] =
          scale * std::cos(static_cast<float>((2 * x + 1) * u) * std::numbers::pi_v<float> / 16);
    }
  }
  return basis;
}

// Works in two passes, along the rows and then down the columns, which takes far fewer
// multiplications than summing 64 products for each sample. The coefficients are in natural order
// here, not in coded order.
void inverse_transform(const Basis& basis, const std::array<float, 64>& coef, std::uint8_t* out,
                       int stride) {
  std::array<float, 64> rows{};  // rows[v * 8 + x]
  for (int v = 0; v < 8; ++v) {
    for (int u = 0; u < 8; ++u) {
      const float c = coef[v * 8 + u];
      // Most high frequencies are usually zero, so this skips much of the first pass.
      if (c == 0) continue;
      for (int x = 0; x < 8; ++x) rows[v * 8 + x] += c * basis[u][x];
    }
  }
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // 128 moves the signed result to the range of a byte, and the half makes the cast below
      // round instead of truncate. The clamp must come before the cast, since converting a float
      // outside the byte's range is undefined.
      float sum = 128.5f;
      for (int v = 0; v < 8; ++v) sum += basis[v][y] * rows[v * 8 + x];
      out[y * stride + x] = static_cast<std::uint8_t>(std::clamp(sum, 0.0f, 255.0f));
    }
  }
}

// The entropy-coded bytes of a scan, stuffed zeros dropped. A coder flushes its last bits before
// the marker that ends them, so a scan that wants more is damaged, as is one that runs off the
// end of the file: a few bytes' worth of zeros are given past the marker, no more, so that a
// small file cannot make the decoder work through a picture its header only claims.
class Bits {
 public:
  Bits(std::span<const std::uint8_t> bytes, std::size_t pos) : bytes_(bytes), pos_(pos) {}

  // Gives bits from the highest of each byte down; count_ is how many of buffer_ are still unread.
  int bit() {
    if (count_ == 0) fill();
    --count_;
    return static_cast<int>(buffer_ >> count_) & 1;
  }
  int receive(int n) {
    int value = 0;
    for (int i = 0; i < n; ++i) value = value << 1 | bit();
    return value;
  }
  // Lengthens the code a bit at a time until it is within the codes of its length. An unused
  // length has max_code -1, which no code can be below or equal to. Gives -1 when 16 bits match
  // nothing.
  int decode(const Huffman& table) {
    int code = 0;
    for (int length = 1; length <= 16; ++length) {
      code = code << 1 | bit();
      if (code <= table.max_code[length]) {
        const int index = code + table.offset[length];
        if (index < 0 || index >= static_cast<int>(table.symbols.size())) return -1;
        return table.symbols[static_cast<std::size_t>(index)];
      }
    }
    return -1;
  }
  // Past the restart marker that must come now.
  bool restart() {
    // The bits left in the current byte are padding before the marker, so they are dropped, and
    // the allowance of zeros past a marker starts anew.
    count_ = 0;
    at_marker_ = false;
    past_marker_ = 0;
    while (pos_ < bytes_.size() && bytes_[pos_] == 0xFF) ++pos_;
    // Any of the eight restart markers will do; their running number is not compared.
    if (pos_ >= bytes_.size() || bytes_[pos_] < 0xD0 || bytes_[pos_] > 0xD7) return false;
    ++pos_;
    return true;
  }
  bool damaged() const { return damaged_; }
  std::size_t pos() const { return pos_; }

 private:
  void fill() {
    buffer_ = 0;
    count_ = 8;
    if (at_marker_) {
      // The fill that meets the marker gives the first zero byte and two more follow; the fourth
      // sets the damage flag. Once that is set, the short circuit stops the count from growing.
      damaged_ = damaged_ || ++past_marker_ > 2;
      return;
    }
    if (pos_ >= bytes_.size()) {
      damaged_ = true;
      return;
    }
    const std::uint8_t byte = bytes_[pos_];
    if (byte != 0xFF) {
      buffer_ = byte;
      ++pos_;
    } else if (pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == 0) {
      // A data byte of FF is coded as FF 00: the FF is kept and both bytes are passed.
      buffer_ = byte;
      pos_ += 2;
    } else {
      // pos_ stays on the FF, because restart() and scan() go on from the marker itself.
      at_marker_ = true;
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_;
  std::uint32_t buffer_ = 0;
  int count_ = 0;
  bool at_marker_ = false;
  int past_marker_ = 0;
  bool damaged_ = false;
};

// Turns the coded bits into a signed value: a leading 0 means negative. In 3 bits, 101 is 5 and
// 010 is 2 - 8 + 1 = -5. bits must be at least 1, or the shift is by a negative amount; block()
// deals with size 0 itself.
int extend(int value, int bits) {
  return value < (1 << (bits - 1)) ? value - (1 << bits) + 1 : value;
}

class Decoder {
 public:
  // Keeps only a view of the bytes, which must outlive the decoder.
  explicit Decoder(std::span<const std::uint8_t> bytes) : bytes_(bytes), basis_(make_basis()) {}

  std::optional<Picture> run() {
    if (bytes_.size() < 4 || bytes_[0] != 0xFF || bytes_[1] != 0xD8) return std::nullopt;
    std::size_t pos = 2;
    while (true) {
      if (pos >= bytes_.size()) return finished();
      if (bytes_[pos] != 0xFF) return std::nullopt;
      while (pos < bytes_.size() && bytes_[pos] == 0xFF) ++pos;
      if (pos >= bytes_.size()) return std::nullopt;
      const std::uint8_t marker = bytes_[pos++];
      if (marker == 0xD9) return finished();
      // These markers stand alone, with no length after them.
      if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
      if (pos + 2 > bytes_.size()) return std::nullopt;
      // The length counts its own two bytes, so 2 is the least and means an empty segment.
      const std::size_t length = std::size_t{bytes_[pos]} << 8 | bytes_[pos + 1];
      if (length < 2 || pos + length > bytes_.size()) return std::nullopt;
      const std::span<const std::uint8_t> segment = bytes_.subspan(pos + 2, length - 2);
      pos += length;
      bool ok = true;
      switch (marker) {
        case 0xC0:
        case 0xC1:
          ok = frame(segment);
          break;
        case 0xC4:
          ok = huffman_tables(segment);
          break;
        case 0xDB:
          ok = quant_tables(segment);
          break;
        case 0xDD:
          ok = segment.size() >= 2;
          if (ok) restart_interval_ = segment[0] << 8 | segment[1];
          break;
        case 0xDA:
          // The coded data follows the header with no length of its own, so scan() moves pos past
          // it.
          ok = scan(segment, pos);
          break;
        default:
          // The other frame kinds (progressive, lossless, arithmetic coded) are not decoded here;
          // application data and comments are of no use to a picture.
          ok = (marker & 0xF0) != 0xC0 || marker == 0xC8 || marker == 0xCC;
          break;
      }
      if (!ok) return std::nullopt;
    }
  }

 private:
  bool frame(std::span<const std::uint8_t> s) {
    // One frame a picture: scan() holds pointers into components_, and the planes are sized once
    // from this header.
    if (framed_ || s.size() < 6 || s[0] != 8) return false;
    height_ = s[1] << 8 | s[2];
    width_ = s[3] << 8 | s[4];
    const int count = s[5];
    if (width_ == 0 || height_ == 0 || width_ > max_side || height_ > max_side ||
        static_cast<long long>(width_) * height_ > max_pixels) {
      return false;
    }
    if ((count != 1 && count != 3) || s.size() < 6 + 3 * static_cast<std::size_t>(count)) {
      return false;
    }
    for (int i = 0; i < count; ++i) {
      Component c;
      c.id = s[6 + 3 * i];
      c.h = s[7 + 3 * i] >> 4;
      c.v = s[7 + 3 * i] & 15;
      c.quant = s[8 + 3 * i];
      if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quant > 3) return false;
      h_max_ = std::max(h_max_, c.h);
      v_max_ = std::max(v_max_, c.v);
      components_.push_back(std::move(c));
    }
    // Rounded up to whole units. A picture 37 wide with h_max_ 2 has (37 + 15) / 16 = 3 units
    // across, so a component with h 2 gets 6 blocks a row and one with h 1 gets 3.
    mcus_x_ = (width_ + 8 * h_max_ - 1) / (8 * h_max_);
    mcus_y_ = (height_ + 8 * v_max_ - 1) / (8 * v_max_);
    for (Component& c : components_) {
      c.blocks_w = mcus_x_ * c.h;
      c.blocks_h = mcus_y_ * c.v;
      c.samples.assign(static_cast<std::size_t>(c.blocks_w) * c.blocks_h * 64, 0);
    }
    framed_ = true;
    return true;
  }

  bool huffman_tables(std::span<const std::uint8_t> s) {
    while (!s.empty()) {
      if (s.size() < 17) return false;
      const int kind = s[0] >> 4;
      const int id = s[0] & 15;
      if (kind > 1 || id > 3) return false;
      Huffman& table = huffman_[kind][id];
      std::size_t total = 0;
      for (int l = 1; l <= 16; ++l) total += s[l];
      if (s.size() < 17 + total) return false;
      int code = 0;
      int index = 0;
      for (int l = 1; l <= 16; ++l) {
        const int n = s[l];
        table.offset[l] = index - code;
        table.max_code[l] = n > 0 ? code + n - 1 : -1;
        code += n;
        index += n;
        // More codes than the length can hold make the table impossible. Equality is a full table,
        // after which a longer code fails here on its own length.
        if (code > (1 << l)) return false;
        code <<= 1;
      }
      table.symbols.assign(s.begin() + 17, s.begin() + 17 + static_cast<std::ptrdiff_t>(total));
      table.defined = true;
      s = s.subspan(17 + total);
    }
    return true;
  }

  bool quant_tables(std::span<const std::uint8_t> s) {
    while (!s.empty()) {
      const int precision = s[0] >> 4;
      const int id = s[0] & 15;
      const std::size_t size = precision == 0 ? 64 : 128;
      if (precision > 1 || id > 3 || s.size() < 1 + size) return false;
      for (std::size_t k = 0; k < 64; ++k) {
        // Kept in coded order, as in the file; block() must therefore index it by k and not by the
        // natural place.
        quant_[id][k] = precision == 0 ? s[1 + k] : (s[1 + 2 * k] << 8 | s[2 + 2 * k]);
      }
      s = s.subspan(1 + size);
    }
    return true;
  }

  // The scan's header, then its coded data from pos; pos ends at the marker after the data.
  bool scan(std::span<const std::uint8_t> s, std::size_t& pos) {
    if (!framed_ || s.empty()) return false;
    const std::size_t count = s[0];
    if (count < 1 || count > components_.size() || s.size() < 4 + 2 * count) return false;
    std::vector<Component*> in_scan;
    for (std::size_t i = 0; i < count; ++i) {
      const auto found = std::find_if(components_.begin(), components_.end(),
                                      [&](const Component& c) { return c.id == s[1 + 2 * i]; });
      if (found == components_.end()) return false;
      found->dc_table = s[2 + 2 * i] >> 4;
      found->ac_table = s[2 + 2 * i] & 15;
      if (found->dc_table > 3 || found->ac_table > 3 || !huffman_[0][found->dc_table].defined ||
          !huffman_[1][found->ac_table].defined) {
        return false;
      }
      found->dc = 0;
      in_scan.push_back(&*found);
    }
    // Spectral selection and successive approximation belong to progressive pictures.
    const std::size_t rest = 1 + 2 * count;
    // The one setting that covers all 64 coefficients at full precision in a single scan.
    if (s[rest] != 0 || s[rest + 1] != 63 || s[rest + 2] != 0) return false;

    Bits bits(bytes_, pos);
    const bool ok = count == 1 ? single(bits, *in_scan.front()) : interleaved(bits, in_scan);
    if (!ok || bits.damaged()) return false;
    // The coded data may end with padding; the next segment begins at the next true marker.
    pos = bits.pos();
    while (pos + 1 < bytes_.size() && !(bytes_[pos] == 0xFF && bytes_[pos + 1] != 0 &&
                                        (bytes_[pos + 1] < 0xD0 || bytes_[pos + 1] > 0xD7))) {
      ++pos;
    }
    ++scans_;
    return true;
  }

  // One component alone: its blocks in rows, as many as its own size needs.
  bool single(Bits& bits, Component& c) {
    // Leaves out the padding blocks that interleaved scans carry. For width 37 and h_max_ 2, a
    // component with h 2 has 37 samples and 5 blocks across, though its plane holds 6; one with h
    // 1 has 19 samples and 3 blocks.
    const int across = ((width_ * c.h + h_max_ - 1) / h_max_ + 7) / 8;
    const int down = ((height_ * c.v + v_max_ - 1) / v_max_ + 7) / 8;
    int done = 0;
    for (int by = 0; by < down; ++by) {
      for (int bx = 0; bx < across; ++bx) {
        if (!restart_if_due(bits, done++)) return false;
        if (!block(bits, c, bx, by)) return false;
      }
    }
    return true;
  }

  bool interleaved(Bits& bits, const std::vector<Component*>& in_scan) {
    int per_mcu = 0;
    for (const Component* c : in_scan) per_mcu += c->h * c->v;
    // Baseline coding allows ten blocks a unit; the common halved colour in both directions takes
    // 4 + 1 + 1 = 6.
    if (per_mcu > 10) return false;
    int done = 0;
    for (int my = 0; my < mcus_y_; ++my) {
      for (int mx = 0; mx < mcus_x_; ++mx) {
        if (!restart_if_due(bits, done++)) return false;
        for (Component* c : in_scan) {
          for (int y = 0; y < c->v; ++y) {
            for (int x = 0; x < c->h; ++x) {
              if (!block(bits, *c, mx * c->h + x, my * c->v + y)) return false;
            }
          }
        }
      }
    }
    return true;
  }

  // done counts blocks in a scan of one component and whole units otherwise. With an interval of 4
  // the marker is read before units 4 and 8, never before the first or after the last.
  bool restart_if_due(Bits& bits, int done) {
    if (restart_interval_ == 0 || done == 0 || done % restart_interval_ != 0) return true;
    for (Component& c : components_) c.dc = 0;
    return bits.restart();
  }

  bool block(Bits& bits, Component& c, int bx, int by) {
    if (bits.damaged()) return false;
    const std::array<int, 64>& quant = quant_[c.quant];
    std::array<float, 64> coef{};
    const int dc_bits = bits.decode(huffman_[0][c.dc_table]);
    if (dc_bits < 0 || dc_bits > 11) return false;
    const int diff = dc_bits == 0 ? 0 : extend(bits.receive(dc_bits), dc_bits);
    // Damaged data could run the sum out of range; real DC values are far inside this.
    c.dc = std::clamp(c.dc + diff, -32768, 32767);
    // The clamp above keeps this within an int even for a 16-bit table: 32768 * 65535 is
    // 2147450880.
    coef[0] = static_cast<float>(c.dc * quant[0]);
    for (int k = 1; k < 64;) {
      const int rs = bits.decode(huffman_[1][c.ac_table]);
      if (rs < 0) return false;
      // The high half is how many zeros to skip, the low half the bits of the value. At k = 1,
      // 0x23 skips to k = 3, reads 3 bits and stores at natural place 16.
      const int run = rs >> 4;
      const int size = rs & 15;
      if (size == 0) {
        // 0xF0 stands for sixteen zeros; another run with size 0 ends the block, leaving the rest
        // zero.
        if (run != 15) break;
        k += 16;
        continue;
      }
      k += run;
      if (k > 63) return false;
      coef[zigzag[static_cast<std::size_t>(k)]] =
          static_cast<float>(extend(bits.receive(size), size) * quant[static_cast<std::size_t>(k)]);
      ++k;
    }
    const int stride = c.blocks_w * 8;
    inverse_transform(basis_, coef,
                      c.samples.data() + static_cast<std::size_t>(by) * 8 * stride + bx * 8,
                      stride);
    return true;
  }

  // A picture ends at its end marker, or with the file after a scan.
  std::optional<Picture> finished() const {
    if (scans_ == 0) return std::nullopt;
    return picture();
  }

  Picture picture() const {
    Picture p;
    p.width = width_;
    p.height = height_;
    // New bytes are zero, which is what the unused fourth byte of each pixel stays.
    p.bgrx.resize(static_cast<std::size_t>(width_) * height_ * 4);
    // Repeats the nearest sample without smoothing: with h 1 against h_max_ 2, pixels 0 and 1 both
    // take sample 0.
    const auto sample = [&](const Component& c, int x, int y) -> float {
      const int sx = x * c.h / h_max_;
      const int sy = y * c.v / v_max_;
      return c.samples[static_cast<std::size_t>(sy) * c.blocks_w * 8 + sx];
    };
    const auto byte = [](float value) {
      return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
    };
    std::uint8_t* out = p.bgrx.data();
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x, out += 4) {
        const float luma = sample(components_[0], x, y);
        if (components_.size() == 1) {
          out[0] = out[1] = out[2] = byte(luma);
          continue;
        }
        // Components count by their order in the frame header, whatever their ids; colour samples
        // are centred on 128, so grey has both at 0 here.
        const float cb = sample(components_[1], x, y) - 128;
        const float cr = sample(components_[2], x, y) - 128;
        out[0] = byte(luma + 1.772f * cb);
        out[1] = byte(luma - 0.344136f * cb - 0.714136f * cr);
        out[2] = byte(luma + 1.402f * cr);
      }
    }
    return p;
  }

  std::span<const std::uint8_t> bytes_;
  Basis basis_;
  bool framed_ = false;
  int width_ = 0;
  int height_ = 0;
  int h_max_ = 1;
  int v_max_ = 1;
  int mcus_x_ = 0;  // units of coding across and down, each 8 * h_max_ by 8 * v_max_ pixels
  int mcus_y_ = 0;
  int restart_interval_ = 0;
  int scans_ = 0;
  std::vector<Component> components_;
  std::array<std::array<Huffman, 4>, 2> huffman_{};
  std::array<std::array<int, 64>, 4> quant_{};
};

}  // namespace

std::optional<Picture> decode(std::span<const std::uint8_t> bytes) { return Decoder(bytes).run(); }

}  // namespace tk::win32::jpeg
