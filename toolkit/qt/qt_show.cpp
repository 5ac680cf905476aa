// What the Qt form shows of its state: each change the core makes, the page in front, a
// folder's listing.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "toolkit/folders.h"
#include "toolkit/qt/qt_controls.h"

namespace tk::qt {

void QtForm::show(const Control* row, Shown what) {
  if (window_ == nullptr) return;
  if (row == nullptr) {
    window_->setWindowTitle(qstr(title()));
    return;
  }
  // A timer has no widget: its system timer runs while the state says it ticks.
  if (what == Shown::timer) {
    QTimer* timer = timers_.at(row->name);
    const bool ticks = state().row(row->name).ticks();
    if (ticks && !timer->isActive()) timer->start();
    if (!ticks && timer->isActive()) timer->stop();
    return;
  }
  // A control not made yet is made as the state has it; only the focus needs it now.
  const auto found = widgets_.find(row->name);
  if (found == widgets_.end() && what != Shown::focus) return;
  QWidget* w = what == Shown::focus ? widget_of(*row) : found->second;
  const FormState::Row& r = state().row(row->name);
  switch (what) {
    case Shown::title:
      break;
    case Shown::text:
      if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(qstr(r.text));
        if ((row->flags & flag::grow_to_fit) != 0) label->adjustSize();
      } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        button->setText(qstr(r.text));
      } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
        box->setText(qstr(r.text));
        box->setCursorPosition(0);
      } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(qstr(r.text));
      }
      break;
    case Shown::look:
      if (auto* label = qobject_cast<QLabel*>(w)) show_look_of(label, *row);
      break;
    case Shown::enabled:
      w->setEnabled(r.enabled);
      break;
    case Shown::selected:
      if (auto* option = qobject_cast<QPushButton*>(w)) option->setChecked(r.selected);
      break;
    case Shown::timer:
      break;
    case Shown::focus:
      // Shown as the Windows program shows it, however it came there: Qt's styles draw the focus
      // only in a window that the keyboard moved it in.
      w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
      w->setFocus(Qt::TabFocusReason);
      break;
    case Shown::drive:
      static_cast<QComboBox*>(w)->setCurrentIndex(drive_in_use(row->name));
      break;
  }
}

void QtForm::show_front(const Control& frame, const Control* behind) {
  if (window_ == nullptr) return;
  build_page(frame);
  QWidget* w = widget_of(frame);
  // Shown where it was made, before the page buttons, as the toolkit orders a screen reader's
  // reading; only one page shows at a time, so none needs to lie above another.
  w->show();
  if (behind != nullptr) widget_of(*behind)->hide();
}

std::optional<std::string> QtForm::list_folder(const Control& row, std::string_view path,
                                               bool even_unlisted) {
  folders::Listing listing = folders::listing(path, even_unlisted);
  if (!listing.shown) return listing.reason;
  auto* list = static_cast<QListWidget*>(widget_of(row));
  const int current = listing.current;
  const QIcon open = list->style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = list->style()->standardIcon(QStyle::SP_DirIcon);
  list->blockSignals(true);
  list->clear();
  for (std::size_t i = 0; i < listing.paths.size(); ++i) {
    const bool is_open = static_cast<int>(i) <= current;
    auto* item =
        new QListWidgetItem(is_open ? open : closed, qstr(folders::label(listing.paths[i])));
    item->setData(Qt::UserRole, listing.levels[i]);
    list->addItem(item);
  }
  folder_items_[row.name] = std::move(listing.paths);
  list->setCurrentRow(current);
  // The opened folder and its first children whole: as far down as the third child, then back
  // up to the folder where that leaves it above the top.
  list->scrollToItem(list->item(std::min(current + 3, list->count() - 1)));
  list->scrollToItem(list->item(current));
  list->blockSignals(false);
  return listing.reason;
}

}  // namespace tk::qt
