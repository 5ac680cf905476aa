// The keyboard on the Qt windows where only Qt shows it: the focus drawn, Alt+F4.
#include "toolkit/qt/qt_test_support.h"

namespace tk::qt::test {
namespace {

// The control that holds the focus shows it, however the focus came there (the start, Tab,
// Shift+Tab), as the Windows program shows it: each of a button, a page button and a file button
// looks other with the focus than without. Also run at scale 1.5.
TEST(QtKeys, TheFocusShows) {
  auto f = make(testing::pages);
  toolkit().show(*f);
  pump();
  const auto looks = [&](std::string_view name) { return f->widget(name)->grab().toImage(); };
  ASSERT_EQ(f->state().focus(), "quit");
  const QImage quit_focused = looks("quit");
  key(Qt::Key_Tab);  // to the page buttons' stop
  const std::string option = f->state().focus();
  ASSERT_EQ(f->row_of(QApplication::focusWidget())->name, option);
  EXPECT_NE(looks("quit"), quit_focused) << "quit does not show the focus it holds at the start";
  const QImage option_focused = looks(option);
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(f->state().focus(), "quit");
  EXPECT_NE(looks(option), option_focused) << option << " does not show the focus";
  // A file button on its page, reached by Tab.
  f->bring_to_front("page_files");
  pump();
  const QImage go_unfocused = looks("one_go");
  for (int i = 0; i < 10 && f->state().focus() != "one_go"; ++i) key(Qt::Key_Tab);
  ASSERT_EQ(f->state().focus(), "one_go");
  EXPECT_NE(looks("one_go"), go_unfocused) << "one_go does not show the focus";
}

// Alt+F4 asks the window with the keyboard to close, where no window manager takes it first (the
// Deck's Game Mode, whose windows have no title bars): in a dialog, its close request runs.
TEST(QtKeys, AltF4AsksTheWindowToClose) {
  auto main = make(testing::pages);
  toolkit().show(*main);
  pump();
  auto dialog = make(testing::dialog);
  int asked = 0;
  dialog->on_close_request([&](bool& cancel) {
    ++asked;
    cancel = asked == 1;  // the first is refused, as the exit question's Cancel does
  });
  when_modal([&](QWidget*) {
    key(Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(dialog->loaded()) << "a refused close closed the dialog";
    key(Qt::Key_F4, Qt::AltModifier);
  });
  toolkit().show_modal(*dialog);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(dialog->loaded());
  EXPECT_TRUE(main->loaded());
}

}  // namespace
}  // namespace tk::qt::test
