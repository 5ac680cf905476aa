/*
 * Runs forms entirely in memory, so that a test can play the user. An input passes through act,
 * which refuses what the user could not reach, and goes on to the portable core; what the core
 * shows comes back through show, show_front and list_folder and is kept apart from state(). The
 * toolkit holds the clock, drives and queued answers, and throws UnexpectedUi where a program
 * would wait for a user. begin_modal, handle_next and end_modal share acting_ as a stack.
 */
#include "toolkit/headless/headless.h"

#include <algorithm>
#include <utility>

#include "toolkit/folders.h"

namespace tk::headless {

HeadlessForm::HeadlessForm(HeadlessToolkit& toolkit, const Layout& layout)
    : PortableForm(toolkit, layout, toolkit.now()) {
  std::vector<std::string> roots;
  // The roots are copied as drives_ stands now, so set_drives has to come before the form is made;
  // unreadable looks the list up afresh.
  for (const Drive& d : toolkit.drives_) roots.push_back(d.root);
  for (const Control& row : layout.controls) {
    if (row.kind == Kind::drive_list) offer_drives(row.name, roots);
  }
}

HeadlessForm::~HeadlessForm() = default;

HeadlessToolkit& HeadlessForm::system() const { return static_cast<HeadlessToolkit&>(toolkit()); }

std::int64_t HeadlessForm::now() const { return system().now(); }

void HeadlessForm::show() {
  // The window comes up as its state stands: each parent's page in front, each option and list
  // as it is.
  for (const Control& row : layout().controls) {
    if (row.kind == Kind::frame && state().front(row.parent) == row.name) {
      shown_front_[std::string(row.parent)] = row.name;
    }
    if (row.kind == Kind::option)
      shown_selected_[std::string(row.name)] = state().row(row.name).selected;
    if (row.kind == Kind::drive_list)
      shown_drive_[std::string(row.name)] = state().row(row.name).drive;
  }
  focus_moved(nullptr);
  focus_first();
}

bool HeadlessForm::takes_input() const {
  return loaded_ && shown() && !system().behind_modal(*this);
}

bool HeadlessForm::act(std::string_view name, Input::Kind kind, std::string_view value) {
  // A user reaches only what is shown: nothing on a page behind another.
  if (!takes_input() || !within_reach(name)) return false;
  // True says that the input was handed on, not that it changed anything.
  input({kind, control(name).name, value});
  return true;
}

void HeadlessForm::show(const Control* row, Shown what) {
  // A null row has a meaning only for focus: nothing has it. The other recorded kinds copy from
  // state(), so the state must change first.
  switch (what) {
    case Shown::focus:
      shown_focus_ = row != nullptr ? std::string(row->name) : std::string();
      break;
    case Shown::selected:
      shown_selected_[std::string(row->name)] = state().row(row->name).selected;
      break;
    case Shown::drive:
      shown_drive_[std::string(row->name)] = state().row(row->name).drive;
      break;
    default:
      break;
  }
}

void HeadlessForm::show_front(const Control& frame, const Control*) {
  ++restacks_;
  shown_front_[std::string(frame.parent)] = frame.name;
}

std::optional<std::string> HeadlessForm::list_folder(const Control& row, std::string_view path,
                                                     bool even_unlisted) {
  // The folders the test gave, as the system's file would read them.
  const auto read = [this](std::string_view folder, std::vector<std::string>& names) {
    // A path the test never gave leaves names as it came and is no failure: no reason is returned
    // either way.
    if (const auto it = system().subfolders_.find(folder); it != system().subfolders_.end()) {
      names = it->second;
    }
    folders::sort_for_listing(names);
    return std::optional<std::string>();
  };
  folders::Listing listing = folders::listing(path, even_unlisted, read);
  std::vector<std::string> entries;
  // Labels are made before the paths are moved away, one for each, so an index into the entries
  // fits the paths too.
  for (const std::string& p : listing.paths) entries.push_back(folders::label(p));
  shown_entries_[std::string(row.name)] = std::move(entries);
  shown_paths_[std::string(row.name)] = std::move(listing.paths);
  return listing.reason;
}

bool HeadlessForm::shown_selected(std::string_view option) const {
  const auto it = shown_selected_.find(option);
  return it != shown_selected_.end() && it->second;
}

std::string HeadlessForm::shown_front(std::string_view parent) const {
  const auto it = shown_front_.find(parent);
  return it == shown_front_.end() ? std::string() : it->second;
}

const std::vector<std::string>& HeadlessForm::shown_entries(std::string_view folder_list) const {
  static const std::vector<std::string> none;
  const auto it = shown_entries_.find(folder_list);
  return it == shown_entries_.end() ? none : it->second;
}

const std::vector<std::string>& HeadlessForm::shown_paths(std::string_view folder_list) const {
  static const std::vector<std::string> none;
  const auto it = shown_paths_.find(folder_list);
  return it == shown_paths_.end() ? none : it->second;
}

const std::string& HeadlessForm::shown_drive(std::string_view drive_list) const {
  static const std::string none;
  const auto it = shown_drive_.find(drive_list);
  return it == shown_drive_.end() ? none : it->second;
}

bool HeadlessForm::close_box() {
  if (!takes_input()) return false;
  unload();
  return true;
}

std::optional<std::string> HeadlessForm::unreadable(std::string_view root) {
  for (const Drive& d : system().drives_) {
    if (d.root != root) continue;
    if (d.readable) return std::nullopt;
    return "The device is not ready.";
  }
  throw UnexpectedUi("no drive " + std::string(root));
}

std::unique_ptr<Form> HeadlessToolkit::create(const Layout& layout) {
  return std::make_unique<HeadlessForm>(*this, layout);
}

void HeadlessToolkit::show_window(PortableForm& form, PortableForm*) {
  static_cast<HeadlessForm&>(form).show();
}

void HeadlessToolkit::begin_modal(PortableForm& form, PortableForm*) {
  const std::string name(form.layout().name);
  Modal& modal = modals_[name];
  // Counted before the check, so modal_shows includes a showing that throws: with two scripts
  // registered, the third showing throws and leaves the count at 3. Nothing has gone onto acting_
  // by then.
  ++modal.shows;
  if (modal.scripts.empty()) throw UnexpectedUi("nobody acts in the modal window " + name);
  acting_.push_back(std::move(modal.scripts.front()));
  modal.scripts.pop_front();
}

void HeadlessToolkit::end_modal(PortableForm&) { acting_.pop_back(); }

std::optional<int> HeadlessToolkit::handle_next() {
  PortableForm* dialog = modal_form();
  if (dialog == nullptr && !posted_.empty()) {
    // Taken off the queue before it runs, because the work may open a dialog or wait itself, and a
    // nested call must not meet the same entry.
    const std::function<void()> work = std::move(posted_.front());
    posted_.pop_front();
    work();
    return std::nullopt;
  }
  if (dialog == nullptr || acting_.empty()) throw UnexpectedUi("nothing to wait for");
  if (!acting_.back()) {
    throw UnexpectedUi("the modal window " + std::string(dialog->layout().name) + " was left open");
  }
  // Emptied before the call, so a second turn for the same dialog meets the check above. The
  // script runs from a temporary because a dialog it opens pushes onto acting_, which may move the
  // elements.
  std::exchange(acting_.back(), nullptr)(static_cast<HeadlessForm&>(*dialog));
  return std::nullopt;
}

int HeadlessToolkit::modal_shows(std::string_view layout_name) const {
  const auto it = modals_.find(layout_name);
  return it == modals_.end() ? 0 : it->second.shows;
}

Answer HeadlessToolkit::show_box(std::string_view prompt, BoxKind kind, std::string_view title,
                                 PortableForm*) {
  // A box under the wait cursor would be answered by a player told to wait.
  if (busy_) throw UnexpectedUi("a box while busy: " + std::string(title));
  // Recorded before an answer is sought, so boxes() shows even a box that throws as unanswered.
  // With one answer queued and an answerer set, the first box takes the queued one and the second
  // asks the answerer.
  boxes_.push_back({std::string(prompt), kind, std::string(title)});
  if (answers_.empty() && answerer_) return answerer_(boxes_.back());
  if (answers_.empty()) {
    throw UnexpectedUi("unanswered box: " + std::string(title) + ": " + std::string(prompt));
  }
  const Answer code = answers_.front();
  answers_.pop_front();
  return code;
}

void HeadlessToolkit::set_busy(bool busy) {
  // Only a change from off to on counts: true, true, false, true makes two spans.
  if (busy && !busy_) ++busy_spans_;
  busy_ = busy;
}

std::optional<std::string> HeadlessToolkit::set_clipboard_text(std::string_view text) {
  if (clipboard_held_) return "The clipboard is in use by another program.";
  clipboard_ = text;
  return std::nullopt;
}

HeadlessForm* HeadlessToolkit::form(std::string_view layout_name) const {
  const auto it = std::find_if(forms().begin(), forms().end(), [&](const PortableForm* f) {
    return f->layout().name == layout_name && f->loaded();
  });
  return it == forms().end() ? nullptr : static_cast<HeadlessForm*>(*it);
}

void HeadlessToolkit::advance(int ms) {
  const std::int64_t until = now_ + ms;
  for (;;) {
    HeadlessForm* next = nullptr;
    // One past the end lets the strict comparison accept a timer due exactly at until. From 0,
    // advance(100) fires timers due at 40 and 100 but leaves one due at 101; on a tie the earlier
    // form in forms() wins.
    std::int64_t due = until + 1;
    for (PortableForm* form : forms()) {
      auto* f = static_cast<HeadlessForm*>(form);
      const auto d = f->loaded() ? f->state().next_timer_due() : std::nullopt;
      if (d && *d < due) {
        due = *d;
        next = f;
      }
    }
    if (next == nullptr) break;
    // The clock moves first, so a handler reads its own due time from now(). tick has to move that
    // due time on, or the next round would find it again.
    now_ = due;
    if (const Control* timer = next->own_state().tick(due)) {
      next->input({FormState::Input::Kind::tick, timer->name});
    }
  }
  now_ = until;
}

}  // namespace tk::headless
