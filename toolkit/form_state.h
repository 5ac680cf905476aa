#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/keyboard.h"
#include "toolkit/layout.h"
#include "toolkit/toolkit.h"

namespace tk {

// A form's state apart from any system, row by row: each control's text, colour, enabled and
// selected state, a list's folder, highlight and drive, a timer's clock; which page of each
// stack is in front; the focus. The keyboard rules read it; the headless realisation is this
// state and the calls a test makes as the user.
class FormState {
 public:
  struct Row {
    std::string text;
    std::uint32_t color = default_color;
    bool underline = false;
    bool enabled = true;
    bool selected = false;
    bool timer_on = false;
    bool resting = false;  // on, but its last tick changed nothing, and nothing changed since
    std::int64_t next_due = 0;
    std::string folder;
    std::string highlighted;
    std::string drive;
    // Whether the timer's ticks come now.
    bool ticks() const { return timer_on && !resting; }
  };

  // Each row as its layout starts it; folder lists at the program's folder, drive lists at the
  // first drive, timers due from now.
  FormState(const Layout& layout, std::string_view program_folder, std::string_view first_drive,
            std::int64_t now);
  FormState(const FormState&) = delete;
  FormState& operator=(const FormState&) = delete;
  ~FormState();

  Row& row(std::string_view name);
  const Row& row(std::string_view name) const;

  // The page on top among parent's pages (its frames; the last of them at the start).
  std::string front(std::string_view parent) const;
  // Puts a page on top of its parent's; the one that was on top where it moved, nothing where it
  // was on top already or is no page.
  std::optional<std::string> bring_to_front(std::string_view name);

  const std::string& focus() const { return focus_; }
  void set_focus(std::string_view name) { focus_ = name; }
  // What the keyboard rules are told of the controls.
  const keyboard::Controls& controls() const;

  // What the user does to a row, as the realisation reports it once the system's part is done
  // (the folder listed, the drive read).
  struct Input {
    enum class Kind {
      click,              // a button, an option or a label clicked
      press,              // a mouse button down on a label
      release_over,       // and up over it
      release_elsewhere,  // or up elsewhere
      highlight,          // a list's entry highlighted: value
      open,               // the folder list opened value
      choose,             // the drive list took value
      tick,               // the timer's interval is up
    };
    Kind kind;
    std::string_view row;
    std::string_view value = {};
  };
  struct Raise {
    std::string_view row;  // the layout's own name, which outlives any handler
    Event event;
  };
  // Changes the state as the input means, and returns the events to raise, in order.
  std::vector<Raise> apply(const Input& input);

  // A timer switched on counts its interval from now.
  void set_timer(std::string_view timer, bool on, std::int64_t now);
  // The timer rests; or each resting timer wakes, its next tick an interval from now.
  void rest(std::string_view timer);
  void wake_resting(std::int64_t now);
  // A digest of the state, with or without the controls' looks (colour, underline), which no
  // handler can read back: two digests that differ mean the state changed. Timers' clocks and
  // rests are not in it.
  std::size_t digest(bool with_looks) const;
  // When the next timer is due; nothing while none runs.
  std::optional<std::int64_t> next_timer_due() const;
  // The timer due at now, its next tick counted on; nothing when none is.
  const Control* tick(std::int64_t now);

 private:
  class Controls;
  const Control& control(std::string_view name) const;
  const Layout& layout_;
  std::map<std::string, Row, std::less<>> rows_;
  std::map<std::string, std::vector<std::string>, std::less<>> stacks_;
  std::string focus_;
  std::unique_ptr<Controls> controls_;
};

}  // namespace tk
