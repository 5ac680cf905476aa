// What reaches the Qt windows from outside: the keys, taken by the toolkit's rules where they
// first arrive; no input at all for a window behind a dialog, where Qt is not told of the
// dialog; and what the desktop asks of a window that a dialog blocks.
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_toolkit.h"

namespace tk::qt {

namespace {

QtForm* with_window(const std::vector<PortableForm*>& forms, std::uintptr_t window) {
  for (PortableForm* f : forms) {
    const QWidget* w = static_cast<QtForm*>(f)->window();
    if (w != nullptr && w->internalWinId() == window) return static_cast<QtForm*>(f);
  }
  return nullptr;
}

}  // namespace

void QtToolkit::close_from_desktop(std::uintptr_t window) {
  QtForm* f = with_window(forms(), window);
  if (f != nullptr && behind_modal(*f)) guarded([f] { f->close_asked(); });
}

void QtToolkit::window_destroyed(std::uintptr_t window) {
  // The main window is gone: what it was doing does not go on, and nothing runs without it.
  if (const QtForm* f = with_window(forms(), window); f != nullptr && is_main(*f)) end_program();
}

QWidget* QtToolkit::modal_window() const {
  const PortableForm* dialog = modal_form();
  return dialog != nullptr ? static_cast<const QtForm*>(dialog)->window() : nullptr;
}

QtForm* QtToolkit::form_of(const QObject* watched) const {
  if (!watched->isWidgetType()) return nullptr;
  const QWidget* window = static_cast<const QWidget*>(watched)->window();
  for (PortableForm* f : forms()) {
    if (static_cast<QtForm*>(f)->window() == window) return static_cast<QtForm*>(f);
  }
  return nullptr;
}

bool QtToolkit::behind_modal(const QObject* watched) const {
  const QtForm* f = form_of(watched);
  return f != nullptr && behind_modal(*f);
}

bool QtToolkit::eventFilter(QObject* watched, QEvent* event) {
  if (blocks_input_itself_) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        if (!behind_modal(watched)) break;
        // A click on a window behind the dialog brings the dialog forward, as on Windows. One
        // minimised by the title bar's button is shown anew: Wayland has no request that
        // brings a minimised window back.
        if (event->type() == QEvent::MouseButtonPress) {
          QWidget* dialog = modal_window();
          if (dialog->isMinimized()) {
            dialog->hide();
            dialog->showNormal();
          }
          dialog->activateWindow();
        }
        return true;
      default:
        break;
    }
  }
  if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget() != nullptr) {
    return false;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (!watched->isWidgetType()) return false;
  // Alt+F4 asks the window to close, as on Windows, where a window manager does not take it
  // first: the Deck's Game Mode draws no title bars, and its on-screen keyboard sends Alt+F4.
  if (key->key() == Qt::Key_F4 && mods == Qt::AltModifier) {
    QtForm* f = form_of(watched);
    if (f == nullptr || behind_modal(*f)) return false;
    guarded([f] { f->close_asked(); });
    return true;
  }
  if (mods != Qt::NoModifier) return false;
  auto* receiver = static_cast<QWidget*>(watched);
  // A key a widget leaves goes on to its parent: it is the rules' once, where it first arrives.
  QWidget* focus = QApplication::focusWidget();
  if (receiver != (focus != nullptr ? focus : receiver->window())) return false;
  QtForm* f = form_of(receiver);
  if (f == nullptr || behind_modal(*f)) return false;
  bool taken = false;
  guarded([&] { taken = f->handle_key(key->key(), (key->modifiers() & Qt::ShiftModifier) != 0); });
  return taken;
}

}  // namespace tk::qt
