#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "toolkit/portable_form.h"

namespace tk::headless {

// Thrown by end_program; only the test harness catches it, so nothing after it runs.
struct ProgramEnded {};

// Something the program did that a user could not have answered: a box nobody expected, a modal
// window with nobody to act in it.
struct UnexpectedUi : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Box {
  std::string prompt;
  BoxKind kind;
  std::string title;
};

struct ShellRequest {
  std::uintptr_t owner;
  std::string verb;
  std::string file;
};

struct Drive {
  std::string root;
  bool readable = true;
};

using Key = keyboard::Key;

class HeadlessToolkit;

// A window in memory: the toolkit's form state and the calls a test makes as the user. The
// input methods return false when the input had no effect (a disabled control, a window behind
// a modal one).
class HeadlessForm : public PortableForm {
 public:
  HeadlessForm(HeadlessToolkit& toolkit, const Layout& layout);
  ~HeadlessForm() override;

  std::uintptr_t handle() const override { return reinterpret_cast<std::uintptr_t>(this); }
  bool loaded() const override { return loaded_; }

  // The user's side.
  bool click(std::string_view control) { return act(control, Input::Kind::click); }
  bool press(std::string_view label) { return act(label, Input::Kind::press); }
  bool release(std::string_view label) { return act(label, Input::Kind::release_elsewhere); }
  bool open_folder(std::string_view folder_list, std::string_view path) {
    return act(folder_list, Input::Kind::open, path);
  }
  bool highlight_folder(std::string_view folder_list, std::string_view path) {
    return act(folder_list, Input::Kind::highlight, path);
  }
  // Picks a drive in the open list and closes it: the drive is taken.
  bool pick_drive(std::string_view drive_list, std::string_view root) {
    return act(drive_list, Input::Kind::choose, root);
  }
  // Moves the list's highlight to a drive with the keyboard: nothing is taken until Enter.
  bool highlight_drive(std::string_view drive_list, std::string_view root) {
    return act(drive_list, Input::Kind::highlight, root);
  }
  bool press_key(Key key) { return takes_input() && this->key(key); }
  bool close_box();

  // What the user sees is state(); this is how many times a frame actually moved in the stacking
  // order.
  int restacks() const { return restacks_; }

  // What the window shows, as the core last showed it, apart from the state: a core that
  // changes its state and forgets to show the change leaves these behind.
  const std::string& shown_focus() const { return shown_focus_; }
  bool shown_selected(std::string_view option) const;
  // The frame shown in front among parent's.
  std::string shown_front(std::string_view parent) const;
  // A folder list's entries as last listed: the folder and its parents, then its subfolders.
  const std::vector<std::string>& shown_entries(std::string_view folder_list) const;
  // The paths those entries stand for, in the same order.
  const std::vector<std::string>& shown_paths(std::string_view folder_list) const;
  const std::string& shown_drive(std::string_view drive_list) const;

 private:
  using Input = FormState::Input;
  friend class HeadlessToolkit;
  void destroy() override { loaded_ = false; }
  void build_page_controls(const Control&) override {}
  void show(const Control* row, Shown what) override;
  void show_front(const Control& frame, const Control*) override;
  std::optional<std::string> list_folder(const Control& row, std::string_view path,
                                         bool even_unlisted) override;
  std::optional<std::string> unreadable(std::string_view root) override;
  std::int64_t now() const override;
  HeadlessToolkit& system() const;
  // Shows the window with the focus on its first stop, as the system does.
  void show();
  // The window is up and no modal window stands before it.
  bool takes_input() const;
  bool act(std::string_view control, Input::Kind kind, std::string_view value = {});

  bool loaded_ = true;
  int restacks_ = 0;
  std::string shown_focus_;
  std::map<std::string, bool, std::less<>> shown_selected_;
  std::map<std::string, std::string, std::less<>> shown_front_;
  std::map<std::string, std::vector<std::string>, std::less<>> shown_entries_;
  std::map<std::string, std::vector<std::string>, std::less<>> shown_paths_;
  std::map<std::string, std::string, std::less<>> shown_drive_;
};

class HeadlessToolkit : public PortableToolkit {
 public:
  using ModalScript = std::function<void(HeadlessForm&)>;

