#pragma once
// What the Qt toolkit's tests share: one application for the whole process, the forms they
// make, and the user's keys and answers.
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

#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_text.h"
#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/test_layouts.h"
#include "toolkit/test_program.h"

namespace tk::qt::test {

namespace fs = std::filesystem;

// One application for the whole process, as Qt allows.
inline QtToolkit& toolkit() {
  static int argc = 1;
  static char name[] = "qt_toolkit_tests";
  static char* argv[] = {name, nullptr};
  static QtToolkit* instance = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QtToolkit(argc, argv, tk::test_program);
  }();
  return *instance;
}

inline std::unique_ptr<QtForm> make(const Layout& layout) {
  auto form = toolkit().create(layout);
  return std::unique_ptr<QtForm>(static_cast<QtForm*>(form.release()));
}

inline void pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

inline void key(int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* to = QApplication::focusWidget();
  ASSERT_NE(to, nullptr);
  QKeyEvent press(QEvent::KeyPress, qt_key, mods);
  QApplication::sendEvent(to, &press);
  pump();
}

// Runs answer on the next box or modal window to come up, once it is up.
inline void when_modal(std::function<void(QWidget*)> answer) {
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

inline std::vector<std::string> items_of(QWidget* w) {
  auto* list = static_cast<QListWidget*>(w);
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(utf8(list->item(i)->text()));
  return out;
}

inline const Control* first_of(const Layout& layout, Kind kind) {
  for (const Control& row : layout.controls) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

}  // namespace tk::qt::test
