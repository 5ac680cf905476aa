#include "toolkit/qt/qt_form.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <system_error>

#include "toolkit/qt/qt_controls.h"
#include "toolkit/qt/qt_toolkit.h"

namespace tk::qt {

namespace {

namespace fs = std::filesystem;
using In = FormState::Input::Kind;

}  // namespace

QtForm::QtForm(QtToolkit& toolkit, const Layout& layout)
    : PortableForm(toolkit, layout, 0), toolkit_(toolkit) {
  build();
}

QtForm::~QtForm() { destroy(); }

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
    if (state().row(name).ticks()) timer->start();
  }
  fill("");
}

// In the layout's order: a screen reader meets them in that order, and a later one lies above an
// earlier one that it overlaps, as on Windows. Each is made as the form's state has it.
void QtForm::fill(std::string_view parent) {
  QWidget* holder = widgets_.at(parent);
  for (const Control& row : layout().controls) {
    if (row.parent != parent || row.kind == Kind::timer || widgets_.contains(row.name)) continue;
    QWidget* w = new_widget(row, holder);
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

QWidget* QtForm::widget_of(const Control& row) {
  if (const auto it = widgets_.find(row.name); it != widgets_.end()) return it->second;
  build_pages_holding(row);
  return widgets_.at(row.name);
}

QWidget* QtForm::widget(std::string_view name) {
  const Control& row = control(name);
  return row.kind == Kind::timer ? nullptr : widget_of(row);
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
  build_front_pages();
  window_->show();
  window_->activateWindow();
  focus_first();
}

bool QtForm::handle_key(int qt_key, bool shift) {
  for (const WindowKey& row : window_keys) {
    if (row.qt_key != qt_key) continue;
    return key(row.key == keyboard::Key::tab && shift ? keyboard::Key::shift_tab : row.key);
  }
  return false;
}

}  // namespace tk::qt
