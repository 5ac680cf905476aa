// Where the scripts that drive the program click: the middle of each named control of one of its
// windows, in twips from the window's client area, read from the window's layout table; with
// --size, the client area's own size.
#include <cstdio>
#include <string_view>

#include "folder_dialog/direction_load.h"
#include "main_window/main_layout.h"

int main(int argc, char** argv) {
  const std::string_view window = argc > 1 ? argv[1] : "";
  const tk::Layout* layout = window == "main"     ? &vq::main_layout
                             : window == "dialog" ? &vq::direction_load_layout
                                                  : nullptr;
  if (layout == nullptr || argc < 3) {
    std::fprintf(stderr, "usage: layout_place main|dialog --size|control...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--size") {
      std::printf("%d %d\n", layout->client_width, layout->client_height);
      continue;
    }
    const tk::Control* row = tk::find_control(*layout, name);
    if (row == nullptr) {
      std::fprintf(stderr, "layout_place: the %s window has no control %s\n", argv[1], argv[i]);
      return 1;
    }
    // Each place is relative to the parent's client area.
    int x = row->left + row->width / 2;
    int y = row->top + row->height / 2;
    for (const tk::Control* c = row; !c->parent.empty();) {
      c = tk::find_control(*layout, c->parent);
      x += c->left;
      y += c->top;
    }
    std::printf("%d %d\n", x, y);
  }
  return 0;
}
