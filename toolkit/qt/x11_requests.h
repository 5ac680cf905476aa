#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>

namespace tk::qt {

// What an X11 desktop asks of a window that Qt drops while a dialog blocks it: to close
// (WM_DELETE_WINDOW, a taskbar's Close); and the news that another client destroyed it. The
// window is named by its X11 id.
class X11Requests : public QAbstractNativeEventFilter {
 public:
  using OnWindow = std::function<void(std::uintptr_t window)>;
  // Nothing is seen where the application is not on X11.
  X11Requests(OnWindow close_asked, OnWindow destroyed);

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  OnWindow close_asked_;
  OnWindow destroyed_;
  std::uint32_t protocols_ = 0;
  std::uint32_t delete_window_ = 0;
};

// Lets the X11 connection hold a repaint of the notice or more without the program waiting for
// the server to read it: Linux's default send buffer makes a 66 KB image wait once, a wake-up
// at every blink. Nothing is done where the application is not on X11.
void send_repaints_without_waiting();

}  // namespace tk::qt
