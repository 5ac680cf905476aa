// What reaches the Qt windows from outside: the keys, taken by the toolkit's rules where they
// first arrive; no input at all for a window behind a dialog, where Qt is not told of the
// dialog; and what the desktop asks of a window that a dialog blocks.
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_toolkit.h"

namespace tk::qt {

void QtToolkit::close_from_desktop(std::uintptr_t window) {
  if (modal_.empty()) return;
  for (QtForm* f : forms_) {
    QWidget* w = f->window();
    if (w == nullptr || w->internalWinId() != window || f == modal_.back()) continue;
    guarded([f] { f->close_asked(); });
    return;
  }
}

void QtToolkit::window_destroyed(std::uintptr_t window) {
  // The main window is gone: what it was doing does not go on, and nothing runs without it.
  for (QtForm* f : forms_) {
    QWidget* w = f->window();
    if (f == main_ && w != nullptr && w->internalWinId() == window) end_program();
  }
}

QWidget* QtToolkit::modal_window() const {
  return modal_.empty() ? nullptr : modal_.back()->window();
}

bool QtToolkit::behind_modal(const QObject* watched) const {
  if (modal_.empty() || !watched->isWidgetType()) return false;
  const QWidget* window = static_cast<const QWidget*>(watched)->window();
  if (window == modal_.back()->window()) return false;
  return std::any_of(forms_.begin(), forms_.end(),
                     [&](const QtForm* f) { return f->window() == window; });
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
          QWidget* dialog = modal_.back()->window();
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
    QWidget* window = static_cast<QWidget*>(watched)->window();
    for (QtForm* f : forms_) {
      if (f->window() != window || (!modal_.empty() && modal_.back() != f)) continue;
      guarded([f] { f->close_asked(); });
      return true;
    }
    return false;
  }
  if (mods != Qt::NoModifier) return false;
  auto* receiver = static_cast<QWidget*>(watched);
  // A key a widget leaves goes on to its parent: it is the rules' once, where it first arrives.
  QWidget* focus = QApplication::focusWidget();
  if (receiver != (focus != nullptr ? focus : receiver->window())) return false;
  for (QtForm* f : forms_) {
    if (f->window() != receiver->window()) continue;
    if (!modal_.empty() && modal_.back() != f) return false;
    bool taken = false;
    guarded(
        [&] { taken = f->handle_key(key->key(), (key->modifiers() & Qt::ShiftModifier) != 0); });
    return taken;
  }
  return false;
}

}  // namespace tk::qt
