#include "toolkit/qt/qt_form.h"

#include <pwd.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "toolkit/drives.h"
#include "toolkit/folders.h"
#include "toolkit/look.h"
#include "toolkit/places.h"
#include "toolkit/qt/qt_text.h"
#include "toolkit/qt/qt_toolkit.h"

namespace tk::qt {

namespace {

namespace fs = std::filesystem;
using In = FormState::Input::Kind;

// A twip is a fifteenth of a logical pixel, rounded as the Windows program rounds it at 96 dpi.
int px(int twips) { return (twips * 96 + 720) / 1440; }

QColor color_of(std::uint32_t colorref) {
  return QColor(static_cast<int>(colorref & 0xFFu), static_cast<int>((colorref >> 8) & 0xFFu),
                static_cast<int>((colorref >> 16) & 0xFFu));
}

std::uint32_t colorref_of(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

}  // namespace

// A label reports the mouse going down on it and coming up, over it or elsewhere.
class Label : public QLabel {
 public:
  Label(QtForm& form, const Control& row, QWidget* parent)
      : QLabel(parent), form_(form), row_(row) {}

 protected:
  void mousePressEvent(QMouseEvent*) override {
    pressed_ = true;
    form_.act({In::press, row_.name});
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!pressed_) return;
    pressed_ = false;
    const bool over = rect().contains(e->position().toPoint());
    form_.act({over ? In::release_over : In::release_elsewhere, row_.name});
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

// The list's folders, each indented by its level.
class Indented : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    o.rect.setLeft(o.rect.left() + index.data(Qt::UserRole).toInt() * 10);
    QStyledItemDelegate::paint(p, o, index);
  }
};

// A page or a captioned frame: a plain widget that paints the window's face.
QWidget* plain(QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setAutoFillBackground(true);
  return w;
}

}  // namespace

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
    const auto it = std::find(roots.begin(), roots.end(), form_.state().row(row_.name).drive);
    const int in_use = it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
    const int shown = currentIndex();
    if (!drives::chooses(input, shown, in_use)) return;
    form_.act({In::choose, row_.name, roots[static_cast<std::size_t>(shown)]});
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
    form_.act(
        {In::highlight, row_.name, form_.places_[row_.name][static_cast<std::size_t>(index)]});
  }

  QtForm& form_;
  const Control& row_;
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

void QtForm::describe_for_screen_readers() { QAccessible::installFactory(described); }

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

 private:
  QtForm& form_;
};

QtForm::QtForm(QtToolkit& toolkit, const Layout& layout)
    : StateForm(toolkit, layout, "", 0), toolkit_(toolkit) {
  build();
  toolkit_.add_form(this);
}

QtForm::~QtForm() {
  toolkit_.remove_form(this);
  destroy();
}

void QtForm::destroy() {
  if (window_ == nullptr) return;
  for (auto& [name, timer] : timers_) timer->stop();
  QWidget* w = window_;
  window_ = nullptr;
  w->hide();
  // A handler may be running inside one of its widgets: they go once it has returned.
  w->deleteLater();
  toolkit_.unloaded();
}

void QtForm::act(const FormState::Input& in) {
  toolkit_.guarded([&] { input(in); });
}

void QtForm::close_asked() {
  toolkit_.guarded([&] { unload(); });
}

void QtForm::unload() {
  if (window_ == nullptr) return;
  if (!raise_close_request() || window_ == nullptr) return;
  destroy();
}

void QtForm::build() {
  auto* window = new FormWindow(*this);
  window_ = window;
  window->setWindowTitle(qstr(title()));
  // As the layout gives it: a title, a close box, a minimise box where the layout asks for one,
  // and never a maximise box, since the window keeps its size (a maximise request would end the
  // program under Wayland, whose compositor then wants a size the window cannot take).
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint;
  if ((layout().flags & flag::minimize_box) != 0) flags |= Qt::WindowMinimizeButtonHint;
  window->setWindowFlags(flags);
  const QSize size(px(layout().client_width), px(layout().client_height));
  window->resize(size);
  window->setMinimumSize(size);
  // Qt's own title bar under Wayland offers maximise whatever the window says, and the
  // compositor ends a program whose window then keeps its size: there the window may grow,
  // its controls staying where the layout puts them. Elsewhere the desktop offers no maximise.
  if (QGuiApplication::platformName() != "wayland") window->setMaximumSize(size);
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  widgets_[""] = window;
  // Timers have no widget and run from the start, whatever page holds them.
  for (const Control& row : layout().controls) {
    if (row.kind != Kind::timer) continue;
    auto* timer = new QTimer(window);
    timer->setInterval(row.interval_ms);
    const std::string_view name = row.name;
    QObject::connect(timer, &QTimer::timeout, [this, name] { act({In::tick, name}); });
    timers_[name] = timer;
    if (state().row(name).timer_on) timer->start();
  }
  fill("");
}

