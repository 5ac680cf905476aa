#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/layout.h"
#include "toolkit/portable_toolkit.h"

class QApplication;
class QWidget;

namespace tk::qt {

class QtForm;
class X11Requests;

// The toolkit on Qt 6 Widgets, for Linux and the Steam Deck. It owns the application; the keys
// that work across a window reach the toolkit's rules through an application-wide filter,
// before any widget sees them.
class QtToolkit : public QObject, public PortableToolkit {
 public:
  // argc and argv outlive the toolkit, as Qt asks.
  QtToolkit(int& argc, char** argv, const Program& program);
  ~QtToolkit() override;

  std::unique_ptr<Form> create(const Layout& layout) override;
  [[noreturn]] void end_program() override;
  std::string program_folder() const override;
  std::optional<std::string> set_clipboard_text(std::string_view text) override;
  void shell_open(std::uintptr_t owner, std::string_view verb, std::string_view file) override;
  void set_busy(bool busy) override;
  // The environment's, as gettext reads it.
  std::vector<std::string> ui_languages() const override;
  bool has_program_face() const override { return has_program_face_; }

  // What every form needs of its toolkit.
  const Program& program() const { return program_; }
  // The face every text is shown in, chosen once.
  const QString& face() const { return face_; }
  // A form was unloaded: a modal show of it returns, and the main window's going ends the
  // program, even from inside a dialog.
  void unloaded();
  // Runs what a signal or an event of the system calls: a failure must not unwind through Qt's
  // code, so it is carried to the event loop, which throws it from run.
  template <typename F>
  void guarded(F&& f) {
    try {
      f();
    } catch (...) {
      if (!failure_) failure_ = std::current_exception();
    }
  }

  // The base's, beside the one by a widget below.
  using PortableToolkit::behind_modal;
  // The window of the dialog on top, shown by show_modal; none while none is.
  QWidget* modal_window() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show_window(PortableForm& form, PortableForm* owner) override;
  void begin_modal(PortableForm& form, PortableForm* owner) override;
  void end_modal(PortableForm& form) override;
  // Handles the events that have come, or waits for one, carrying a handler's failure out.
  std::optional<int> handle_next() override;
  Answer show_box(std::string_view prompt, BoxKind kind, std::string_view title,
                  PortableForm* owner) override;
  // The form whose window watched lies in; none outside the program's windows.
  QtForm* form_of(const QObject* watched) const;
  // Whether watched lies in a form's window behind the dialog on top.
  bool behind_modal(const QObject* watched) const;
  void rethrow_failure();
  // A desktop's close of a window that a dialog blocks, and a window destroyed from outside.
  void close_from_desktop(std::uintptr_t window);
  void window_destroyed(std::uintptr_t window);
  const Program& program_;
  // The environment the program was started with, before the toolkit set anything of its own:
  // what a program started for the player (the browser) gets.
  const QProcessEnvironment players_environment_ = QProcessEnvironment::systemEnvironment();
  QString face_;
  bool has_program_face_ = false;
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<X11Requests> x11_;
  bool busy_ = false;
  bool blocks_input_itself_ = false;
  std::exception_ptr failure_;
};

}  // namespace tk::qt
