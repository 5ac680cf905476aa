/*
 * Holds one row of state for each control of a layout, the page order under each parent and the
 * focus, and changes them as inputs arrive. apply updates the rows and hands back the events;
 * raising them is left to the caller. Time is passed in too: next_timer_due gives the earliest due
 * time, and tick called with that time returns the timer and moves it on. A timer put to rest
 * drops out of both until wake_resting or set_timer brings it back.
 */
#include "toolkit/form_state.h"

#include <algorithm>
#include <stdexcept>

#include "toolkit/inputs.h"
#include "words/words.h"

namespace tk {

// Answers the keyboard rules from the live FormState through a reference, so there is no copy to
// keep in step. The state owns this object and cannot be copied or moved, so the reference stays
// good.
class FormState::Controls : public keyboard::Controls {
 public:
  explicit Controls(const FormState& state) : state_(state) {}
  bool enabled(const Control& row) const override { return state_.row(row.name).enabled; }
  bool shown(const Control& row) const override {
    // Only a frame can be reported as not shown; a control on a covered page still counts as shown
    // here.
    return row.kind != Kind::frame || state_.front(row.parent) == row.name;
  }
  bool selected(const Control& option) const override { return state_.row(option.name).selected; }
  const Control* focused() const override {
    return state_.focus_.empty() ? nullptr : &state_.control(state_.focus_);
  }

