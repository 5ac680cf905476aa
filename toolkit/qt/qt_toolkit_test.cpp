// The Qt toolkit on real widgets, in this process, on Qt's offscreen platform: places, keys and
// focus by the rules, boxes, modality, the folder list and the place list.
#include "toolkit/qt/qt_toolkit.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/program.h"
#include "folder_dialog/direction_load.h"
#include "main_window/credits.h"
#include "main_window/main_layout.h"
#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_text.h"
#include "toolkit/test_layouts.h"

namespace tk::qt {
namespace {

namespace fs = std::filesystem;

// One application for the whole process, as Qt allows.
QtToolkit& toolkit() {
  static int argc = 1;
  static char name[] = "qt_toolkit_tests";
  static char* argv[] = {name, nullptr};
  static QtToolkit* instance = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QtToolkit(argc, argv, vq::program);
  }();
  return *instance;
}

std::unique_ptr<QtForm> make(const Layout& layout) {
  auto form = toolkit().create(layout);
  return std::unique_ptr<QtForm>(static_cast<QtForm*>(form.release()));
}

void pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void key(int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* to = QApplication::focusWidget();
  ASSERT_NE(to, nullptr);
  QKeyEvent press(QEvent::KeyPress, qt_key, mods);
  QApplication::sendEvent(to, &press);
  pump();
}

// Runs answer on the next box or modal window to come up, once it is up.
void when_modal(std::function<void(QWidget*)> answer) {
  toolkit();
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    // A box is modal to Qt; a dialog under Wayland only to the toolkit.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) modal = toolkit().modal_window();
    if (modal != nullptr && modal->isVisible()) {
      timer->stop();
      timer->deleteLater();
      answer(modal);
    }
  });
  timer->start();
}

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

TEST(QtKeys, TabFollowsTheTabIndexesAndEscPressesTheCancelButton) {
  auto f = make(testing::pages);
  int cancels = 0;
  for (const Control& row : testing::pages.controls) {
    if ((row.flags & flag::cancel_button) != 0) {
      f->on(row.name, Event::click, [&] { ++cancels; });
    }
  }
  toolkit().show(*f);
  pump();
  const std::string first = f->state().focus();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(f->row_of(QApplication::focusWidget())->name, first);
  key(Qt::Key_Tab);
  const std::string second = f->state().focus();
  EXPECT_NE(second, first);
  EXPECT_EQ(f->row_of(QApplication::focusWidget())->name, second);
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(f->state().focus(), first);
  key(Qt::Key_Escape);
  EXPECT_EQ(cancels, 1);
}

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

TEST(QtKeys, ArrowsMoveTheSelectionThroughTheOptions) {
  auto f = make(testing::pages);
  std::vector<std::string> options;
  for (const Control& row : testing::pages.controls) {
    if (row.kind == Kind::option) options.emplace_back(row.name);
  }
  ASSERT_GE(options.size(), 2u);
  toolkit().show(*f);
  pump();
  f->widget(options[0])->setFocus();
  pump();
  key(Qt::Key_Down);
  int selected = 0;
  for (const std::string& o : options) {
    const bool on = f->selected(o);
    selected += on ? 1 : 0;
    EXPECT_EQ(static_cast<QPushButton*>(f->widget(o))->isChecked(), on) << o;
  }
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(f->selected(options[1]));
  EXPECT_EQ(f->state().focus(), options[1]);
}

TEST(QtFrames, OnlyThePageInFrontShowsAndTheFocusLeavesOneThatGoesBehind) {
  auto f = make(testing::pages);
  toolkit().show(*f);
  pump();
  f->bring_to_front("page_files");
  pump();
  EXPECT_TRUE(f->widget("page_files")->isVisible());
  EXPECT_FALSE(f->widget("page_start")->isVisible());
  // Put the focus on the files page, then send that page behind.
  for (const Control& row : testing::pages.controls) {
    if (row.parent == "box_one" && row.kind == Kind::button) {
      f->widget(row.name)->setFocus();
      break;
    }
  }
  pump();
  ASSERT_FALSE(f->state().focus().empty());
  f->bring_to_front("page_about");
  pump();
  const Control* now = f->row_of(QApplication::focusWidget());
  ASSERT_NE(now, nullptr);
  EXPECT_TRUE(f->reachable(now->name)) << now->name;
  EXPECT_EQ(f->state().focus(), now->name);
}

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

