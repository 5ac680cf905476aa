/*
 * Finds a form's controls by name and runs its handlers: on() stores one for each control and
 * event, and the raise functions do nothing where none is set.
 */
#include <stdexcept>
#include <string>

#include "toolkit/toolkit.h"

namespace tk {

const Control& Form::control(std::string_view name) const {
  if (const Control* c = find_control(layout_, name)) return *c;
  throw std::logic_error("no control " + std::string(name) + " in " + std::string(layout_.name));
}

// Throws for a name outside the layout, which raise() just ignores; a later handler replaces the
// earlier one.
void Form::on(std::string_view control_name, Event event, Handler handler) {
  handlers_[{control(control_name).name, event}] = std::move(handler);
}

void Form::raise(std::string_view control_name, Event event) {
  const auto it = handlers_.find({control_name, event});
  if (it == handlers_.end() || !it->second) return;
  // A handler may replace itself or unload the form; run a copy.
  const Handler handler = it->second;
  handler();
}

void Form::raise_load() {
  if (load_) load_();
}

// True means the form may close, as it does without a handler.
bool Form::raise_close_request() {
  bool cancel = false;
  if (close_request_) close_request_(cancel);
  return !cancel;
}

}  // namespace tk
