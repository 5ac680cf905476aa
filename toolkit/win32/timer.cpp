#include "toolkit/win32/control_kinds.h"
#include "toolkit/win32/win32_form.h"

namespace tk::win32 {

Timer::~Timer() {
  if (on_ && form_.hwnd() != nullptr) KillTimer(form_.hwnd(), id_);
}

void Timer::create() {
  if (inputs::initial(row()).timer_on) set_enabled(true);
}

void Timer::set_enabled(bool on) {
  on_ = on;
  if (on) {
    SetTimer(form_.hwnd(), id_, static_cast<UINT>(row().interval_ms), nullptr);
  } else {
    KillTimer(form_.hwnd(), id_);
  }
}

void Timer::tick() {
  if (on_) form_.raise(name(), Event::timer);
}

}  // namespace tk::win32