// Closing the main window while the dialog is up ends the program at once: what opened the
// dialog does not go on with a folder nobody chose.
TEST(QtModal, ClosingTheMainWindowDuringTheDialogEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto main = make(testing::pages);
        auto dialog = make(testing::dialog);
        QTimer::singleShot(0, [&] {
          when_modal([&](QWidget*) { main->window()->close(); });
          toolkit().show_modal(*dialog);
          std::fprintf(stderr, "went on after the dialog\n");
          std::exit(3);
        });
        toolkit().show(*main);
        toolkit().run(*main);
        std::exit(4);
      },
      ::testing::ExitedWithCode(0), "");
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

// Under Wayland Qt's own title bar offers maximise whatever the window says: the request, sent
// as the title bar sends it, must leave the program running, the dialog's too. Run on a Weston
// by tests/linux_wayland.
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
  main->window()->windowHandle()->setWindowStates(Qt::WindowMaximized);
  settle();
  EXPECT_TRUE(main->window()->isVisible());
  auto dialog = make(testing::dialog);
  bool maximised = false;
  when_modal([&](QWidget* modal) {
    modal->windowHandle()->setWindowStates(Qt::WindowMaximized);
    settle();
    maximised = modal->isVisible();
    dialog->unload();
  });
  toolkit().show_modal(*dialog);
  EXPECT_TRUE(maximised);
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

