#include "toolkit/look.h"

#include <algorithm>
#include <vector>

#include "words/words.h"

namespace tk::look {

Face choose_face(const Program& program, bool face_found, bool alias_found,
                 const std::vector<std::string>& with_charset, std::string_view message_font) {
  if (face_found) return {std::string(program.face), true};
  if (alias_found) return {std::string(program.face_alias), true};
  // Faces of Windows and of the Linux desktops that hold the CJK sets whole and read well at a
  // small size, before whatever else the system lists: on Linux first WenQuanYi Micro Hei,
  // whose metrics are Microsoft YaHei's (Wine maps the face to it too), so that nothing wraps
  // or clips that does not on Windows.
  static constexpr std::string_view known[] = {
      "Microsoft YaHei UI",  "Microsoft JhengHei UI", "Yu Gothic UI", "Malgun Gothic",
      "WenQuanYi Micro Hei", "Noto Sans CJK SC",      "Noto Sans SC", "Source Han Sans SC",
      "WenQuanYi Zen Hei",   "Droid Sans Fallback",   "SimSun",       "MS UI Gothic"};
  for (const std::string_view face : known) {
    for (const std::string& installed : with_charset) {
      if (installed == face) return {installed, true};
    }
  }
  for (const std::string& installed : with_charset) {
    // Vertical faces ("@SimSun") set their glyphs on their side.
    if (!installed.empty() && installed.front() != '@') return {installed, true};
  }
  return {std::string(message_font), false};
}

std::uint32_t text_color(std::uint32_t color, bool link, bool high_contrast, const Theme& theme,
                         std::uint32_t default_text) {
  if (high_contrast) return link ? theme.link : theme.text;
  if (color == default_color) return default_text;
  return color;
}

std::pair<int, int> centred(const Area& work, int width, int height) {
  const auto place = [](int low, int high, int size) {
    const int at = low + (high - low - size) / 2;
    return std::max(low, std::min(at, high - size));
  };
  return {place(work.left, work.right, width), place(work.top, work.bottom, height)};
}

std::string middle_ellipsis(std::string_view text,
                            const std::function<bool(std::string_view)>& fits) {
  if (fits(text)) return std::string(text);
  // Where each character starts.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  const std::size_t count = starts.size();
  const auto keeping = [&](std::size_t kept) {
    const std::size_t head = kept / 3;
    const std::size_t tail = kept - head;
    std::string out(text.substr(0, head < count ? starts[head] : text.size()));
    out += "\xE2\x80\xA6";  // U+2026, the ellipsis
    out += text.substr(tail == 0 ? text.size() : starts[count - tail]);
    return out;
  };
  // The most characters that still fit, found by halving.
  std::size_t low = 0;
  std::size_t high = count;
  while (low + 1 < high) {
    const std::size_t mid = (low + high) / 2;
    if (fits(keeping(mid))) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return keeping(low);
}

Accessible accessible(const Control& row) {
  switch (row.kind) {
    case Kind::group:
      return {Role::grouping, std::string(words::caption(row.caption))};
    case Kind::drive_list:
      return {Role::none, std::string(words::text("Drive"))};
    case Kind::folder_list:
      return {Role::none, std::string(words::text("Folder"))};
    case Kind::label:
      if ((row.flags & flag::link) != 0) return {Role::link, {}};
      return {};
    default:
      return {};
  }
}

}  // namespace tk::look
