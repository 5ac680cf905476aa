// The conformance suite's driver for the Qt toolkit, offscreen: the user's keys and clicks go in
// as Qt's own test events, through the application and its filters as the system's would, and
// what is read back is what the widgets show and what Qt tells a screen reader.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "toolkit/conformance/driver.h"
#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_text.h"
#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/test_program.h"

namespace tk::conformance {
namespace {

namespace fs = std::filesystem;

// One toolkit serves every test in the process, made on the first call and never deleted. The
// arguments are static because a Qt application refers to them for as long as it lives.
qt::QtToolkit& toolkit() {
  static int argc = 1;
  static char name[] = "qt_conformance_tests";
  static char* argv[] = {name, nullptr};
  static qt::QtToolkit* instance = [] {
    // Must come before the toolkit is made, as Qt picks its platform when the application starts.
    // The 0 leaves a platform already set in the environment as it is.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new qt::QtToolkit(argc, argv, tk::test_program);
  }();
  return *instance;
}

class QtDriver : public Driver {
 public:
  ~QtDriver() override {
    // The form goes first, while the folders it may be showing still exist.
    form_.reset();
    std::error_code ignored;
    if (!temp_.empty()) fs::remove_all(temp_, ignored);
  }

  Form& open(const Layout& layout) override {
    auto made = toolkit().create(layout);
    // The driver takes ownership here; a form from an earlier open is destroyed only now, after
    // the new one was made.
    form_.reset(static_cast<qt::QtForm*>(made.release()));
    toolkit().show(*form_);
    settle();
    return *form_;
  }
  void open_modal(const Layout& layout, const std::function<void(Form&)>& while_up) override {
    const std::unique_ptr<Form> dialog = toolkit().create(layout);
    // Queued beforehand because show_modal blocks: the callback runs from the dialog's own event
    // loop, and has to get the dialog unloaded for that loop to end.
    QTimer::singleShot(0, [&] { while_up(*dialog); });
    toolkit().show_modal(*dialog);
  }
  void run(const std::function<void()>& first) override {
    // Runs once the loop below has started. A form must have been opened before, since run is
    // given form_.
    QTimer::singleShot(0, first);
    toolkit().run(*form_);
  }
  // Goes through the window's close event, so the form may refuse and stay loaded.
  void close_window(Form& f) override { static_cast<qt::QtForm&>(f).window()->close(); }
  // Through the window, as the system's pointer comes: Qt keeps it from a window a dialog
  // blocks.
  void click(std::string_view control) override {
    QWidget* w = form_->widget(control);
    QWidget* window = w->window();
    // The point is the control's centre in window coordinates: a control of 100 by 20 pixels
    // placed at 30, 40 in the window is clicked at 79, 49.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      w->mapTo(window, w->rect().center()));
    settle();
  }
  void click_entry(std::string_view list, std::string_view entry) override {
    at_entry(list, entry, false);
  }
  void double_click_entry(std::string_view list, std::string_view entry) override {
    at_entry(list, entry, true);
  }
  void key(keyboard::Key key) override {
    QWidget* to = QApplication::focusWidget();
    // With no widget focused the window itself gets the key, so the form's key handling still sees
    // it.
    if (to == nullptr) to = form_->window();
    // By the form's own table, read the other way: the first row of the key.
    Qt::Key k = Qt::Key_Space;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    for (const qt::WindowKey& row : qt::window_keys) {
      // A key with no row in the table goes out as an unshifted Space.
      if (row.key != key) continue;
      k = static_cast<Qt::Key>(row.qt_key);
      mods = row.shift ? Qt::ShiftModifier : Qt::NoModifier;
      break;
    }
    QTest::keyClick(to, k, mods);
    settle();
  }
  void settle() override {
    // Handling one event may post others, so several rounds are run; none of them waits for a
    // timer that is not yet due.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  std::string focused() override {
    // The focus may sit on a widget inside a control; row_of climbs the parents to the one the
    // layout names, and gives null for the window or no focus.
    const Control* row = form_->row_of(QApplication::focusWidget());
    return row != nullptr ? std::string(row->name) : std::string();
  }
  // False as well for a control whose page is hidden, since isVisible takes in the parents.
  bool showing(std::string_view control) override { return form_->widget(control)->isVisible(); }
  bool shows_selected(std::string_view option) override {
    return static_cast<QPushButton*>(form_->widget(option))->isChecked();
  }
  std::vector<std::string> entries(std::string_view list) override {
    std::vector<std::string> out;
    QWidget* w = form_->widget(list);
    if (auto* folders = qobject_cast<QListWidget*>(w)) {
      for (int i = 0; i < folders->count(); ++i) out.push_back(qt::utf8(folders->item(i)->text()));
    } else if (auto* places = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < places->count(); ++i) out.push_back(qt::utf8(places->itemText(i)));
    }
    // Stays empty for a control that is neither kind of list.
    return out;
  }
  std::string current_entry(std::string_view list) override {
    QWidget* w = form_->widget(list);
    if (auto* folders = qobject_cast<QListWidget*>(w)) {
      return folders->currentItem() != nullptr ? qt::utf8(folders->currentItem()->text()) : "";
    }
    return qt::utf8(static_cast<QComboBox*>(w)->currentText());
  }
  std::vector<std::string> ui_languages() override { return toolkit().ui_languages(); }
  std::string accessible_name(std::string_view control) override {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(form_->widget(control));
    // Tells a widget without an interface from one whose name is empty.
    return a != nullptr ? qt::utf8(a->text(QAccessible::Name)) : "(none)";
  }
  std::string folder_with(const std::vector<std::string>& subfolders) override {
    // The random part of the name keeps test processes running side by side out of each other's
    // folders; it is drawn once for each driver.
    if (temp_.empty()) {
      temp_ =
          fs::temp_directory_path() / ("vq_conformance_" + std::to_string(std::random_device()()));
    }
    // Numbered from 1, so each call gets a folder of its own under temp_.
    const fs::path folder = temp_ / std::to_string(++folders_);
    for (const std::string& name : subfolders) fs::create_directories(folder / name);
    return folder.string();
  }

 private:
  void at_entry(std::string_view list, std::string_view entry, bool twice) {
    auto* w = static_cast<QListWidget*>(form_->widget(list));
    const auto found = w->findItems(qt::qstr(entry), Qt::MatchExactly);
    // Leaves this function at once when nothing matches, before front() would read an empty list;
    // of several equal entries the first is clicked.
    ASSERT_FALSE(found.isEmpty()) << entry;
    // In the viewport's coordinates, which is why the clicks go to the viewport and not to the
    // list.
    const QPoint at = w->visualItemRect(found.front()).center();
    // A double-click is a click and then the second press that the system reports as one.
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (twice) QTest::mouseDClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
  }

  std::unique_ptr<qt::QtForm> form_;
  fs::path temp_;
  int folders_ = 0;
};

}  // namespace

std::unique_ptr<Driver> make_driver() {
  // Has the application exist before a test touches any widget.
  toolkit();
  return std::make_unique<QtDriver>();
}

}  // namespace tk::conformance
