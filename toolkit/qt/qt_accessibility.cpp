// What a screen reader is told of the Qt form's widgets where Qt's own interfaces would tell
// another role or name than the toolkit gives.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

#include "toolkit/qt/qt_controls.h"

namespace tk::qt {

namespace {

// What a screen reader is told of a page button: a radio button of the group, checked when its
// page is the one shown, as the Windows program's radio buttons say; and of a link, a link.
class Described : public QAccessibleWidget {
 public:
  Described(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return QAccessibleWidget::text(t);
    if (auto* button = qobject_cast<QPushButton*>(widget())) return button->text().remove('&');
    if (auto* label = qobject_cast<QLabel*>(widget())) return label->text();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (auto* button = qobject_cast<QPushButton*>(widget())) {
      s.checkable = true;
      s.checked = button->isChecked();
    }
    return s;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name != pressAction()) return;
    if (auto* button = qobject_cast<QPushButton*>(widget())) button->click();
  }
};

// A screen reader hears the drive list by the toolkit's name for it and its place as its value;
// Qt's own interface would name it by the place on Linux.
class PlaceListAccessible : public QAccessibleWidget {
 public:
  explicit PlaceListAccessible(PlaceList* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return widget()->accessibleName();
    if (t == QAccessible::Value) return list()->currentText();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = list()->view()->isVisible();
    s.collapsed = !s.expanded;
    return s;
  }
  // The open list's entries, as Qt's own interface gives them.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == list()->view() ? 0 : -1;
  }
  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& name) override {
    if (name == showMenuAction() || name == pressAction()) list()->showPopup();
  }

 private:
  PlaceList* list() const { return static_cast<PlaceList*>(widget()); }
};

QAccessibleInterface* described(const QString& class_name, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* w = static_cast<QWidget*>(object);
  if (class_name == "tk::qt::PageButton") return new Described(w, QAccessible::RadioButton);
  if (class_name == "tk::qt::LinkLabel") return new Described(w, QAccessible::Link);
  if (class_name == "tk::qt::PlaceList") return new PlaceListAccessible(static_cast<PlaceList*>(w));
  if (class_name == "tk::qt::FormWindow") return new Described(w, QAccessible::Window);
  return nullptr;
}

}  // namespace

void QtForm::describe_for_screen_readers() { QAccessible::installFactory(described); }

}  // namespace tk::qt
