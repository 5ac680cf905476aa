/*
 * Keeps a system timer on the form's window in step with the form state's ticks().
 */
#include "toolkit/win32/control_kinds.h"
#include "toolkit/win32/win32_form.h"

namespace tk::win32 {

Timer::~Timer() {
  if (on_ && form_.hwnd() != nullptr) KillTimer(form_.hwnd(), id_);
}

void Timer::create() { run(); }

void Timer::run() {
  on_ = form_.state().row(name()).ticks();
  if (on_) {
    // Setting the same id again replaces the timer and restarts its interval.
    SetTimer(form_.hwnd(), id_, static_cast<UINT>(row().interval_ms), nullptr);
  } else {
    KillTimer(form_.hwnd(), id_);
  }
}

}  // namespace tk::win32