  std::unique_ptr<Form> create(const Layout& layout) override;
  [[noreturn]] void end_program() override { throw ProgramEnded{}; }
  std::string program_folder() const override { return program_folder_; }
  std::optional<std::string> set_clipboard_text(std::string_view text) override;
  void shell_open(std::uintptr_t owner, std::string_view verb, std::string_view file) override {
    shell_requests_.push_back({owner, std::string(verb), std::string(file)});
  }
  void set_busy(bool busy) override;
  std::vector<std::string> ui_languages() const override { return ui_languages_; }
  bool has_program_face() const override { return has_program_face_; }

  // The test's side.
  // The system's languages, and whether it has a face for the program's writing.
  void set_ui_languages(std::vector<std::string> names, bool face = true) {
    ui_languages_ = std::move(names);
    has_program_face_ = face;
  }
  void answer(Answer code) { answers_.push_back(code); }
  // Answers every box that no queued answer is left for.
  void answer_with(std::function<Answer(const Box&)> answerer) { answerer_ = std::move(answerer); }
  const std::vector<Box>& boxes() const { return boxes_; }
  // What acts as the user while the named window is up modally; each showing takes the next
  // script registered for it.
  void on_modal(std::string_view layout_name, ModalScript script) {
    modals_[std::string(layout_name)].scripts.push_back(std::move(script));
  }
  int modal_shows(std::string_view layout_name) const;
  // Work for the program's loop (run), done in turn while no dialog is up.
  void post(std::function<void()> work) { posted_.push_back(std::move(work)); }
  // Lets the clock run on, firing each timer that falls due on the way, earliest first.
  void advance(int ms);
  std::int64_t now() const { return now_; }
  void set_program_folder(std::string folder) { program_folder_ = std::move(folder); }
  void set_drives(std::vector<Drive> drives) { drives_ = std::move(drives); }
  const std::vector<Drive>& drives() const { return drives_; }
  // The subfolders a folder list finds in path; a path given none has none.
  void set_subfolders(std::string path, std::vector<std::string> names) {
    subfolders_[std::move(path)] = std::move(names);
  }
  std::string clipboard() const { return clipboard_; }
  void set_clipboard(std::string text) { clipboard_ = std::move(text); }
  void hold_clipboard(bool held) { clipboard_held_ = held; }
  const std::vector<ShellRequest>& shell_requests() const { return shell_requests_; }
  // How many times the wait cursor came on; it is off again now unless busy().
  int busy_spans() const { return busy_spans_; }
  bool busy() const { return busy_; }
  HeadlessForm* form(std::string_view layout_name) const;

 private:
  friend class HeadlessForm;
  struct Modal {
    std::deque<ModalScript> scripts;
    int shows = 0;
  };
  void show_window(PortableForm& form, PortableForm* owner) override;
  // Takes the script that acts in the window.
  void begin_modal(PortableForm& form, PortableForm* owner) override;
  void end_modal(PortableForm& form) override;
  // Runs the script of the dialog on top, or else the work posted next; a dialog its script
  // left open, or a loop with nothing to do, is an error: the program would wait for ever.
  std::optional<int> handle_next() override;
  Answer show_box(std::string_view prompt, BoxKind kind, std::string_view title,
                  PortableForm* owner) override;
  // Each dialog's script, the top one's last; emptied once it has run.
  std::vector<ModalScript> acting_;
  std::deque<std::function<void()>> posted_;
  std::deque<Answer> answers_;
  std::function<Answer(const Box&)> answerer_;
  std::vector<Box> boxes_;
  std::map<std::string, Modal, std::less<>> modals_;
  std::vector<Drive> drives_{{"C:\\", true}};
  std::map<std::string, std::vector<std::string>, std::less<>> subfolders_;
  std::string program_folder_ = "C:\\Program";
  std::string clipboard_;
  bool clipboard_held_ = false;
  std::vector<ShellRequest> shell_requests_;
  std::int64_t now_ = 0;
  bool busy_ = false;
  int busy_spans_ = 0;
  std::vector<std::string> ui_languages_;
  bool has_program_face_ = true;
};

}  // namespace tk::headless
