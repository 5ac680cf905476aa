// The program's own windows on the Qt toolkit: their texts in the faces Linux has, their size on
// the Deck's screen, and the page poll that rests while the window is idle.
#include "folder_dialog/direction_load.h"
#include "main_window/credits.h"
#include "main_window/main_layout.h"
#include "toolkit/qt/qt_test_support.h"
#include "words/words.h"

namespace tk::qt::test {
namespace {

// Each label's and button's text, in the run's language, in the face the program chose and in
// the faces a Linux desktop without Microsoft YaHei falls back on, fits its box: a word that
// wraps past a label's lines lies under the next row, and a caption wider than its button is
// cut. Labels that grow to fit their text, and the dialog's path, are not held to it.
TEST(QtLayout, EveryTextFitsItsBoxInTheFacesLinuxHas) {
  QStringList faces{toolkit().face()};
  for (const char* other : {"DejaVu Sans", "Noto Sans", "Liberation Sans", "Cantarell",
                            "Noto Sans CJK SC", "WenQuanYi Zen Hei", "Droid Sans Fallback"}) {
    if (QFontDatabase::hasFamily(other)) faces << other;
  }
  const std::string replaced =
      words::format("Replace {model} ({id})", {{"model", "stallion"}, {"id", "439"}});
  const std::pair<const Layout*, std::map<std::string, std::string, std::less<>>> layouts[] = {
      {&vq::main_layout,
       {{"Label17", std::string(words::text(vq::credits::rights_line))},
        {"label_idrp", replaced},
        {"label_idrp2", replaced}}},
      {&vq::direction_load_layout, {}},
  };
  for (const auto& [layout, set_at_start] : layouts) {
    auto f = make(*layout);
    for (const Control& row : layout->controls) {
      const bool label = row.kind == Kind::label;
      if ((!label && row.kind != Kind::button && row.kind != Kind::option) ||
          (row.flags & (flag::grow_to_fit | flag::path_ellipsis)) != 0) {
        continue;
      }
      const auto given = set_at_start.find(row.name);
      const QString text =
          qstr(given != set_at_start.end() ? given->second : f->state().row(row.name).text);
      if (text.isEmpty()) continue;
      const QWidget* w = f->widget(row.name);
      for (const QString& face : faces) {
        QFont font = w->font();
        font.setFamily(face);
        const QRect need = QFontMetrics(font).boundingRect(
            QRect(0, 0, w->width(), 10000), label ? Qt::TextWordWrap : Qt::TextSingleLine, text);
        // A button's frame takes a few pixels either side.
        const int edge = label ? 0 : 3;
        EXPECT_LE(need.height(), w->height())
            << row.name << " \"" << utf8(text) << "\" in " << utf8(face) << " needs "
            << need.width() << " x " << need.height() << ", has " << w->width() << " x "
            << w->height();
        EXPECT_LE(need.width(), w->width() - 2 * edge)
            << row.name << " \"" << utf8(text) << "\" in " << utf8(face);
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

// A timer switched off, or a poll resting after a tick that changed nothing, has its system
// timer stopped: an idle program does not wake for it. Switched on again, it runs.
TEST(QtTimers, ATimerThatDoesNotTickHasNoSystemTimer) {
  auto f = make(vq::main_layout);
  toolkit().show(*f);
  const auto poll_running = [&] {
    for (const QTimer* t : f->window()->findChildren<QTimer*>()) {
      if (t->interval() == 10 && t->isActive()) return true;
    }
    return false;
  };
  EXPECT_TRUE(poll_running());
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  EXPECT_TRUE(f->state().row("Timer2").resting);
  EXPECT_FALSE(poll_running()) << "the poll rests, its system timer running still";
  f->set_enabled("button_data", false);
  EXPECT_TRUE(poll_running()) << "a change wakes the poll";
  f->set_timer_enabled("Timer2", false);
  EXPECT_FALSE(poll_running()) << "switched off, its system timer running still";
  f->set_timer_enabled("Timer2", true);
  EXPECT_TRUE(poll_running());
}

}  // namespace
}  // namespace tk::qt::test