// Makes parent's controls in the layout's order: a screen reader meets them in that order, and a
// later one lies above an earlier one that it overlaps, as on Windows. A captioned frame's are
// made with it; a page's when it first shows (the load handler may put another page in front
// before the window shows), or when one of them is first asked for, so that the window opens as
// fast as a bare one. Each is made as the form's state has it.
void QtForm::fill(std::string_view parent) {
  QWidget* holder = widgets_.at(parent);
  for (const Control& row : layout().controls) {
    if (row.parent != parent || row.kind == Kind::timer || widgets_.contains(row.name)) continue;
    QWidget* w = make(row, holder);
    widgets_[row.name] = w;
    w->setGeometry(px(row.left), px(row.top), std::max(px(row.width), 1),
                   std::max(px(row.height), 1));
    w->setFont(font_for(row));
    w->setEnabled(state().row(row.name).enabled);
    w->setFocusPolicy(keyboard::takes_focus(row) ? Qt::StrongFocus : Qt::NoFocus);
    // The names every realisation gives a screen reader, where the control's text names nothing.
    if (const look::Accessible a = look::accessible(row); !a.name.empty()) {
      w->setAccessibleName(qstr(a.name));
    }
    w->setVisible(row.kind != Kind::frame || state().front(row.parent) == row.name);
    if (row.kind == Kind::group) fill(row.name);
  }
}

QWidget* QtForm::made(const Control& row) {
  if (const auto it = widgets_.find(row.name); it != widgets_.end()) return it->second;
  // The pages that hold it are filled from the outermost in.
  std::vector<std::string_view> chain;
  for (const Control* c = &row; !c->parent.empty(); c = &control(c->parent)) {
    chain.push_back(c->parent);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!widgets_.contains(*it)) made(control(*it));
    fill(*it);
  }
  if (chain.empty()) fill("");
  return widgets_.at(row.name);
}

QFont QtForm::font_for(const Control& row) const {
  QFont font(toolkit_.face());
  // In logical pixels, as the places are, so that text and boxes scale together.
  font.setPixelSize(std::max(1, (row.font_cpt * 96 + 3600) / 7200));
  font.setBold((row.flags & flag::bold) != 0);
  font.setUnderline(state().row(row.name).underline);
  return font;
}

