#include "toolkit/headless/headless.h"

#include <algorithm>

namespace tk::headless {

HeadlessForm::HeadlessForm(HeadlessToolkit& toolkit, const Layout& layout)
    : StateForm(toolkit, layout,
                toolkit.drives().empty() ? std::string_view() : toolkit.drives().front().root,
                toolkit.now()),
      toolkit_(toolkit),
      handle_(toolkit.next_handle_ += 16) {
  toolkit_.forms_.push_back(this);
}

HeadlessForm::~HeadlessForm() {
  auto& forms = toolkit_.forms_;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

std::int64_t HeadlessForm::now() const { return toolkit_.now(); }

void HeadlessForm::unload() {
  if (!loaded_) return;
  if (!raise_close_request()) return;
  loaded_ = false;
  shown_ = false;
}

void HeadlessForm::show() {
  if (!loaded_) return;
  shown_ = true;
  focus_moved(nullptr);
  focus_first();
}

bool HeadlessForm::takes_input() const {
  if (!loaded_ || !shown_) return false;
  const HeadlessForm* top = toolkit_.modal();
  return top == nullptr || top == this;
}

bool HeadlessForm::act(std::string_view name, Input::Kind kind, std::string_view value) {
  // A user reaches only what is shown: nothing on a page behind another.
  if (!takes_input() || !within_reach(name)) return false;
  input({kind, control(name).name, value});
  return true;
}

std::optional<std::string> HeadlessForm::unreadable(std::string_view root) {
  const auto& drives = toolkit_.drives();
  const auto it =
      std::find_if(drives.begin(), drives.end(), [&](const Drive& d) { return d.root == root; });
  if (it == drives.end()) throw UnexpectedUi("no drive " + std::string(root));
  if (it->readable) return std::nullopt;
  return "The device is not ready.";
}

bool HeadlessForm::close_box() {
  if (!takes_input()) return false;
  unload();
  return true;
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

Answer HeadlessToolkit::message_box(std::string_view prompt, BoxKind kind, std::string_view title) {
  // A box under the wait cursor would be answered by a player told to wait.
  if (busy_) throw UnexpectedUi("a box while busy: " + std::string(title));
  boxes_.push_back({std::string(prompt), kind, std::string(title)});
  if (answers_.empty() && answerer_) return answerer_(boxes_.back());
  if (answers_.empty()) {
    throw UnexpectedUi("unanswered box: " + std::string(title) + ": " + std::string(prompt));
  }
  const Answer code = answers_.front();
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
      const std::optional<std::int64_t> d =
          f->loaded() ? f->state().next_timer_due() : std::nullopt;
      if (d && *d < due) {
        due = *d;
        next = f;
      }
    }
    if (next == nullptr) break;
    now_ = due;
    if (const Control* timer = next->own_state().tick(due)) {
      next->input({FormState::Input::Kind::tick, timer->name});
    }
  }
  now_ = until;
}

}  // namespace tk::headless
