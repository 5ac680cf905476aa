#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/keyboard.h"
#include "toolkit/portable_form.h"

class QLabel;
class QTimer;

namespace tk::qt {

class QtToolkit;

// The keys that work across a whole window and Qt's key of each: the one table of them, which
// the form reads one way and the test driver the other (the first row of a key is the one it
// presses). Tab held with Shift is Shift+Tab; Space belongs to the widget that has the focus.
struct WindowKey {
  keyboard::Key key;
  int qt_key;
  bool shift;  // pressed with Shift
};
inline constexpr WindowKey window_keys[] = {
    {keyboard::Key::tab, Qt::Key_Tab, false},
    {keyboard::Key::shift_tab, Qt::Key_Backtab, true},
    {keyboard::Key::up, Qt::Key_Up, false},
    {keyboard::Key::down, Qt::Key_Down, false},
    {keyboard::Key::left, Qt::Key_Left, false},
    {keyboard::Key::right, Qt::Key_Right, false},
    {keyboard::Key::escape, Qt::Key_Escape, false},
    {keyboard::Key::enter, Qt::Key_Return, false},
    {keyboard::Key::enter, Qt::Key_Enter, false},
};

// A window of the program on Qt Widgets, built from its layout: places in logical pixels (a
// twip is a fifteenth of one), which Qt scales with the screen. The form's state is the
// toolkit's own; this shows it in the widgets and passes their signals in as inputs.
class QtForm : public PortableForm {
 public:
  QtForm(QtToolkit& toolkit, const Layout& layout);
  ~QtForm() override;

  std::uintptr_t handle() const override { return reinterpret_cast<std::uintptr_t>(window()); }
  bool loaded() const override { return window_ != nullptr; }

  QWidget* window() const { return window_.data(); }
  // The control's widget, made now where its page has not shown yet; none for a timer.
  QWidget* widget(std::string_view control);
  // The row whose widget this is, or that holds it; none outside this form.
  const Control* row_of(const QObject* object) const;
  // Shows the window centred on its screen, or on owner's, with the focus on its first stop.
  void show_centred(QWidget* owner);
  // A window-wide key, by the toolkit's rules; true when the window takes it.
  bool handle_key(int qt_key, bool shift);
  // Has screen readers told the roles that Qt's own interfaces do not give; once, at the start.
  static void describe_for_screen_readers();
  // Destroys the window without a close request.
  void destroy() override;
  // An input from a widget's signal or event, its failure carried to the event loop.
  void act(const FormState::Input& input);
  // The window's close box, or the window manager's close.
  void close_asked();

 private:
  friend class PlaceList;
  void show(const Control* row, Shown what) override;
  void show_front(const Control& frame, const Control* behind) override;
  std::optional<std::string> list_folder(const Control& folder_list, std::string_view path,
                                         bool even_unlisted) override;
  std::optional<std::string> unreadable(std::string_view root) override;
  void build();
  void build_page_controls(const Control& page) override { fill(page.name); }
  // Makes parent's own controls, and those of each captioned frame among them.
  void fill(std::string_view parent);
  // The row's widget, made now, with the pages that hold it, where it was not yet.
  QWidget* widget_of(const Control& row);
  // A new widget for the row in parent, as the form's state has the row.
  QWidget* new_widget(const Control& row, QWidget* parent);
  void show_look_of(QLabel* label, const Control& row);
  QFont font_for(const Control& row) const;

  QtToolkit& toolkit_;
  QPointer<QWidget> window_;
  std::unordered_map<std::string_view, QWidget*> widgets_;  // by the layout's own names
  std::unordered_map<std::string_view, QTimer*> timers_;
  std::map<std::string_view, std::vector<std::string>> folder_items_;  // a folder list's paths
  std::map<std::string_view, std::vector<std::string>> places_;        // a place list's roots
};

}  // namespace tk::qt