 private:
  const FormState& state_;
};

FormState::FormState(const Layout& layout, std::string_view program_folder,
                     std::string_view first_drive, std::int64_t now)
    : layout_(layout), controls_(std::make_unique<Controls>(*this)) {
  for (const Control& c : layout.controls) {
    Row& r = rows_[std::string(c.name)];
    const inputs::Initial initial = inputs::initial(c);
    r.text = words::caption(c.caption);
    r.color = c.color;
    r.underline = initial.underline;
    r.selected = initial.selected;
    r.timer_on = initial.timer_on;
    r.next_due = now + c.interval_ms;
    // Pages are pushed in layout order and the back of the stack is the front page, so the last
    // frame starts on top.
    if (c.kind == Kind::frame) stacks_[std::string(c.parent)].push_back(std::string(c.name));
    if (c.kind == Kind::folder_list) r.folder = program_folder;
    if (c.kind == Kind::drive_list) r.drive = first_drive;
  }
}

// Defined here because destroying the unique_ptr needs the complete Controls type, which the
// header only declares.
FormState::~FormState() = default;

const keyboard::Controls& FormState::controls() const { return *controls_; }

const Control& FormState::control(std::string_view name) const {
  if (const Control* c = find_control(layout_, name)) return *c;
  throw std::logic_error("no control " + std::string(name) + " in " + std::string(layout_.name));
}

FormState::Row& FormState::row(std::string_view name) {
  // The result of find needs no check: control throws on an unknown name, and the constructor made
  // a row for each control of the layout.
  return rows_.find(control(name).name)->second;
}

const FormState::Row& FormState::row(std::string_view name) const {
  return rows_.find(control(name).name)->second;
}

std::string FormState::front(std::string_view parent) const {
  const auto it = stacks_.find(parent);
  return it == stacks_.end() || it->second.empty() ? std::string() : it->second.back();
}

std::optional<std::string> FormState::bring_to_front(std::string_view name) {
  auto& stack = stacks_[std::string(control(name).parent)];
  const auto it = std::find(stack.begin(), stack.end(), name);
  if (it == stack.end() || it + 1 == stack.end()) return std::nullopt;
  std::string behind = stack.back();
  // Closes the gap and keeps the other pages in order: with A, B, C, raising A leaves B, C, A and
  // returns C, which was copied before the move.
  std::rotate(it, it + 1, stack.end());
  return behind;
}

std::vector<FormState::Raise> FormState::apply(const Input& input) {
  using K = Input::Kind;
  const Control& c = control(input.row);
  Row& r = row(c.name);
  const auto label = [&](inputs::Mouse what) {
    std::vector<Raise> out;
    for (const Event e : inputs::label_events(what)) out.push_back({c.name, e});
    return out;
  };
  switch (input.kind) {
    case K::click:
      if (keyboard::takes_focus(c)) focus_ = c.name;
      if (c.kind == Kind::label) return label(inputs::Mouse::click);
      if (c.kind == Kind::option) {
        for (const auto& [option, on] : inputs::options_after_pressing(layout_, c.name)) {
          row(option->name).selected = on;
        }
      }
      return {{c.name, Event::click}};
    case K::press:
      return label(inputs::Mouse::press);
    case K::release_over:
      return label(inputs::Mouse::release_over);
    case K::release_elsewhere:
      return label(inputs::Mouse::release_elsewhere);
    case K::highlight:
      r.highlighted = input.value;
      return {};
    case K::open:
      r.folder = input.value;
      r.highlighted.clear();
      // Raised even when the folder is the one already open, unlike choosing the drive in use.
      return {{c.name, Event::change}};
    case K::choose:
      r.highlighted.clear();
      // Picking the drive in use still drops the highlight, but raises no event.
      if (r.drive == input.value) return {};
      r.drive = input.value;
      return {{c.name, Event::change}};
    case K::tick:
      // A tick reported after the timer was switched off or put to rest is dropped.
      if (!r.ticks()) return {};
      return {{c.name, Event::timer}};
  }
  return {};
}

void FormState::set_timer(std::string_view timer, bool on, std::int64_t now) {
  Row& r = row(timer);
  // Switching on a timer that already ticks keeps its due time: with an interval of 100, on at 0
  // and again at 60, it is still due at 100. One that was off or resting would be due at 160.
  if (on && !r.ticks()) r.next_due = now + control(timer).interval_ms;
  r.timer_on = on;
  r.resting = false;
}

void FormState::rest(std::string_view timer) { row(timer).resting = row(timer).timer_on; }

void FormState::wake_resting(std::int64_t now) {
  for (const Control& c : layout_.controls) {
    Row& r = row(c.name);
    if (c.kind != Kind::timer || !r.resting) continue;
    r.resting = false;
    r.next_due = now + c.interval_ms;
  }
}

std::size_t FormState::digest(bool with_looks) const {
  std::size_t d = 0;
  // Each step folds in the digest so far, so the order of the values counts as well as the values.
  const auto mix = [&](std::size_t h) { d ^= h + 0x9E3779B97F4A7C15ull + (d << 6) + (d >> 2); };
  const std::hash<std::string> text;
  for (const Control& c : layout_.controls) {
    const Row& r = row(c.name);
    mix(text(r.text));
    mix(text(r.folder));
    mix(text(r.highlighted));
    mix(text(r.drive));
    mix((r.enabled ? 1u : 0u) | (r.selected ? 2u : 0u) | (r.timer_on ? 4u : 0u));
    if (with_looks) mix(r.color ^ (r.underline ? 0x80000000u : 0u));
  }
  for (const auto& [parent, stack] : stacks_) {
    // Pages are mixed from back to front, so raising a page alters the digest though no row
    // changed.
    for (const std::string& page : stack) mix(text(page));
  }
  mix(text(focus_));
  return d;
}

std::optional<std::int64_t> FormState::next_timer_due() const {
  std::optional<std::int64_t> due;
  for (const Control& c : layout_.controls) {
    const Row& r = row(c.name);
    if (c.kind == Kind::timer && r.ticks() && (!due || r.next_due < *due)) due = r.next_due;
  }
  return due;
}

const Control* FormState::tick(std::int64_t now) {
  for (const Control& c : layout_.controls) {
    Row& r = row(c.name);
    // Matches the exact due time only, so now must be a value from next_timer_due. One timer is
    // returned a call, in layout order; where several are due together, further calls with the
    // same now return the others.
    if (c.kind == Kind::timer && r.ticks() && r.next_due == now) {
      r.next_due += c.interval_ms;
      return &c;
    }
  }
  return nullptr;
}

}  // namespace tk
