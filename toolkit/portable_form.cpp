/*
 * Runs a form on state it holds itself, while a derived class draws it through hooks such as show,
 * show_front and list_folder. A program's setter changes state_ first and calls the hook after, so
 * the hook can read the new value from the state. A user's action comes in through input, or
 * through key, which turns a keystroke into a focus move, an event or an input; input lets the
 * system's part succeed before it applies the change, then raises the events. Timers that found
 * nothing to do are put to rest, and after_change wakes them once the state's digest differs.
 */
#include "toolkit/portable_form.h"

#include <algorithm>

#include "toolkit/drives.h"
#include "toolkit/folders.h"
#include "toolkit/inputs.h"
#include "words/words.h"

namespace tk {

// The derived class does not exist yet while this runs, so no hook may be called from here; the
// pure virtual ones have no body to run.
PortableForm::PortableForm(PortableToolkit& toolkit, const Layout& layout, std::int64_t now)
    : Form(layout),
      toolkit_(toolkit),
      title_(words::caption(layout.caption)),
      state_(layout, toolkit.program_folder(), "", now) {
  toolkit_.add_form(*this);
}

// The tests run in this order: a window already down raises no second close request, and a veto by
// the handler ends the call before destroy.
void PortableForm::unload() {
  // The handler may have taken the window down itself.
  if (!loaded() || !raise_close_request() || !loaded()) return;
  destroy();
}

// Calls build_page for the parent, which calls back here for the parent's own parent, until a row
// has none. With frame B inside frame A, asking for B builds A's controls and then B's.
void PortableForm::build_pages_holding(const Control& row) {
  if (!row.parent.empty()) build_page(control(row.parent));
}

void PortableForm::build_page(const Control& page) {
  build_pages_holding(page);
  // Anything else is built with what holds it.
  if (page.kind == Kind::frame && built_.insert(page.name).second) build_page_controls(page);
}

void PortableForm::build_front_pages() {
  for (const Control& row : layout().controls) {
    if (row.kind == Kind::frame && state_.front(row.parent) == row.name) build_page(row);
  }
}

void PortableForm::set_title(std::string_view text) {
  title_ = text;
  // The title belongs to no row, so show must accept a null row for it.
  show(nullptr, Shown::title);
  after_change();
}

void PortableForm::set_text(std::string_view name, std::string_view text) {
  state_.row(name).text = text;
  show(&control(name), Shown::text);
  after_change();
}

std::string PortableForm::text(std::string_view name) const { return state_.row(name).text; }

void PortableForm::set_fore_color(std::string_view name, std::uint32_t colorref) {
  FormState::Row& r = state_.row(name);
  if (r.color == colorref) return;
  r.color = colorref;
  // There is no after_change here or in set_underline: it compares digests without the looks, so a
  // new colour or underline alone wakes no resting timer.
  show(&control(name), Shown::look);
}

void PortableForm::set_underline(std::string_view name, bool on) {
  FormState::Row& r = state_.row(name);
  if (r.underline == on) return;
  r.underline = on;
  show(&control(name), Shown::look);
}

void PortableForm::set_enabled(std::string_view name, bool on) {
  state_.row(name).enabled = on;
  show(&control(name), Shown::enabled);
  after_change();
}

bool PortableForm::enabled(std::string_view name) const { return state_.row(name).enabled; }
bool PortableForm::selected(std::string_view name) const { return state_.row(name).selected; }

void PortableForm::bring_to_front(std::string_view name) {
  const Control& c = control(name);
  // A poll asks again and again; a frame already in front costs nothing.
  const std::optional<std::string> behind = state_.bring_to_front(name);
  if (!behind) return;
  // Asked while the focus is still behind: a hidden control keeps no focus.
  const Control* refocus = c.kind == Kind::frame ? keyboard::focus_after_restack(
                                                       layout(), state_.controls(), *behind, c.name)
                                                 : nullptr;
  // The new frame is shown before the focus moves, since the control that takes the focus may have
  // been hidden until now.
  show_front(c, &control(*behind));
  if (refocus != nullptr) move_focus(refocus);
  after_change();
}

void PortableForm::set_timer_enabled(std::string_view name, bool on) {
  state_.set_timer(name, on, now());
  show(&control(name), Shown::timer);
  after_change();
}

bool PortableForm::timer_enabled(std::string_view name) const { return state_.row(name).timer_on; }

std::string PortableForm::folder(std::string_view name) const { return state_.row(name).folder; }

// The program's own choice is shown even where it cannot be listed: its parents are still there
// to open.
void PortableForm::set_folder(std::string_view name, std::string_view path) {
  const Control& list = control(name);
  const std::optional<std::string> wanted = inputs::positioned(state_.row(name).folder, path);
  if (!wanted) return;
  list_folder(list, *wanted, true);
  // Applied directly and not through input, which would list the folder again by way of opens and
  // refuse one that cannot be listed.
  raise_all(state_.apply({FormState::Input::Kind::open, list.name, *wanted}));
  after_change();
}

std::string PortableForm::drive(std::string_view name) const { return state_.row(name).drive; }

bool PortableForm::within_reach(std::string_view name) const {
  return keyboard::within_reach(layout(), state_.controls(), control(name));
}

bool PortableForm::reachable(std::string_view name) const {
  return keyboard::reachable(layout(), state_.controls(), control(name));
}

void PortableForm::raise_all(const std::vector<FormState::Raise>& events) {
  // A handler may call back into the form. The state change is complete by then, and events is a
  // list apart from the state, so such a call does not alter this loop.
  for (const FormState::Raise& r : events) raise(r.row, r.event);
}

void PortableForm::move_focus(const Control* to) {
  if (to == nullptr) return;
  state_.set_focus(to->name);
  show(to, Shown::focus);
}

int PortableForm::offer_drives(std::string_view drive_list, const std::vector<std::string>& roots) {
  // first is negative when no root qualifies, and the list then has an empty drive in use. A later
  // call replaces the earlier offer. No event is raised and nothing is shown: the caller gets the
  // place to select.
  const int first = drives::first_of(roots, toolkit_.program_folder());
  state_.row(drive_list).drive = first >= 0 ? roots[static_cast<std::size_t>(first)] : "";
  offered_[std::string(drive_list)] = roots;
  return first;
}

int PortableForm::drive_in_use(std::string_view drive_list) const {
  // Gives -1 both for a list that was never offered drives and for a drive that is not among its
  // roots. With roots /mnt/a and /mnt/b and /mnt/b in use, it gives 1.
  const auto offered = offered_.find(drive_list);
  if (offered == offered_.end()) return -1;
  const std::vector<std::string>& roots = offered->second;
  const auto it = std::find(roots.begin(), roots.end(), state_.row(drive_list).drive);
  return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

void PortableForm::focus_first() { move_focus(keyboard::first_stop(layout(), state_.controls())); }

void PortableForm::input(const FormState::Input& given) {
  // The value may be an entry of a list that opening a folder fills again.
  const std::string value(given.value);
  const FormState::Input in{given.kind, given.row, value};
  const Control& c = control(in.row);
  using In = FormState::Input::Kind;
  // A refused folder or drive ends the call here, before the state takes the input and before any
  // event is raised.
  if (in.kind == In::open && !opens(c, in.value)) return;
  if (in.kind == In::choose && !takes(c, in.value)) return;
  const std::string focus_before = state_.focus();
  // Only a running timer flagged for it can rest, so the digest is worked out for those ticks
  // alone. It includes the looks: a tick that only changes a colour has still done something, and
  // the timer goes on.
  const bool may_rest =
      in.kind == In::tick && (c.flags & flag::rests_when_idle) != 0 && state_.row(c.name).ticks();
  const std::size_t before = may_rest ? digest(true) : 0;
  std::vector<FormState::Raise> events = state_.apply(in);
  if (in.kind == In::click) {
    if (state_.focus() != focus_before) show(&c, Shown::focus);
    if (c.kind == Kind::option) {
      // Pressing one option changes others too, so each option that the rule returns is shown
      // again.
      for (const auto& [option, on] : inputs::options_after_pressing(layout(), c.name)) {
        show(option, Shown::selected);
      }
    }
  }
  raise_all(events);
  // Tested after the handlers have run, as they do the tick's work and may have switched the timer
  // off.
  if (may_rest && state_.row(c.name).ticks() && digest(true) == before) {
    // A tick that changed nothing: the next would change nothing either, until the state does.
    state_.rest(c.name);
    // Stored without the looks, to match what after_change compares.
    resting_since_ = digest(false);
    show(&c, Shown::timer);
    return;
  }
  after_change();
}

std::size_t PortableForm::digest(bool with_looks) const {
  return state_.digest(with_looks) ^ (std::hash<std::string>()(title_) << 1);
}

void PortableForm::after_change() {
  // Returns at once while no timer rests, or while the state is still what it was when they went
  // to rest.
  if (!resting_since_ || digest(false) == *resting_since_) return;
  resting_since_.reset();
  // The resting rows are gathered before wake_resting, which ends the state this loop looks for;
  // afterwards there would be no telling which timers to show.
  std::vector<const Control*> woken;
  for (const Control& c : layout().controls) {
    if (c.kind == Kind::timer && state_.row(c.name).resting) woken.push_back(&c);
  }
  state_.wake_resting(now());
  for (const Control* c : woken) show(c, Shown::timer);
}

bool PortableForm::key(keyboard::Key k) {
  const keyboard::Action action = keyboard::on_key(layout(), state_.controls(), k);
  using Do = keyboard::Action::Do;
  switch (action.what) {
    case Do::nothing:
      break;
    case Do::focus:
      move_focus(action.target);
      break;
    case Do::select:
      // The focus is already on the option when input applies the click, so input sees no focus
      // change and does not show it a second time.
      move_focus(action.target);
      input({FormState::Input::Kind::click, action.target->name});
      break;
    case Do::click:
      // Raised directly, without input, so the focus stays where it was.
      raise(action.target->name, Event::click);
      break;
    case Do::enter:
      // Here enter decides whether the key is taken, not action.taken.
      return enter(*action.target);
  }
  after_change();
  return action.taken;
}

bool PortableForm::enter(const Control& focused) {
  const FormState::Row& r = state_.row(focused.name);
  switch (inputs::on_enter(focused.kind)) {
    case inputs::OnEnter::click:
      input({FormState::Input::Kind::click, focused.name});
      return true;
    case inputs::OnEnter::open_highlighted:
      // With nothing highlighted, Enter opens the current folder again, which lists it afresh. The
      // value is copied because r refers to the live row, which input changes. The key counts as
      // taken even when the folder is refused, as the user has seen the box.
      input({FormState::Input::Kind::open, focused.name,
             std::string(r.highlighted.empty() ? r.folder : r.highlighted)});
      return true;
    case inputs::OnEnter::choose_highlighted:
      // The list's own choice, or a drive the keyboard moved to.
      input({FormState::Input::Kind::choose, focused.name,
             std::string(r.highlighted.empty() ? r.drive : r.highlighted)});
      return true;
    case inputs::OnEnter::nothing:
      break;
  }
  return false;
}

bool PortableForm::opens(const Control& list, std::string_view path) {
  const std::string wanted(path);
  // On success the list is already filled when input applies the change, so handlers find the new
  // folder listed.
  if (const std::optional<std::string> reason = list_folder(list, wanted, false)) {
    toolkit_.message_box(folders::cannot_open(wanted, *reason), BoxKind::ok_warning, "Error");
    // The current folder stays, listed again so that a folder that went since is no longer
    // offered.
    list_folder(list, state_.row(list.name).folder, true);
    // Clears the highlight, which may name an entry that is gone. The events returned by apply are
    // dropped, so this raises nothing.
    state_.apply({FormState::Input::Kind::highlight, list.name, ""});
    return false;
  }
  return true;
}

bool PortableForm::takes(const Control& list, std::string_view root) {
  // Choosing the drive already in use is accepted without reading it, so it brings up no box even
  // if the drive has become unreadable.
  if (root == state_.row(list.name).drive) return true;
  const std::string wanted(root);
  const std::optional<std::string> reason = unreadable(wanted);
  if (!reason) return true;
  state_.apply({FormState::Input::Kind::highlight, list.name, ""});
  // The list goes back to the drive in use, which stays as it was.
  show(&list, Shown::drive);
  toolkit_.message_box(drives::unreadable(wanted, *reason), BoxKind::ok_warning, "Error");
  return false;
}

}  // namespace tk
