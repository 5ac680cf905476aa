// The Qt windows as the desktop sees them: boxes, modality, decorations, Wayland.
#include "toolkit/qt/qt_test_support.h"

namespace tk::qt::test {
namespace {

TEST(QtBoxes, EachKindHasItsIconAndButtonsAndAnswers) {
  const struct {
    BoxKind kind;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton press;
    Answer answer;
  } rows[] = {
      {BoxKind::ok_warning, QMessageBox::Warning, QMessageBox::Ok, Answer::ok},
      {BoxKind::ok_information, QMessageBox::Information, QMessageBox::Ok, Answer::ok},
      {BoxKind::ok_cancel_question, QMessageBox::Question, QMessageBox::Ok, Answer::ok},
      {BoxKind::ok_cancel_question, QMessageBox::Question, QMessageBox::Cancel, Answer::cancel},
  };
  for (const auto& row : rows) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    int buttons = 0;
    when_modal([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      icon = box->icon();
      title = box->windowTitle();
      buttons = static_cast<int>(box->buttons().size());
      box->button(row.press)->click();
    });
    EXPECT_EQ(toolkit().message_box("Do you want to exit?", row.kind, "Wait..."), row.answer);
    EXPECT_EQ(icon, row.icon);
    EXPECT_EQ(title, "Wait...");
    EXPECT_EQ(buttons, row.kind == BoxKind::ok_cancel_question ? 2 : 1);
  }
}

TEST(QtModal, TheMainWindowTakesNoInputWhileTheDialogIsUpAndTheShowReturnsOnUnload) {
  auto main = make(testing::pages);
  toolkit().show(*main);
  pump();
  auto dialog = make(testing::dialog);
  bool blocked = false;
  when_modal([&](QWidget* modal) {
    blocked = modal == dialog->window();
    dialog->unload();
  });
  toolkit().show_modal(*dialog);
  EXPECT_TRUE(blocked);
  EXPECT_FALSE(dialog->loaded());
  EXPECT_TRUE(main->loaded());
}

// The boxes the layouts give: the main window a minimise box, the dialog only close, neither a
// maximise box; the dialog is a dialog of the window it opens over, which the desktop (and the
// Deck's Game Mode) keeps together.
TEST(QtWindows, CarryTheLayoutsBoxesAndTheDialogBelongsToItsOwner) {
  auto main = make(testing::pages);
  toolkit().show(*main);
  pump();
  const Qt::WindowFlags main_flags = main->window()->windowFlags();
  EXPECT_TRUE(main_flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(main_flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(main_flags & Qt::WindowCloseButtonHint);
  auto dialog = make(testing::dialog);
  Qt::WindowFlags dialog_flags;
  const QWindow* owner = nullptr;
  when_modal([&](QWidget* modal) {
    dialog_flags = modal->windowFlags();
    owner = modal->windowHandle()->transientParent();
    dialog->unload();
  });
  toolkit().show_modal(*dialog);
  EXPECT_EQ(dialog_flags & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_FALSE(dialog_flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(owner, main->window()->windowHandle());
}

// Under Wayland Qt's own title bar offers maximise whatever the window says: the request, sent
// as the title bar sends it, must leave the program running, the dialog's too, and each window
// as it was, in the size its layout gives. Run on a Weston by tests/linux_wayland.
TEST(QtWayland, AMaximiseRequestLeavesTheProgramRunning) {
  toolkit();
  if (QGuiApplication::platformName() != "wayland") GTEST_SKIP() << "not under Wayland";
  auto main = make(testing::pages);
  toolkit().show(*main);
  const auto settle = [] {
    for (int i = 0; i < 50; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(10);
    }
  };
  settle();
  const QSize size = main->window()->size();
  main->window()->windowHandle()->setWindowStates(Qt::WindowMaximized);
  settle();
  EXPECT_TRUE(main->window()->isVisible());
  EXPECT_FALSE(main->window()->isMaximized());
  EXPECT_EQ(main->window()->size(), size) << "the main window took another size when maximised";
  auto dialog = make(testing::dialog);
  bool maximised = false;
  bool kept = false;
  when_modal([&](QWidget* modal) {
    const QSize was = modal->size();
    modal->windowHandle()->setWindowStates(Qt::WindowMaximized);
    settle();
    maximised = modal->isVisible();
    kept = !modal->isMaximized() && modal->size() == was;
    dialog->unload();
  });
  toolkit().show_modal(*dialog);
  EXPECT_TRUE(maximised);
  EXPECT_TRUE(kept) << "the dialog took another size when maximised";
  EXPECT_TRUE(main->loaded());
}

// Under Wayland the toolkit, not Qt, keeps the window behind a dialog from input, so that the
// compositor's close of that window still reaches the program: a click there does nothing but
// bring the dialog back, even one the title bar's button minimised.
TEST(QtWayland, AWindowBehindTheDialogTakesNoInputAndCallsTheDialogBack) {
  toolkit();
  if (QGuiApplication::platformName() != "wayland") GTEST_SKIP() << "not under Wayland";
  auto main = make(testing::pages);
  int clicks = 0;
  main->on("quit", Event::click, [&] { ++clicks; });
  toolkit().show(*main);
  pump();
  auto dialog = make(testing::dialog);
  bool back = false;
  when_modal([&](QWidget* modal) {
    modal->setWindowState(Qt::WindowMinimized);
    pump();
    QWidget* quit = main->widget("quit");
    const QPointF at(quit->width() / 2.0, quit->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, quit->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, quit->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(quit, &press);
    QApplication::sendEvent(quit, &release);
    pump();
    back = modal->isVisible() && !modal->isMinimized();
    dialog->unload();
  });
  toolkit().show_modal(*dialog);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(back);
}

}  // namespace
}  // namespace tk::qt::test
