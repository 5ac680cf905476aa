#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "toolkit/layout.h"

namespace tk {

enum class Event { click, mouse_down, mouse_up, change, timer };

// The kinds of message box the program shows, each an icon and its buttons.
enum class BoxKind { ok_warning, ok_information, ok_cancel_question };
// The button a box was answered with; closing it by Esc or its close box is Cancel where it has
// one.
enum class Answer { ok, cancel };
// The button code of an answer, as the program keeps it: 1 for OK, 2 for Cancel.
inline int button_code(Answer answer) { return answer == Answer::ok ? 1 : 2; }

// A window built from a layout. Handlers are connected by control name; a control without a
// handler for an event does nothing. All texts are UTF-8.
class Form {
 public:
  using Handler = std::function<void()>;
  using CloseRequest = std::function<void(bool& cancel)>;

  explicit Form(const Layout& layout) : layout_(layout) {}
  virtual ~Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const Layout& layout() const { return layout_; }
  // A name that is not in the layout is a programming error.
  const Control& control(std::string_view name) const;

  void on(std::string_view control, Event event, Handler handler);
  void on_load(Handler handler) { load_ = std::move(handler); }
  void on_close_request(CloseRequest handler) { close_request_ = std::move(handler); }

  virtual void set_title(std::string_view text) = 0;
  virtual std::string title() const = 0;
  // The caption of a label, button or frame, or the text of a text box.
  virtual void set_text(std::string_view control, std::string_view text) = 0;
  virtual std::string text(std::string_view control) const = 0;
  virtual void set_fore_color(std::string_view control, std::uint32_t colorref) = 0;
  virtual void set_underline(std::string_view control, bool on) = 0;
  virtual void set_enabled(std::string_view control, bool on) = 0;
  virtual bool enabled(std::string_view control) const = 0;
  virtual bool selected(std::string_view option) const = 0;
  virtual void bring_to_front(std::string_view frame) = 0;
  virtual void set_timer_enabled(std::string_view timer, bool on) = 0;
  virtual bool timer_enabled(std::string_view timer) const = 0;
  // Folder list: the current folder as a full path. Setting it raises the change event when the
  // folder differs from the one shown.
  virtual std::string folder(std::string_view folder_list) const = 0;
  virtual void set_folder(std::string_view folder_list, std::string_view path) = 0;
  // Drive list: the selected drive's root, such as "C:\".
  virtual std::string drive(std::string_view drive_list) const = 0;
  // The native window handle, for requests to the shell.
  virtual std::uintptr_t handle() const = 0;
  // Raises the close request, then destroys the window and its controls.
  virtual void unload() = 0;
  virtual bool loaded() const = 0;

  // Raised by the toolkit.
  void raise(std::string_view control, Event event);
  void raise_load();
  // False when the handler vetoed the close.
  bool raise_close_request();

 private:
  const Layout& layout_;
  // Keyed by the layout's own names, which live as long as the layout, and hashed: no copy, no
  // allocation and one comparison on each of the page poll's ticks, a hundred a second while it
  // runs.
  struct HandlerKeyHash {
    std::size_t operator()(const std::pair<std::string_view, Event>& key) const noexcept {
      return std::hash<std::string_view>{}(key.first) ^ static_cast<std::size_t>(key.second);
    }
  };
  std::unordered_map<std::pair<std::string_view, Event>, Handler, HandlerKeyHash> handlers_;
  Handler load_;
  CloseRequest close_request_;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Builds the window and its controls, hidden; handlers are connected before it shows.
  virtual std::unique_ptr<Form> create(const Layout& layout) = 0;
  // Raises the load event, then shows the window centred on the screen.
  virtual void show(Form& form) = 0;
  // Raises the load event, shows the window centred, and returns once it has been unloaded;
  // meanwhile the other windows take no input.
  virtual void show_modal(Form& form) = 0;
  // Modal; returns the button the user answered with.
  virtual Answer message_box(std::string_view prompt, BoxKind kind, std::string_view title) = 0;
  // Ends the program at once, from anywhere; nothing after it runs.
  [[noreturn]] virtual void end_program() = 0;
  // The folder that holds the program's executable file.
  virtual std::string program_folder() const = 0;
  // Empties the clipboard and puts plain text on it; the error's reason on failure.
  virtual std::optional<std::string> set_clipboard_text(std::string_view text) = 0;
  // Asks the system shell to open file with verb; the result is not reported.
  virtual void shell_open(std::uintptr_t owner, std::string_view verb, std::string_view file) = 0;
  // Shows the wait cursor while on: the program is at work and takes no input meanwhile.
  virtual void set_busy(bool busy) = 0;
};

// The wait cursor for as long as it lives.
class Busy {
 public:
  explicit Busy(Toolkit& toolkit) : toolkit_(toolkit) { toolkit_.set_busy(true); }
  ~Busy() { toolkit_.set_busy(false); }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  Toolkit& toolkit_;
};

}  // namespace tk
