#pragma once

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "toolkit/drives.h"
#include "toolkit/look.h"
#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_text.h"

// The widgets the Qt form builds its windows of, where Qt's own do not do what the toolkit
// says; each reports what the user does to it as the form's inputs.
namespace tk::qt {

using InputKind = FormState::Input::Kind;

// A twip is a fifteenth of a logical pixel, rounded as the Windows program rounds it at 96 dpi.
inline int px(int twips) { return (twips * 96 + 720) / 1440; }

inline QColor color_of(std::uint32_t colorref) {
  return QColor(static_cast<int>(colorref & 0xFFu), static_cast<int>((colorref >> 8) & 0xFFu),
                static_cast<int>((colorref >> 16) & 0xFFu));
}

inline std::uint32_t colorref_of(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

// A page or a captioned frame: a plain widget that paints the window's face.
inline QWidget* plain(QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setAutoFillBackground(true);
  return w;
}

// A label reports the mouse going down on it and coming up, over it or elsewhere.
class Label : public QLabel {
 public:
  Label(QtForm& form, const Control& row, QWidget* parent)
      : QLabel(parent), form_(form), row_(row) {}

 protected:
  void mousePressEvent(QMouseEvent*) override {
    pressed_ = true;
    form_.act({InputKind::press, row_.name});
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!pressed_) return;
    pressed_ = false;
    const bool over = rect().contains(e->position().toPoint());
    form_.act({over ? InputKind::release_over : InputKind::release_elsewhere, row_.name});
  }
  void paintEvent(QPaintEvent* e) override {
    if ((row_.flags & flag::path_ellipsis) == 0) return QLabel::paintEvent(e);
    // The text stays whole for screen readers; only what is drawn gives way in the middle.
    QPainter p(this);
    const QRect box = contentsRect();
    const int format = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
    const std::string shown = look::middle_ellipsis(utf8(text()), [&](std::string_view candidate) {
      const QRect need = fontMetrics().boundingRect(box, format, qstr(candidate));
      return need.height() <= box.height() && need.width() <= box.width();
    });
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(box, format, qstr(shown));
  }

 private:
  QtForm& form_;
  const Control& row_;
  bool pressed_ = false;
};

// The widgets whose role a screen reader is told by the toolkit, known by their class names:
// Qt's own interfaces answer for its classes, and would call a page button a push button.
class PageButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;
};

class LinkLabel : public Label {
  Q_OBJECT

 public:
  using Label::Label;
};

// The drive list, on the rule every realisation keeps: moving through it, open or not, only
// highlights; the place is taken when the list closes on it, on Enter, or when the focus leaves
// it (Enter comes through the window's keys). Qt's own combo box would take each place an arrow
// key or the wheel passes.
class PlaceList : public QComboBox {
  Q_OBJECT

 public:
  PlaceList(QtForm& form, const Control& row, QWidget* parent)
      : QComboBox(parent), form_(form), row_(row) {}

  // Reports the place shown as taken where the rule says the input takes it.
  void maybe_choose(drives::Input input) {
    const auto& roots = form_.places_[row_.name];
    const int shown = currentIndex();
    if (!drives::chooses(input, shown, form_.drive_in_use(row_.name))) return;
    form_.act({InputKind::choose, row_.name, roots[static_cast<std::size_t>(shown)]});
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const int last = count() - 1;
    int to = -1;
    switch (e->key()) {
      case Qt::Key_Up:
      case Qt::Key_Left:
        to = std::max(currentIndex() - 1, 0);
        break;
      case Qt::Key_Down:
      case Qt::Key_Right:
        to = std::min(currentIndex() + 1, last);
        break;
      case Qt::Key_PageUp:
      case Qt::Key_Home:
        to = 0;
        break;
      case Qt::Key_PageDown:
      case Qt::Key_End:
        to = last;
        break;
      default:
        break;
    }
    // Alt+Down and F4 open the list, as Qt has them.
    if (to < 0 || (e->modifiers() & Qt::AltModifier) != 0) return QComboBox::keyPressEvent(e);
    if (last < 0 || to == currentIndex()) return;
    move_to(to);
  }
  void wheelEvent(QWheelEvent* e) override {
    if (count() == 0) return;
    const int step = e->angleDelta().y() > 0 ? -1 : e->angleDelta().y() < 0 ? 1 : 0;
    const int to = std::clamp(currentIndex() + step, 0, count() - 1);
    if (to != currentIndex()) move_to(to);
    e->accept();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QComboBox::focusOutEvent(e);
    // The open list takes the focus from the box; that is not leaving it.
    if (e->reason() != Qt::PopupFocusReason) maybe_choose(drives::Input::focus_lost);
  }

 private:
  void move_to(int index) {
    setCurrentIndex(index);
    form_.act({InputKind::highlight, row_.name,
               form_.places_[row_.name][static_cast<std::size_t>(index)]});
  }

  QtForm& form_;
  const Control& row_;
};

// The list's folders, each indented by its level. The row that has the keyboard's focus carries
// a dotted frame, as a Windows list box draws it: the style only shades the selection a step
// deeper, which no one sees.
class Indented : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    o.rect.setLeft(o.rect.left() + index.data(Qt::UserRole).toInt() * 10);
    QStyledItemDelegate::paint(p, o, index);
    if ((option.state & QStyle::State_HasFocus) == 0) return;
    p->save();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    p->setPen(QPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 1,
                   Qt::DotLine));
    p->setBrush(Qt::NoBrush);
    p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    p->restore();
  }
};

// The top-level window: its close box asks the form, which may refuse.
class FormWindow : public QWidget {
  Q_OBJECT

 public:
  explicit FormWindow(QtForm& form) : form_(form) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    form_.close_asked();
  }
  // The window keeps the size its layout gives. A title bar that offers maximise whatever the
  // window says (Qt's own under Wayland, Weston's of an X11 window) has the window maximised
  // first; it is then put back as it was.
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    constexpr Qt::WindowStates grown = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (e->type() != QEvent::WindowStateChange || (windowState() & grown) == 0) return;
    QTimer::singleShot(0, this, [this, grown] { setWindowState(windowState() & ~grown); });
  }

 private:
  QtForm& form_;
};

}  // namespace tk::qt
