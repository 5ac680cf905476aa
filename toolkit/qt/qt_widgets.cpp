// The Qt form's widgets, made for their rows as the form's state has them.
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include "toolkit/places.h"
#include "toolkit/qt/qt_controls.h"
#include "toolkit/qt/qt_toolkit.h"

namespace tk::qt {

namespace {
using In = FormState::Input::Kind;
}  // namespace

// The pixel size is worked out from hundredths of a point at 96 pixels to the inch: 900 gives
// (86400 + 3600) / 7200 = 12. The added 3600 is half the divisor, so the division rounds to the
// nearest pixel, and the floor of 1 is there because Qt refuses a size of zero or less.
QFont QtForm::font_for(const Control& row) const {
  QFont font(toolkit_.face());
  // In logical pixels, as the places are, so that text and boxes scale together.
  font.setPixelSize(std::max(1, (row.font_cpt * 96 + 3600) / 7200));
  font.setBold((row.flags & flag::bold) != 0);
  font.setUnderline(state().row(row.name).underline);
  return font;
}

QWidget* QtForm::new_widget(const Control& row, QWidget* parent) {
  // The click and list handlers below capture this view and not a copy of the text, so the storage
  // behind the row's name must outlive the widget.
  const std::string_view name = row.name;
  const QString text = qstr(state().row(name).text);
  switch (row.kind) {
    case Kind::label: {
      auto* label = (row.flags & flag::link) != 0 ? new LinkLabel(*this, row, parent)
                                                  : new Label(*this, row, parent);
      label->setText(text);
      // Without this Qt guesses the format, and a text that looks like HTML would be drawn as
      // markup.
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap((row.flags & flag::grow_to_fit) == 0);
      label->setAlignment(((row.flags & flag::centred) != 0 ? Qt::AlignHCenter : Qt::AlignLeft) |
                          Qt::AlignTop);
      if ((row.flags & flag::cross_cursor) != 0) label->setCursor(Qt::CrossCursor);
      show_look_of(label, row);
      return label;
    }
    case Kind::line: {
      auto* line = plain(parent);
      QPalette pal = line->palette();
      pal.setColor(QPalette::Window, pal.color(QPalette::Mid));
      line->setPalette(pal);
      return line;
    }
    case Kind::text_box: {
      auto* box = new QLineEdit(text, parent);
      box->setReadOnly(true);
      // A line edit made with a text has its cursor at the end, which scrolls a long text to its
      // tail; at 0 its start shows.
      box->setCursorPosition(0);
      return box;
    }
    case Kind::button: {
      auto* button = new QPushButton(text, parent);
      // In a dialog Qt makes push buttons answer Enter by themselves unless this is turned off.
      button->setAutoDefault(false);
      QObject::connect(button, &QPushButton::clicked, [this, name] { act({In::click, name}); });
      return button;
    }
    case Kind::option: {
      auto* option = new PageButton(text, parent);
      option->setCheckable(true);
      option->setAutoExclusive(false);
      option->setChecked(state().row(name).selected);
      // The clicked signal comes from a press and not from setChecked, so showing the state on the
      // button does not come back as a new input.
      QObject::connect(option, &QPushButton::clicked, [this, name] { act({In::click, name}); });
      return option;
    }
    case Kind::frame:
      return plain(parent);
    case Kind::group: {
      auto* group = new QGroupBox(text, parent);
      group->setAccessibleName(text);
      return group;
    }
    case Kind::image: {
      auto* image = new QLabel(parent);
      image->setPixmap(QPixmap(QString(":/picture/%1").arg(row.resource)));
      image->setScaledContents(true);
      return image;
    }
    case Kind::drive_list: {
      auto* list = new PlaceList(*this, row, parent);
      const std::vector<places::Place> found = places::on_this_system();
      // Item i of the list stands for root i here, so the two must be filled in step; the
      // highlight handler finds the root by the item's index alone.
      auto& roots = places_[name];
      for (const places::Place& p : found) {
        list->addItem(qstr(p.label));
        list->setItemData(list->count() - 1, qstr(p.root), Qt::ToolTipRole);
        roots.push_back(p.root);
      }
      list->setCurrentIndex(offer_drives(name, roots));
      QObject::connect(list, &QComboBox::highlighted, [this, name](int i) {
        if (i >= 0) act({In::highlight, name, places_[name][static_cast<std::size_t>(i)]});
      });
      // Picked in the open list: the list closes on it.
      QObject::connect(list, &QComboBox::activated,
                       [list] { list->maybe_choose(drives::Input::closed); });
      return list;
    }
    case Kind::folder_list: {
      auto* list = new QListWidget(parent);
      // A view does not own its delegate; the list as parent is what frees it.
      list->setItemDelegate(new Indented(list));
      list->setIconSize(QSize(16, 16));
      // Scrolled by the pixel, so that a row scrolled to shows whole at either edge.
      list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
      // Row i stands for folder_items_[name][i]. Qt reports -1 when no row is current, as after a
      // clear, and the check drops that before it is cast to an unsigned index.
      QObject::connect(list, &QListWidget::currentRowChanged, [this, name, list](int i) {
        const auto& items = folder_items_[name];
        if (list->signalsBlocked() || i < 0 || static_cast<std::size_t>(i) >= items.size()) return;
        act({In::highlight, name, items[static_cast<std::size_t>(i)]});
      });
      QObject::connect(list, &QListWidget::itemDoubleClicked, [this, name, list] {
        const auto& items = folder_items_[name];
        const int i = list->currentRow();
        if (i < 0 || static_cast<std::size_t>(i) >= items.size()) return;
        act({In::open, name, items[static_cast<std::size_t>(i)]});
      });
      // list_folder is given the row and not the list, so the list is entered under its name
      // first.
      widgets_[name] = list;
      list_folder(row, toolkit_.program_folder(), true);
      return list;
    }
    case Kind::timer:
      break;
  }
  return plain(parent);
}

// Colour and underline come from the form's state, so this can run again after either changes. It
// starts from the label's present palette and font, which keeps their other settings.
void QtForm::show_look_of(QLabel* label, const Control& row) {
  const FormState::Row& r = state().row(row.name);
  QPalette pal = label->palette();
  // The application's palette is read because the label's own WindowText is overwritten below and
  // would give back the last colour set.
  const QPalette system = QApplication::palette();
  const look::Theme theme{colorref_of(system.color(QPalette::WindowText)),
                          colorref_of(system.color(QPalette::Link))};
  // With the third argument false a fixed colour is kept as it is, and a row with the default
  // colour takes theme.text, even a link.
  const std::uint32_t wanted =
      look::text_color(r.color, (row.flags & flag::link) != 0, false, theme, theme.text);
  pal.setColor(QPalette::WindowText, color_of(wanted));
  label->setPalette(pal);
  QFont font = label->font();
  font.setUnderline(r.underline);
  label->setFont(font);
}

}  // namespace tk::qt
