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

}  // namespace
}  // namespace tk::qt::test
