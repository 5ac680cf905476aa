#include "toolkit/headless/headless.h"

#include <algorithm>

#include "toolkit/drives.h"
#include "toolkit/folders.h"
#include "toolkit/inputs.h"

namespace tk::headless {

HeadlessForm::HeadlessForm(HeadlessToolkit& toolkit, const Layout& layout)
    : Form(layout),
      toolkit_(toolkit),
      title_(layout.caption),
      state_(layout, toolkit.program_folder(),
             toolkit.drives().empty() ? std::string_view() : toolkit.drives().front().root,
             toolkit.now()),
      handle_(toolkit.next_handle_ += 16) {
  toolkit_.forms_.push_back(this);
}

HeadlessForm::~HeadlessForm() {
  auto& forms = toolkit_.forms_;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

void HeadlessForm::set_title(std::string_view text) { title_ = text; }
std::string HeadlessForm::title() const { return title_; }
void HeadlessForm::set_text(std::string_view name, std::string_view text) {
  state(name).text = text;
}
std::string HeadlessForm::text(std::string_view name) const { return state(name).text; }
void HeadlessForm::set_fore_color(std::string_view name, std::uint32_t colorref) {
  state(name).color = colorref;
}
void HeadlessForm::set_underline(std::string_view name, bool on) { state(name).underline = on; }
void HeadlessForm::set_enabled(std::string_view name, bool on) { state(name).enabled = on; }
bool HeadlessForm::enabled(std::string_view name) const { return state(name).enabled; }
bool HeadlessForm::selected(std::string_view name) const { return state(name).selected; }

void HeadlessForm::bring_to_front(std::string_view name) {
  const Control& c = control(name);
  const std::optional<std::string> behind = state_.bring_to_front(name);
  if (!behind) return;
  ++restacks_;
  if (c.kind != Kind::frame) return;
  if (const Control* refocus =
          keyboard::focus_after_restack(layout(), state_.controls(), *behind, c.name)) {
    state_.set_focus(refocus->name);
  }
}

std::string HeadlessForm::front(std::string_view parent) const { return state_.front(parent); }

void HeadlessForm::set_timer_enabled(std::string_view name, bool on) {
  state_.set_timer(name, on, toolkit_.now_);
}

bool HeadlessForm::timer_enabled(std::string_view name) const { return state(name).timer_on; }

std::string HeadlessForm::folder(std::string_view name) const { return state(name).folder; }

void HeadlessForm::set_folder(std::string_view name, std::string_view path) {
  FormState::Row& s = state(name);
  std::optional<std::string> folder = inputs::positioned(s.folder, path);
  if (!folder) return;
  s.folder = std::move(*folder);
  s.highlighted.clear();
  raise(name, Event::change);
}

std::string HeadlessForm::drive(std::string_view name) const { return state(name).drive; }

std::uintptr_t HeadlessForm::handle() const { return handle_; }

void HeadlessForm::unload() {
  if (!loaded_) return;
  if (!raise_close_request()) return;
  loaded_ = false;
  shown_ = false;
}

void HeadlessForm::show() {
  if (!loaded_) return;
  shown_ = true;
  const Control* first = keyboard::first_stop(layout(), state_.controls());
  state_.set_focus(first != nullptr ? first->name : std::string_view());
}

bool HeadlessForm::reachable(std::string_view name) const {
  return keyboard::reachable(layout(), state_.controls(), control(name));
}

bool HeadlessForm::takes_input() const {
  if (!loaded_ || !shown_) return false;
  const HeadlessForm* top = toolkit_.modal();
  return top == nullptr || top == this;
}

bool HeadlessForm::accepts_input(std::string_view name) const {
  // A user reaches only what is shown: nothing on a page behind another.
  return takes_input() && keyboard::within_reach(layout(), state_.controls(), control(name));
}

bool HeadlessForm::click(std::string_view name) {
  if (!accepts_input(name)) return false;
  const Control& c = control(name);
  if (keyboard::takes_focus(c)) state_.set_focus(c.name);
  if (c.kind == Kind::option) state_.press_option(c.name);
  if (c.kind == Kind::label) return mouse(name, inputs::Mouse::click);
  raise(name, Event::click);
  return true;
}

bool HeadlessForm::mouse(std::string_view name, inputs::Mouse what) {
  for (const Event e : inputs::label_events(what)) raise(name, e);
  return true;
}

bool HeadlessForm::press(std::string_view name) {
  return accepts_input(name) && mouse(name, inputs::Mouse::press);
}

bool HeadlessForm::release(std::string_view name) {
  return accepts_input(name) && mouse(name, inputs::Mouse::release_elsewhere);
}

bool HeadlessForm::open_folder(std::string_view name, std::string_view path) {
  if (!accepts_input(name)) return false;
  FormState::Row& s = state(name);
  s.folder = path;
  s.highlighted.clear();
  raise(name, Event::change);
  return true;
}

bool HeadlessForm::highlight_folder(std::string_view name, std::string_view path) {
  if (!accepts_input(name)) return false;
  state(name).highlighted = path;
  return true;
}

std::string HeadlessForm::highlighted_folder(std::string_view name) const {
  return state(name).highlighted;
}

bool HeadlessForm::highlight_drive(std::string_view name, std::string_view root) {
  if (!accepts_input(name)) return false;
  state(name).highlighted = root;
  return true;
}

bool HeadlessForm::pick_drive(std::string_view name, std::string_view root) {
  if (!accepts_input(name)) return false;
  state(name).highlighted.clear();
  const auto& drives = toolkit_.drives();
  const auto it =
      std::find_if(drives.begin(), drives.end(), [&](const Drive& d) { return d.root == root; });
  if (it == drives.end()) throw UnexpectedUi("no drive " + std::string(root));
  FormState::Row& s = state(name);
  if (s.drive == root) return true;
  if (!it->readable) {
    toolkit_.message_box(drives::unreadable(root, "The device is not ready."), mb_ok_warning,
                         "Error");
    return true;
  }
  s.drive = root;
  raise(name, Event::change);
  return true;
}

bool HeadlessForm::press_key(Key key) {
  if (!takes_input()) return false;
  const keyboard::Action action = keyboard::on_key(layout(), state_.controls(), key);
  using Do = keyboard::Action::Do;
  switch (action.what) {
    case Do::nothing:
      return false;
    case Do::focus:
      state_.set_focus(action.target->name);
      return true;
    case Do::select:
      return click(action.target->name);
    case Do::click:
      raise(action.target->name, Event::click);
      return true;
    case Do::enter:
      return enter(*action.target);
  }
  return false;
}

bool HeadlessForm::enter(const Control& focused) {
  const FormState::Row& s = state(focused.name);
  switch (inputs::on_enter(focused.kind)) {
    case inputs::OnEnter::click:
      return click(focused.name);
    case inputs::OnEnter::open_highlighted:
      return open_folder(focused.name,
                         std::string(s.highlighted.empty() ? s.folder : s.highlighted));
    case inputs::OnEnter::choose_highlighted:
      // The list's own choice, or a drive the keyboard moved to.
      return pick_drive(focused.name, std::string(s.highlighted.empty() ? s.drive : s.highlighted));
    case inputs::OnEnter::nothing:
      break;
  }
  return false;
}

bool HeadlessForm::close_box() {
  if (!takes_input()) return false;
  unload();
  return true;
}

std::uint32_t HeadlessForm::fore_color(std::string_view name) const { return state(name).color; }
bool HeadlessForm::underlined(std::string_view name) const { return state(name).underline; }

std::optional<std::int64_t> HeadlessForm::next_timer_due() const {
  return loaded_ ? state_.next_timer_due() : std::nullopt;
}

void HeadlessForm::fire_due_timer(std::int64_t now) {
  if (const Control* timer = state_.tick(now)) raise(timer->name, Event::timer);
}

std::unique_ptr<Form> HeadlessToolkit::create(const Layout& layout) {
  return std::make_unique<HeadlessForm>(*this, layout);
}

void HeadlessToolkit::show(Form& form) {
  auto& f = static_cast<HeadlessForm&>(form);
  f.raise_load();
  f.show();
}

void HeadlessToolkit::show_modal(Form& form) {
  auto& f = static_cast<HeadlessForm&>(form);
  const std::string name(f.layout().name);
  ++modal_shows_[name];
  auto& queue = scripts_[name];
  if (queue.empty()) throw UnexpectedUi("nobody acts in the modal window " + name);
  const ModalScript script = std::move(queue.front());
  queue.pop_front();
  f.raise_load();
  modal_.push_back(&f);
  f.show();
  struct Pop {
    std::vector<HeadlessForm*>& stack;
    ~Pop() { stack.pop_back(); }
  } pop{modal_};
  script(f);
  if (f.loaded()) throw UnexpectedUi("the modal window " + name + " was left open");
}

void HeadlessToolkit::set_busy(bool busy) {
  if (busy && !busy_) ++busy_spans_;
  busy_ = busy;
}

int HeadlessToolkit::message_box(std::string_view prompt, int style, std::string_view title) {
  // A box under the wait cursor would be answered by a player told to wait.
  if (busy_) throw UnexpectedUi("a box while busy: " + std::string(title));
  boxes_.push_back({std::string(prompt), style, std::string(title)});
  if (answers_.empty() && answerer_) return answerer_(boxes_.back());
  if (answers_.empty()) {
    throw UnexpectedUi("unanswered box: " + std::string(title) + ": " + std::string(prompt));
  }
  const int code = answers_.front();
  answers_.pop_front();
  return code;
}

void HeadlessToolkit::end_program() { throw ProgramEnded{}; }

std::optional<std::string> HeadlessToolkit::set_clipboard_text(std::string_view text) {
  if (clipboard_held_) return "The clipboard is in use by another program.";
  clipboard_ = text;
  return std::nullopt;
}

void HeadlessToolkit::shell_open(std::uintptr_t owner, std::string_view verb,
                                 std::string_view file) {
  shell_requests_.push_back({owner, std::string(verb), std::string(file)});
}

void HeadlessToolkit::on_modal(std::string_view layout_name, ModalScript script) {
  scripts_[std::string(layout_name)].push_back(std::move(script));
}

int HeadlessToolkit::modal_shows(std::string_view layout_name) const {
  const auto it = modal_shows_.find(layout_name);
  return it == modal_shows_.end() ? 0 : it->second;
}

HeadlessForm* HeadlessToolkit::form(std::string_view layout_name) const {
  for (HeadlessForm* f : forms_) {
    if (f->layout().name == layout_name && f->loaded()) return f;
  }
  return nullptr;
}

void HeadlessToolkit::advance(int ms) {
  const std::int64_t until = now_ + ms;
  for (;;) {
    HeadlessForm* next = nullptr;
    std::int64_t due = until + 1;
    for (HeadlessForm* f : forms_) {
      if (const auto d = f->next_timer_due(); d && *d < due) {
        due = *d;
        next = f;
      }
    }
    if (next == nullptr) break;
    now_ = due;
    next->fire_due_timer(due);
  }
  now_ = until;
}

}  // namespace tk::headless
