#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/form_state.h"
#include "toolkit/keyboard.h"
#include "toolkit/portable_toolkit.h"

namespace tk {

// A form whose state is the toolkit's own and whose inputs mean what the toolkit's rules say, on
// every system. A realisation shows the state through the hooks below, does the system's part of
// an input (list a folder, read a drive) and passes the user's inputs in.
class PortableForm : public Form {
 public:
  // No drive is in use until the realisation offers its drives. The form is one of the
  // toolkit's windows for as long as it lives.
  PortableForm(PortableToolkit& toolkit, const Layout& layout, std::int64_t now);
  ~PortableForm() override { toolkit_.remove_form(*this); }

  // Raises the close request, then destroys the window, unless the handler vetoed it.
  void unload() final;
  // Whether the toolkit has shown the window since it was made.
  bool shown() const { return shown_; }

  void set_title(std::string_view text) override;
  std::string title() const override { return title_; }
  void set_text(std::string_view control, std::string_view text) override;
  std::string text(std::string_view control) const override;
  void set_fore_color(std::string_view control, std::uint32_t colorref) override;
  void set_underline(std::string_view control, bool on) override;
  void set_enabled(std::string_view control, bool on) override;
  bool enabled(std::string_view control) const override;
  bool selected(std::string_view option) const override;
  void bring_to_front(std::string_view frame) override;
  void set_timer_enabled(std::string_view timer, bool on) override;
  bool timer_enabled(std::string_view timer) const override;
  std::string folder(std::string_view folder_list) const override;
  void set_folder(std::string_view folder_list, std::string_view path) override;
  std::string drive(std::string_view drive_list) const override;

  const FormState& state() const { return state_; }
  // Whether the user can act on the control now: it and every frame that holds it are enabled
  // and shown.
  bool within_reach(std::string_view control) const;
  // Whether the keyboard could put the focus on the control now.
  bool reachable(std::string_view control) const;

  // The user's inputs, which the realisation has let through. Each raises what it means; a
  // folder opened is listed first, or the box says why not and the list stays as it was; a
  // drive taken is read first, or the box says why not and the drive in use stays.
  void input(const FormState::Input& input);
  // A key that works across the window, by the keyboard rules; true when the window takes it.
  bool key(keyboard::Key key);
  // What Enter means to the focused control's kind; false when it means nothing there.
  virtual bool enter(const Control& focused);
  // The system moved the focus, to a control of the form or away from them all.
  void focus_moved(const Control* to) { state_.set_focus(to != nullptr ? to->name : ""); }
  // Puts the focus on the first stop, as a window does when it shows.
  void focus_first();
  // The drive list offers these roots, in its order: the one in use is the first by the
  // toolkit's rule. Gives its place in the list, -1 when there is none.
  int offer_drives(std::string_view drive_list, const std::vector<std::string>& roots);
  // The place in the list of the drive in use: -1 where the list does not offer it.
  int drive_in_use(std::string_view drive_list) const;

 protected:
  // Takes the window and its controls down, without a close request.
  virtual void destroy() = 0;
  // Makes the page's own controls, as the state has them. A page's controls are made when it
  // first shows, or when one of them is first asked for, so that a window opens as fast as a
  // bare one (the load handler may put another page in front before the window shows).
  virtual void build_page_controls(const Control& page) = 0;
  // Builds each page that holds the row and was not built, outermost first.
  void build_pages_holding(const Control& row);
  // Builds the page, after the pages that hold it, where it was not built.
  void build_page(const Control& page);
  // Builds the pages in front, as the window is about to show.
  void build_front_pages();
  // What of a row the realisation shows anew, once its state changed; a folder list is shown
  // through list_folder.
  enum class Shown { title, text, look, enabled, selected, timer, drive, focus };
  virtual void show(const Control* row, Shown what) = 0;
  // frame is on top of its parent's now; behind, if anything, was.
  virtual void show_front(const Control& frame, const Control* behind) = 0;
  // Lists path in the folder list; the system's reason where it cannot, unless even_unlisted,
  // when the folder is shown without its subfolders.
  virtual std::optional<std::string> list_folder(const Control& folder_list, std::string_view path,
                                                 bool even_unlisted) = 0;
  // Why the drive cannot be read; nothing where it can.
  virtual std::optional<std::string> unreadable(std::string_view root) = 0;
  // The clock the timers count by.
  virtual std::int64_t now() const { return 0; }

  FormState& own_state() { return state_; }
  PortableToolkit& toolkit() const { return toolkit_; }

 private:
  friend class PortableToolkit;
  bool opens(const Control& folder_list, std::string_view path);
  bool takes(const Control& drive_list, std::string_view root);
  void raise_all(const std::vector<FormState::Raise>& events);
  void move_focus(const Control* to);
  // The state's digest, the title in it.
  std::size_t digest(bool with_looks) const;
  // Wakes the resting timers where the state has changed since they went to rest.
  void after_change();

  PortableToolkit& toolkit_;
  bool shown_ = false;
  std::set<std::string_view> built_;  // the pages built, by the layout's own names
  std::string title_;
  FormState state_;
  // What each drive list offers, in its order.
  std::map<std::string, std::vector<std::string>, std::less<>> offered_;
  // The digest, without the looks, when the timers that rest now went to rest; none while none
  // rests.
  std::optional<std::size_t> resting_since_;
};

}  // namespace tk
