#include "toolkit/headless/headless.h"

#include <algorithm>

namespace tk::headless {

namespace {

bool takes_focus(const Control& c) {
  switch (c.kind) {
    case Kind::button:
    case Kind::option:
    case Kind::text_box:
    case Kind::drive_list:
    case Kind::folder_list:
      return c.tab >= 0;
    default:
      return false;
  }
}

}  // namespace

HeadlessForm::HeadlessForm(HeadlessToolkit& toolkit, const Layout& layout)
    : Form(layout), toolkit_(toolkit), title_(layout.caption), handle_(toolkit.next_handle_ += 16) {
  const Control* first_focus = nullptr;
  for (const Control& c : layout.controls) {
    State& s = states_[std::string(c.name)];
    s.text = c.caption;
    s.color = c.color;
    s.underline = (c.flags & flag::underline) != 0;
    s.selected = (c.flags & flag::selected) != 0;
    s.timer_on = c.kind == Kind::timer && (c.flags & flag::timer_on) != 0;
    s.next_due = toolkit.now() + c.interval_ms;
    if (c.kind == Kind::frame || c.kind == Kind::group) {
      stacks_[std::string(c.parent)].push_back(std::string(c.name));
    }
    if (c.kind == Kind::folder_list) s.folder = toolkit.program_folder();
    if (c.kind == Kind::drive_list && !toolkit.drives().empty()) {
      s.drive = toolkit.drives().front().root;
    }
    if (takes_focus(c) && (first_focus == nullptr || c.tab < first_focus->tab)) first_focus = &c;
  }
  if (first_focus != nullptr) focus_ = first_focus->name;
  toolkit_.forms_.push_back(this);
}

HeadlessForm::~HeadlessForm() {
  auto& forms = toolkit_.forms_;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

HeadlessForm::State& HeadlessForm::state(std::string_view name) {
  return states_.find(control(name).name)->second;
}

const HeadlessForm::State& HeadlessForm::state(std::string_view name) const {
  return states_.find(control(name).name)->second;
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
  auto& stack = stacks_[std::string(c.parent)];
  const auto it = std::find(stack.begin(), stack.end(), name);
  if (it == stack.end() || it + 1 == stack.end()) return;
  const std::string behind = stack.back();
  std::rotate(it, it + 1, stack.end());
  ++restacks_;
  if (c.kind == Kind::frame) move_focus_from_hidden(behind, c.name);
}

// As on Windows: a control in a frame that goes behind keeps no focus; it goes to the first
// control of the frame in front, or to the window's first.
void HeadlessForm::move_focus_from_hidden(std::string_view behind, std::string_view in_front) {
  const auto inside = [&](std::string_view name, std::string_view frame) {
    for (const Control* p = &control(name); !p->parent.empty(); p = &control(p->parent)) {
      if (p->parent == frame) return true;
    }
    return false;
  };
  if (focus_.empty() || !inside(focus_, behind)) return;
  const auto stops = tab_stops();
  const auto it = std::find_if(stops.begin(), stops.end(),
                               [&](const Control* c) { return inside(c->name, in_front); });
  if (it != stops.end()) {
    focus_ = (*it)->name;
  } else if (!stops.empty()) {
    focus_ = stops.front()->name;
  }
}

bool HeadlessForm::on_front_page(std::string_view name) const {
  for (const Control* c = &control(name); !c->parent.empty();) {
    const Control& parent = control(c->parent);
    if (parent.kind == Kind::frame && front(parent.parent) != parent.name) return false;
    c = &parent;
  }
  return true;
}

// By tab index; the option group is one stop, its selected button where that can be reached.
std::vector<const Control*> HeadlessForm::tab_stops() const {
  std::vector<const Control*> order;
  const Control* group = nullptr;
  for (const Control& c : layout().controls) {
    if (!takes_focus(c) || !accepts_input(c.name) || !on_front_page(c.name)) continue;
    if (c.kind != Kind::option) {
      order.push_back(&c);
      continue;
    }
    const bool sel = state(c.name).selected;
    if (group == nullptr || (sel && !state(group->name).selected) ||
        (sel == state(group->name).selected && c.tab < group->tab)) {
      group = &c;
    }
  }
  if (group != nullptr) order.push_back(group);
  std::stable_sort(order.begin(), order.end(),
                   [](const Control* a, const Control* b) { return a->tab < b->tab; });
  return order;
}

std::string HeadlessForm::front(std::string_view parent) const {
  const auto it = stacks_.find(parent);
  return it == stacks_.end() || it->second.empty() ? std::string() : it->second.back();
}

void HeadlessForm::set_timer_enabled(std::string_view name, bool on) {
  State& s = state(name);
  if (on && !s.timer_on) s.next_due = toolkit_.now_ + control(name).interval_ms;
  s.timer_on = on;
}

bool HeadlessForm::timer_enabled(std::string_view name) const { return state(name).timer_on; }

std::string HeadlessForm::folder(std::string_view name) const { return state(name).folder; }

void HeadlessForm::set_folder(std::string_view name, std::string_view path) {
  State& s = state(name);
  if (s.folder == path) return;
  s.folder = path;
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

bool HeadlessForm::accepts_input(std::string_view name) const {
  if (!loaded_ || !shown_) return false;
  if (const HeadlessForm* top = toolkit_.modal(); top != nullptr && top != this) return false;
  for (const Control* c = &control(name);;) {
    if (!state(c->name).enabled) return false;
    if (c->parent.empty()) return true;
    c = &control(c->parent);
  }
}

bool HeadlessForm::click(std::string_view name) {
  if (!accepts_input(name)) return false;
  const Control& c = control(name);
  if (takes_focus(c)) focus_ = c.name;
  if (c.kind == Kind::option) {
    for (const Control& other : layout().controls) {
      if (other.kind == Kind::option) state(other.name).selected = other.name == c.name;
    }
  }
  if (c.kind == Kind::label) {
    raise(name, Event::mouse_down);
    raise(name, Event::mouse_up);
  }
  raise(name, Event::click);
  return true;
}

bool HeadlessForm::press(std::string_view name) {
  if (!accepts_input(name)) return false;
  raise(name, Event::mouse_down);
  return true;
}

bool HeadlessForm::release(std::string_view name) {
  if (!accepts_input(name)) return false;
  raise(name, Event::mouse_up);
  return true;
}

bool HeadlessForm::open_folder(std::string_view name, std::string_view path) {
  if (!accepts_input(name)) return false;
  State& s = state(name);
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

bool HeadlessForm::pick_drive(std::string_view name, std::string_view root) {
  if (!accepts_input(name)) return false;
  const auto& drives = toolkit_.drives();
  const auto it =
      std::find_if(drives.begin(), drives.end(), [&](const Drive& d) { return d.root == root; });
  if (it == drives.end()) throw UnexpectedUi("no drive " + std::string(root));
  State& s = state(name);
  if (s.drive == root) return true;
  if (!it->readable) {
    toolkit_.message_box(
        "The drive " + std::string(root) + " cannot be read.\n\nThe device is not ready.",
        mb_ok_warning, "Error");
    return true;
  }
  s.drive = root;
  raise(name, Event::change);
  return true;
}

bool HeadlessForm::press_key(Key key) {
  if (!loaded_ || !shown_) return false;
  if (key == Key::escape) {
    for (const Control& c : layout().controls) {
      if ((c.flags & flag::cancel_button) != 0) return click(c.name);
    }
    return false;
  }
  if (key == Key::tab || key == Key::shift_tab) {
    const auto order = tab_stops();
    if (order.empty()) return false;
    auto it = std::find_if(order.begin(), order.end(),
                           [&](const Control* c) { return c->name == focus_; });
    if (key == Key::tab) {
      focus_ =
          (it == order.end() || it + 1 == order.end()) ? order.front()->name : (*(it + 1))->name;
    } else {
      focus_ = (it == order.end() || it == order.begin()) ? order.back()->name : (*(it - 1))->name;
    }
    return true;
  }
  if (key == Key::up || key == Key::down) {
    if (focus_.empty() || control(focus_).kind != Kind::option) return false;
    std::vector<const Control*> group;
    for (const Control& c : layout().controls) {
      if (c.kind == Kind::option && accepts_input(c.name)) group.push_back(&c);
    }
    const auto it = std::find_if(group.begin(), group.end(),
                                 [&](const Control* c) { return c->name == focus_; });
    if (it == group.end()) return false;
    const std::size_t at = static_cast<std::size_t>(it - group.begin());
    return click(group[(at + (key == Key::down ? 1 : group.size() - 1)) % group.size()]->name);
  }
  if (focus_.empty()) return false;
  const Control& c = control(focus_);
  if (c.kind == Kind::button || c.kind == Kind::option) return click(c.name);
  if (key == Key::enter && c.kind == Kind::folder_list) {
    const std::string target = state(c.name).highlighted;
    return open_folder(c.name, target.empty() ? state(c.name).folder : target);
  }
  return false;
}

bool HeadlessForm::close_box() {
  if (!loaded_ || !shown_) return false;
  if (const HeadlessForm* top = toolkit_.modal(); top != nullptr && top != this) return false;
  unload();
  return true;
}

std::uint32_t HeadlessForm::fore_color(std::string_view name) const { return state(name).color; }
bool HeadlessForm::underlined(std::string_view name) const { return state(name).underline; }

std::optional<std::int64_t> HeadlessForm::next_timer_due() const {
  std::optional<std::int64_t> due;
  if (!loaded_) return due;
  for (const Control& c : layout().controls) {
    const State& s = state(c.name);
    if (c.kind == Kind::timer && s.timer_on && (!due || s.next_due < *due)) due = s.next_due;
  }
  return due;
}

void HeadlessForm::fire_due_timer(std::int64_t now) {
  for (const Control& c : layout().controls) {
    State& s = state(c.name);
    if (c.kind == Kind::timer && s.timer_on && s.next_due == now) {
      s.next_due += c.interval_ms;
      raise(c.name, Event::timer);
      return;
    }
  }
}

std::unique_ptr<Form> HeadlessToolkit::create(const Layout& layout) {
  return std::make_unique<HeadlessForm>(*this, layout);
}

void HeadlessToolkit::show(Form& form) {
  auto& f = static_cast<HeadlessForm&>(form);
  f.raise_load();
  f.shown_ = true;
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
  f.shown_ = true;
  modal_.push_back(&f);
  struct Pop {
    std::vector<HeadlessForm*>& stack;
    ~Pop() { stack.pop_back(); }
  } pop{modal_};
  script(f);
  if (f.loaded()) throw UnexpectedUi("the modal window " + name + " was left open");
}

int HeadlessToolkit::message_box(std::string_view prompt, int style, std::string_view title) {
  boxes_.push_back({std::string(prompt), style, std::string(title)});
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