QWidget* QtForm::make(const Control& row, QWidget* parent) {
  const std::string_view name = row.name;
  const QString text = qstr(state().row(name).text);
  switch (row.kind) {
    case Kind::label: {
      auto* label = (row.flags & flag::link) != 0 ? new LinkLabel(*this, row, parent)
                                                  : new Label(*this, row, parent);
      label->setText(text);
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
      box->setCursorPosition(0);
      return box;
    }
    case Kind::button: {
      auto* button = new QPushButton(text, parent);
      button->setAutoDefault(false);
      QObject::connect(button, &QPushButton::clicked, [this, name] { act({In::click, name}); });
      return button;
    }
    case Kind::option: {
      auto* option = new PageButton(text, parent);
      option->setCheckable(true);
      option->setAutoExclusive(false);
      option->setChecked(state().row(name).selected);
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
      // The account's own name and home, not the environment's, which may lack them.
      const passwd* account = ::getpwuid(::geteuid());
      const std::string user = account != nullptr ? account->pw_name : "";
      const char* env_home = std::getenv("HOME");
      const std::string home = env_home != nullptr && *env_home != '\0' ? env_home
                               : account != nullptr                     ? account->pw_dir
                                                                        : "/";
      // Where systems mount removable media: udisks under /run/media/<user> (the Deck's card)
      // or /media/<user> (Debian, Ubuntu), and the card's place on older SteamOS.
      std::vector<std::string> media;
      std::error_code ec;
      if (!user.empty()) {
        for (const fs::path& where : {fs::path("/run/media") / user, fs::path("/media") / user}) {
          for (const auto& e : fs::directory_iterator(where, ec)) {
            if (e.is_directory(ec)) media.push_back(e.path().string());
          }
        }
      }
      std::sort(media.begin(), media.end());
      if (fs::is_directory("/run/media/mmcblk0p1", ec)) media.push_back("/run/media/mmcblk0p1");
      // The label of the file system of a UUID, from the names the system gives its devices.
      const places::LabelOf labels = [](const std::string& uuid) -> std::optional<std::string> {
        std::error_code error;
        const fs::path device = fs::canonical(fs::path("/dev/disk/by-uuid") / uuid, error);
        if (error) return std::nullopt;
        for (const auto& e : fs::directory_iterator("/dev/disk/by-label", error)) {
          std::error_code e2;
          if (fs::canonical(e.path(), e2) != device || e2) continue;
          return places::unescaped(e.path().filename().string());
        }
        return std::nullopt;
      };
      const std::vector<places::Place> found = places::on_linux(
          home, media,
          [](const std::string& path) {
            std::error_code error;
            const fs::path real = fs::canonical(path, error);
            if (error || !fs::is_directory(real, error)) return std::optional<std::string>();
            return std::optional<std::string>(real.string());
          },
          labels,
          [](const std::string& path) {
            std::vector<std::string> names;
            std::error_code error;
            for (fs::directory_iterator it(path, error), end; !error && it != end;
                 it.increment(error)) {
              std::error_code kind;
              if (it->is_directory(kind)) names.push_back(it->path().filename().string());
            }
            std::sort(names.begin(), names.end());
            return names;
          });
      auto& roots = places_[name];
      for (const places::Place& p : found) {
        list->addItem(qstr(p.label));
        list->setItemData(list->count() - 1, qstr(p.root), Qt::ToolTipRole);
        roots.push_back(p.root);
      }
      const int first = places::initial(found, toolkit_.program_folder());
      if (first >= 0) own_state().row(name).drive = roots[static_cast<std::size_t>(first)];
      list->setCurrentIndex(first);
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
      list->setItemDelegate(new Indented(list));
      list->setIconSize(QSize(16, 16));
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
      widgets_[name] = list;
      list_folder(row, toolkit_.program_folder(), true);
      return list;
    }
    case Kind::timer:
      break;
  }
  return plain(parent);
}

QWidget* QtForm::widget(std::string_view name) {
  const Control& row = control(name);
  return row.kind == Kind::timer ? nullptr : made(row);
}

const Control* QtForm::row_of(const QObject* object) const {
  if (window_ == nullptr) return nullptr;
  for (const QObject* o = object; o != nullptr; o = o->parent()) {
    for (const auto& [name, w] : widgets_) {
      if (w == o && !name.empty()) return &control(name);
    }
    if (o == window_) return nullptr;
  }
  return nullptr;
}

void QtForm::show_look_of(QLabel* label, const Control& row) {
  const FormState::Row& r = state().row(row.name);
  QPalette pal = label->palette();
  const QPalette system = QApplication::palette();
  const look::Theme theme{colorref_of(system.color(QPalette::WindowText)),
                          colorref_of(system.color(QPalette::Link))};
  const std::uint32_t wanted =
      look::text_color(r.color, (row.flags & flag::link) != 0, false, theme, theme.text);
  pal.setColor(QPalette::WindowText, color_of(wanted));
  label->setPalette(pal);
  QFont font = label->font();
  font.setUnderline(r.underline);
  label->setFont(font);
}

void QtForm::show(const Control* row, Shown what) {
  if (window_ == nullptr) return;
  if (row == nullptr) {
    window_->setWindowTitle(qstr(title()));
    return;
  }
  // A control not made yet is made as the state has it; only the focus needs it now.
  const auto found = widgets_.find(row->name);
  if (found == widgets_.end() && what != Shown::focus) return;
  QWidget* w = what == Shown::focus ? made(*row) : found->second;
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
      if (QTimer* timer = timers_.at(row->name); r.timer_on != timer->isActive()) {
        if (r.timer_on) {
          timer->start();
        } else {
          timer->stop();
        }
      }
      break;
    case Shown::focus:
      // Shown as the Windows program shows it, however it came there: Qt's styles draw the focus
      // only in a window that the keyboard moved it in.
      w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
      w->setFocus(Qt::TabFocusReason);
      break;
    case Shown::drive: {
      const auto& roots = places_[row->name];
      const auto it = std::find(roots.begin(), roots.end(), r.drive);
      static_cast<QComboBox*>(w)->setCurrentIndex(
          it == roots.end() ? -1 : static_cast<int>(it - roots.begin()));
      break;
    }
  }
}

