// The conformance suite's driver for the headless toolkit: it reads what the core showed, not
// its state, and plays the system's part of a drive list (the arrow keys move its highlight).
#include <algorithm>
#include <cstdlib>

#include "toolkit/conformance/driver.h"
#include "toolkit/folders.h"
#include "toolkit/headless/headless.h"
#include "toolkit/look.h"
#include "words/words.h"

namespace tk::conformance {
namespace {

class HeadlessDriver : public Driver {
 public:
  HeadlessDriver() {
    toolkit_.set_drives({{"C:\\", true}, {"D:\\", true}, {"E:\\", true}});
    // As the system of the run says: the headless toolkit has none of its own.
    toolkit_.set_ui_languages(words::environment_preferences());
  }

  Form& open(const Layout& layout) override {
    form_ = toolkit_.create(layout);
    toolkit_.show(*form_);
    return *form_;
  }
  void open_modal(const Layout& layout, const std::function<void(Form&)>& while_up) override {
    const std::unique_ptr<Form> dialog = toolkit_.create(layout);
    toolkit_.on_modal(layout.name, [&](headless::HeadlessForm& f) { while_up(f); });
    toolkit_.show_modal(*dialog);
  }
  void run(const std::function<void()>& first) override {
    toolkit_.post(first);
    try {
      toolkit_.run(*form_);
    } catch (const headless::ProgramEnded&) {
      // At once, as the systems end it.
      std::exit(0);
    }
  }
  // The desktop's close reaches a window behind a dialog too, where its close box does not.
  void close_window(Form& f) override { f.unload(); }
  void click(std::string_view control) override { form().click(control); }
  // The system's part: the entry clicked takes the focus and the highlight; a double-click
  // opens it.
  void click_entry(std::string_view list, std::string_view entry) override {
    form().highlight_folder(list, path_of(list, entry));
    form().focus_moved(&control(list));
    system_focus_ = std::string(list);
    core_focus_ = form().shown_focus();
  }
  void double_click_entry(std::string_view list, std::string_view entry) override {
    click_entry(list, entry);
    form().open_folder(list, path_of(list, entry));
  }
  void key(keyboard::Key key) override {
    const std::string focus = focused();
    const Control* row = focus.empty() ? nullptr : &control(focus);
    if (row != nullptr && row->kind == Kind::drive_list &&
        (key == keyboard::Key::up || key == keyboard::Key::down)) {
      const auto& drives = toolkit_.drives();
      const std::string& at = current(row->name);
      auto it = std::find_if(drives.begin(), drives.end(),
                             [&](const headless::Drive& d) { return d.root == at; });
      if (it == drives.end()) return;
      if (key == keyboard::Key::up && it != drives.begin()) --it;
      if (key == keyboard::Key::down && it + 1 != drives.end()) ++it;
      form().highlight_drive(row->name, it->root);
      return;
    }
    form().press_key(key);
  }
  void settle() override {}

  // Where the system put the focus last, until the core shows it elsewhere.
  std::string focused() override {
    const std::string& shown = form().shown_focus();
    return !system_focus_.empty() && shown == core_focus_ ? system_focus_ : shown;
  }
  bool showing(std::string_view name) override {
    for (const Control* c = &control(name); !c->parent.empty(); c = &control(c->parent)) {
      const Control& holder = control(c->parent);
      if (holder.kind == Kind::frame && form().shown_front(holder.parent) != holder.name) {
        return false;
      }
    }
    return true;
  }
  bool shows_selected(std::string_view option) override { return form().shown_selected(option); }
  std::vector<std::string> entries(std::string_view list) override {
    if (control(list).kind == Kind::folder_list) return form().shown_entries(list);
    std::vector<std::string> roots;
    for (const headless::Drive& d : toolkit_.drives()) roots.push_back(d.root);
    return roots;
  }
  std::string current_entry(std::string_view list) override {
    if (control(list).kind != Kind::folder_list) return current(list);
    // The entry highlighted, else the folder itself.
    const FormState::Row& r = form().state().row(list);
    const std::string& at = r.highlighted.empty() ? r.folder : r.highlighted;
    const auto& paths = form().shown_paths(list);
    const auto it = std::find(paths.begin(), paths.end(), at);
    return it == paths.end() ? std::string() : form().shown_entries(list)[it - paths.begin()];
  }
  std::vector<std::string> ui_languages() override { return toolkit_.ui_languages(); }
  std::string accessible_name(std::string_view name) override {
    const Control& row = control(name);
    const look::Accessible a = look::accessible(row);
    // The system's own name is the control's text, as the form shows it.
    return a.name.empty() ? form().text(name) : a.name;
  }
  std::string folder_with(const std::vector<std::string>& subfolders) override {
    const std::string path = "C:\\Conformance\\" + std::to_string(++folders_);
    toolkit_.set_subfolders(path, subfolders);
    return path;
  }

 private:
  headless::HeadlessForm& form() { return static_cast<headless::HeadlessForm&>(*form_); }
  const Control& control(std::string_view name) {
    const auto& rows = form().layout().controls;
    return *std::find_if(rows.begin(), rows.end(),
                         [&](const Control& c) { return c.name == name; });
  }
  std::string path_of(std::string_view list, std::string_view entry) {
    const auto& entries = form().shown_entries(list);
    const auto it = std::find(entries.begin(), entries.end(), entry);
    return it == entries.end() ? std::string() : form().shown_paths(list)[it - entries.begin()];
  }
  // The drive the list shows: the one highlighted, else the one in use.
  std::string current(std::string_view list) {
    const std::string& highlighted = form().state().row(list).highlighted;
    return highlighted.empty() ? form().shown_drive(list) : highlighted;
  }

  headless::HeadlessToolkit toolkit_;
  std::unique_ptr<Form> form_;
  int folders_ = 0;
  // The focus a click gave, which the system shows without the core's help, and what the core
  // showed then.
  std::string system_focus_;
  std::string core_focus_;
};

}  // namespace

std::unique_ptr<Driver> make_driver() { return std::make_unique<HeadlessDriver>(); }

}  // namespace tk::conformance
