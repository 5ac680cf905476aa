// The Qt windows' places, texts and sizes, at scale 1 and, run again, 1.5.
#include "toolkit/qt/qt_test_support.h"

namespace tk::qt::test {
namespace {

TEST(QtLayout, ControlsSitAtTheirTwipsInLogicalPixelsAtAnyScale) {
  auto f = make(testing::pages);
  for (const Control& row : testing::pages.controls) {
    if (row.kind == Kind::timer) continue;
    const QRect at = f->widget(row.name)->geometry();
    EXPECT_EQ(at.x(), (row.left + 7) / 15) << row.name;
    EXPECT_EQ(at.y(), (row.top + 7) / 15) << row.name;
    EXPECT_EQ(at.width(), std::max((row.width + 7) / 15, 1)) << row.name;
  }
  EXPECT_EQ(f->window()->size(),
            QSize((testing::pages.client_width + 7) / 15, (testing::pages.client_height + 7) / 15));
  // The screen's scale, as the test run sets it (1 or 1.5), multiplies the whole window.
  toolkit().show(*f);
  pump();
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  const double expected = scale != nullptr ? std::atof(scale) : 1.0;
  EXPECT_DOUBLE_EQ(f->window()->windowHandle()->devicePixelRatio(), expected);
  const QPixmap shot = f->window()->grab();
  EXPECT_EQ(shot.width(), static_cast<int>(f->window()->width() * expected + 0.5));
}

// Each label's text, in the face the program chose and in the faces a Linux desktop without
// Microsoft YaHei falls back on, fits its box: a word that wraps past the box's lines lies under
// the next row. Labels that grow to fit their text, and the dialog's path, are not held to it.
TEST(QtLayout, EveryLabelsTextFitsItsBoxInTheFacesLinuxHas) {
  QStringList faces{toolkit().face()};
  for (const char* other : {"DejaVu Sans", "Noto Sans", "Liberation Sans", "Cantarell"}) {
    if (QFontDatabase::hasFamily(other)) faces << other;
  }
  const std::pair<const Layout*, std::map<std::string, std::string_view, std::less<>>> layouts[] = {
      {&vq::main_layout, {{"Label17", vq::credits::rights_line}}},
      {&vq::direction_load_layout, {}},
  };
  for (const auto& [layout, set_at_start] : layouts) {
    auto f = make(*layout);
    for (const Control& row : layout->controls) {
      if (row.kind != Kind::label || (row.flags & (flag::grow_to_fit | flag::path_ellipsis)) != 0) {
        continue;
      }
      const auto given = set_at_start.find(row.name);
      const QString text = qstr(given != set_at_start.end() ? given->second : row.caption);
      if (text.isEmpty()) continue;
      const QWidget* w = f->widget(row.name);
      for (const QString& face : faces) {
        QFont font = w->font();
        font.setFamily(face);
        const QRect need =
            QFontMetrics(font).boundingRect(QRect(0, 0, w->width(), 10000), Qt::TextWordWrap, text);
        EXPECT_LE(need.height(), w->height())
            << row.name << " \"" << utf8(text) << "\" in " << utf8(face) << " needs "
            << need.width() << " x " << need.height() << ", has " << w->width() << " x "
            << w->height();
      }
    }
  }
}

// The Steam Deck's screen is 1280 x 800, and Game Mode draws no title bars to move a window by:
// each window, at the scale the run gives (1, or 1.5 as a desktop may set it), lies whole on it.
TEST(QtLayout, TheWindowsFitTheDecksScreen) {
  const char* given = std::getenv("QT_SCALE_FACTOR");
  const double scale = given != nullptr ? std::atof(given) : 1.0;
  for (const Layout* layout : {&vq::main_layout, &vq::direction_load_layout}) {
    auto f = make(*layout);
    const QSize size = f->window()->size() * scale;
    EXPECT_LE(size.width(), 1280) << layout->caption;
    EXPECT_LE(size.height(), 800) << layout->caption;
  }
}

}  // namespace
}  // namespace tk::qt::test