void QtForm::show_front(const Control& frame, const Control* behind) {
  if (window_ == nullptr) return;
  QWidget* w = made(frame);
  fill(frame.name);
  // Shown where it was made, before the page buttons, as the toolkit orders a screen reader's
  // reading; only one page shows at a time, so none needs to lie above another.
  w->show();
  if (behind != nullptr) made(*behind)->hide();
}

std::optional<std::string> QtForm::list_folder(const Control& row, std::string_view path,
                                               bool even_unlisted) {
  std::error_code ec;
  std::vector<std::string> names;
  // Every subfolder, dot-folders too: that is where Steam keeps its libraries.
  for (fs::directory_iterator it(fs::path(std::string(path)), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code kind;
    if (it->is_directory(kind)) names.push_back(it->path().filename().string());
  }
  std::optional<std::string> reason;
  if (ec) {
    reason = ec.message();
    if (!even_unlisted) return reason;
    names.clear();
  }
  folders::sort_for_listing(names);
  auto* list = static_cast<QListWidget*>(made(row));
  auto& items = folder_items_[row.name];
  items = folders::chain(path);
  const int current = static_cast<int>(items.size()) - 1;
  const QIcon open = list->style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = list->style()->standardIcon(QStyle::SP_DirIcon);
  list->blockSignals(true);
  list->clear();
  for (int i = 0; i <= current; ++i) {
    auto* item =
        new QListWidgetItem(open, qstr(folders::label(items[static_cast<std::size_t>(i)])));
    item->setData(Qt::UserRole, i);
    list->addItem(item);
  }
  for (const std::string& name : names) {
    items.push_back(folders::child(path, name));
    auto* item = new QListWidgetItem(closed, qstr(name));
    item->setData(Qt::UserRole, current + 1);
    list->addItem(item);
  }
  list->setCurrentRow(current);
  list->blockSignals(false);
  return reason;
}

std::optional<std::string> QtForm::unreadable(std::string_view root) {
  std::error_code ec;
  fs::directory_iterator it(fs::path(std::string(root)), ec);
  if (!ec) return std::nullopt;
  return ec.message();
}

void QtForm::show_centred(QWidget* owner) {
  if (owner != nullptr) {
    // A dialog of the window it opens over, as on Windows: it stays above that window, the
    // desktop (and the Deck's Game Mode) keeps the two together, and it has no boxes but close.
    window_->setWindowFlags((window_->windowFlags() & ~Qt::Window & ~Qt::WindowMinimizeButtonHint) |
                            Qt::Dialog);
    window_->winId();
    window_->windowHandle()->setTransientParent(owner->windowHandle());
  }
  QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect work = screen->availableGeometry();
    const auto [x, y] =
        look::centred({work.left(), work.top(), work.right() + 1, work.bottom() + 1},
                      window_->frameGeometry().width(), window_->frameGeometry().height());
    window_->move(x, y);
  }
  for (const Control& row : layout().controls) {
    if (row.kind == Kind::frame && state().front(row.parent) == row.name) {
      made(row);
      fill(row.name);
    }
  }
  window_->show();
  window_->activateWindow();
  focus_first();
}

bool QtForm::handle_key(int qt_key, bool shift) {
  using keyboard::Key;
  std::optional<Key> k;
  switch (qt_key) {
    case Qt::Key_Tab:
      k = shift ? Key::shift_tab : Key::tab;
      break;
    case Qt::Key_Backtab:
      k = Key::shift_tab;
      break;
    case Qt::Key_Up:
      k = Key::up;
      break;
    case Qt::Key_Down:
      k = Key::down;
      break;
    case Qt::Key_Left:
      k = Key::left;
      break;
    case Qt::Key_Right:
      k = Key::right;
      break;
    case Qt::Key_Escape:
      k = Key::escape;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      k = Key::enter;
      break;
    default:
      return false;
  }
  return key(*k);
}

}  // namespace tk::qt

#include "qt_form.moc"