class TempFolder {
 public:
  TempFolder() : path_(fs::temp_directory_path() / ("vq_qt_" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::vector<std::string> items_of(QWidget* w) {
  auto* list = static_cast<QListWidget*>(w);
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(utf8(list->item(i)->text()));
  return out;
}

const Control* first_of(const Layout& layout, Kind kind) {
  for (const Control& row : layout.controls) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

TEST(QtFolderList, OffersDotFoldersAndAFolderThatWentGivesItsBoxAndTheListStays) {
  TempFolder temp;
  fs::create_directories(temp.path() / ".steam" / "steam");
  fs::create_directories(temp.path() / "Games");
  fs::create_directories(temp.path() / "_Mods");
  fs::create_directories(temp.path() / "\xE6\xB8\xB8\xE6\x88\x8F");
  auto f = make(testing::dialog);
  const Control* list = first_of(testing::dialog, Kind::folder_list);
  ASSERT_NE(list, nullptr);
  int changes = 0;
  f->on(list->name, Event::change, [&] { ++changes; });
  f->set_folder(list->name, temp.path().string());
  EXPECT_EQ(changes, 1);
  const std::vector<std::string> items = items_of(f->widget(list->name));
  for (const char* name : {".steam", "Games", "\xE6\xB8\xB8\xE6\x88\x8F"}) {
    EXPECT_NE(std::find(items.begin(), items.end(), name), items.end()) << name;
  }
  EXPECT_EQ(items.front(), "/");
  // In the order of every realisation: "Games" before "_Mods", as Windows sorts them.
  const auto at = [&](const char* name) { return std::find(items.begin(), items.end(), name); };
  EXPECT_LT(at("Games"), at("_Mods"));

  // Opened by a double-click, as the user does.
  toolkit().show(*f);
  pump();
  auto* widget = static_cast<QListWidget*>(f->widget(list->name));
  const auto row_of_name = [&](const char* name) {
    const auto all = items_of(widget);
    return static_cast<int>(std::find(all.begin(), all.end(), name) - all.begin());
  };
  widget->setCurrentRow(row_of_name("Games"));
  emit widget->itemDoubleClicked(widget->currentItem());
  EXPECT_EQ(f->folder(list->name), (temp.path() / "Games").string());
  EXPECT_EQ(changes, 2);

  // A folder that went since it was listed.
  f->set_folder(list->name, temp.path().string());
  fs::remove_all(temp.path() / "Games");
  std::string said;
  when_modal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    said = utf8(box->text());
    box->button(QMessageBox::Ok)->click();
  });
  widget->setCurrentRow(row_of_name("Games"));
  emit widget->itemDoubleClicked(widget->currentItem());
  EXPECT_NE(said.find("cannot be opened"), std::string::npos) << said;
  EXPECT_EQ(f->folder(list->name), temp.path().string());
  const auto after = items_of(widget);
  EXPECT_EQ(std::find(after.begin(), after.end(), "Games"), after.end());
  EXPECT_EQ(changes, 3);
}

TEST(QtPlaceList, ListsHomeAndTheFileSystemAndTakesAPlaceWhenChosen) {
  auto f = make(testing::dialog);
  const Control* places = first_of(testing::dialog, Kind::drive_list);
  ASSERT_NE(places, nullptr);
  auto* combo = static_cast<QComboBox*>(f->widget(places->name));
  ASSERT_GE(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "Home");
  EXPECT_EQ(combo->itemText(combo->count() - 1), "File system");
  int changes = 0;
  f->on(places->name, Event::change, [&] { ++changes; });
  const std::string before = f->drive(places->name);
  const int other = f->drive(places->name) == "/" ? 0 : combo->count() - 1;
  emit combo->highlighted(other);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(f->drive(places->name), before);
  // Picked in the open list, as Qt reports it: the entry is current, then activated.
  combo->setCurrentIndex(other);
  emit combo->activated(other);
  EXPECT_EQ(changes, 1);
  EXPECT_NE(f->drive(places->name), before);
}

// On the closed list the keys and the wheel only move the highlight, as in the open list; Enter
// or leaving the list takes the place, as every realisation has it.
TEST(QtPlaceList, MovingThroughTheClosedListOnlyHighlights) {
  auto f = make(testing::dialog);
  const Control* places = first_of(testing::dialog, Kind::drive_list);
  auto* combo = static_cast<QComboBox*>(f->widget(places->name));
  ASSERT_GE(combo->count(), 2);
  toolkit().show(*f);
  pump();
  int changes = 0;
  f->on(places->name, Event::change, [&] { ++changes; });
  combo->setFocus();
  pump();
  const std::string before = f->drive(places->name);
  const int at = combo->currentIndex();
  const bool last = at == combo->count() - 1;
  key(last ? Qt::Key_Up : Qt::Key_Down);
  EXPECT_EQ(combo->currentIndex(), last ? at - 1 : at + 1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(f->drive(places->name), before);
  QWheelEvent back(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(),
                   QPoint(0, last ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
  QApplication::sendEvent(combo, &back);
  EXPECT_EQ(combo->currentIndex(), at);
  EXPECT_EQ(changes, 0) << "back on the place in use";
  key(last ? Qt::Key_Up : Qt::Key_Down);
  key(Qt::Key_Return);
  EXPECT_EQ(changes, 1);
  EXPECT_NE(f->drive(places->name), before);

  // Moved, then left by Tab: taken on the way out.
  key(last ? Qt::Key_Down : Qt::Key_Up);
  EXPECT_EQ(changes, 1);
  key(Qt::Key_Tab);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(f->drive(places->name), before);
  f->unload();
}

// Without HOME, as some launchers start a program, "Home" is the account's home, not "/".
TEST(QtPlaceList, HomeIsTheAccountsWithoutHome) {
  const char* saved = std::getenv("HOME");
  const std::string was = saved != nullptr ? saved : "";
  unsetenv("HOME");
  auto f = make(testing::dialog);
  if (saved != nullptr) setenv("HOME", was.c_str(), 1);
  const Control* places = first_of(testing::dialog, Kind::drive_list);
  auto* combo = static_cast<QComboBox*>(f->widget(places->name));
  const passwd* account = ::getpwuid(::geteuid());
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(combo->itemText(0), "Home");
  EXPECT_EQ(utf8(combo->itemData(0, Qt::ToolTipRole).toString()), account->pw_dir);
}

// The prefixes of a home are looked for in the home's own folders.
TEST(QtPlaceList, OffersTheWinePrefixesThatHaveADriveC) {
  TempFolder temp;
  fs::create_directories(temp.path() / ".wine" / "drive_c");
  fs::create_directories(temp.path() / "Games" / "san-andreas" / "drive_c");
  fs::create_directories(temp.path() / "Games" / "notes");
  const char* saved = std::getenv("HOME");
  const std::string was = saved != nullptr ? saved : "";
  setenv("HOME", temp.path().c_str(), 1);
  auto f = make(testing::dialog);
  if (saved != nullptr) setenv("HOME", was.c_str(), 1);
  auto* combo =
      static_cast<QComboBox*>(f->widget(first_of(testing::dialog, Kind::drive_list)->name));
  std::vector<std::string> labels;
  for (int i = 0; i < combo->count(); ++i) labels.push_back(utf8(combo->itemText(i)));
  ASSERT_GE(labels.size(), 4u);
  EXPECT_EQ(labels[1], "Wine (~/.wine)");
  EXPECT_EQ(labels[2], "Lutris: san-andreas");
  EXPECT_EQ(utf8(combo->itemData(2, Qt::ToolTipRole).toString()),
            (fs::canonical(temp.path()) / "Games" / "san-andreas" / "drive_c").string());
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "Lutris: notes"), 0);
}

TEST(QtScreenReaders, PageButtonsAreRadioButtonsTheLinkALinkInTheLayoutsOrder) {
  auto f = make(testing::pages);
  toolkit().show(*f);
  pump();
  QAccessibleInterface* start = QAccessible::queryAccessibleInterface(f->widget("opt_start"));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->role(), QAccessible::RadioButton);
  EXPECT_EQ(start->text(QAccessible::Name), "Start");
  EXPECT_TRUE(start->state().checked);
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(f->widget("opt_files"))->state().checked);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(f->widget("link"))->role(), QAccessible::Link);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(f->widget("box_one"))->role(),
            QAccessible::Grouping);
  // The window's children in the order of the layout's rows.
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(f->window());
  std::vector<std::string> order;
  for (int i = 0; i < window->childCount(); ++i) {
    if (const Control* row = f->row_of(window->child(i)->object())) order.emplace_back(row->name);
  }
  std::vector<std::string> expected;
  for (const Control& row : testing::pages.controls) {
    if (row.parent.empty() && row.kind != Kind::timer) expected.emplace_back(row.name);
  }
  EXPECT_EQ(order, expected);
  // The same after another page comes to the front: a page is read before the page buttons.
  f->bring_to_front("page_files");
  pump();
  order.clear();
  for (int i = 0; i < window->childCount(); ++i) {
    if (const Control* row = f->row_of(window->child(i)->object())) order.emplace_back(row->name);
  }
  EXPECT_EQ(order, expected);
}

// The dialog's lists carry the names every realisation gives them, the place list its place as
// its value, and the status label its whole text, however little of it shows.
TEST(QtScreenReaders, TheDialogsListAndLabelAreNamed) {
  auto f = make(testing::dialog);
  toolkit().show(*f);
  pump();
  const auto name = [&](std::string_view control) {
    return utf8(QAccessible::queryAccessibleInterface(f->widget(control))->text(QAccessible::Name));
  };
  EXPECT_EQ(name("folders"), "Folder");
  EXPECT_EQ(name("drives"), "Drive");
  QAccessibleInterface* places = QAccessible::queryAccessibleInterface(f->widget("drives"));
  EXPECT_EQ(places->role(), QAccessible::ComboBox);
  EXPECT_EQ(places->text(QAccessible::Value),
            static_cast<QComboBox*>(f->widget("drives"))->currentText());
  const std::string long_text = "Selected Folder: " + std::string(300, 'x');
  f->set_text("status", long_text);
  pump();
  EXPECT_EQ(name("status"), long_text);
  f->unload();
}

}  // namespace
}  // namespace tk::qt
