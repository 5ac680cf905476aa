// Random sessions of a restless player over the whole program on the headless toolkit: clicks,
// keys, page switches, Manual and Auto, folder picks, drive changes, box answers and files that
// fail now and then. After every step, what a player relies on must still hold. A failure gives
// its seed and the shortest list of steps that still fails.
//
// VQ_SESSIONS sets how many sessions are played (default 2000), VQ_SEED the first seed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "folder_dialog/direction_load.h"
#include "main_window/main_layout.h"
#include "main_window/main_window.h"
#include "tests/game_folder.h"
#include "tests/line_reference.h"
#include "toolkit/headless/headless.h"
#include "words/words.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using tk::headless::Box;
using tk::headless::HeadlessForm;
using tk::headless::HeadlessToolkit;
using tk::headless::Key;
using tk::headless::ProgramEnded;

// The index in this list is used all through Session: stock(), files_ and the arrays in check()
// follow the same order, so a change here must be made in each of them.
constexpr const char* file_names[] = {"vehicles.ide", "handling.cfg", "carcols.dat", "carmods.dat"};
// Each page button with the frame that must be in front while it is selected and the poll runs.
constexpr std::pair<const char*, const char*> pages[] = {
    {"button_home", "frame_home"}, {"button_data", "frame_data"}, {"button_about", "frame_about"}};
constexpr const char* page_buttons[] = {"button_data", "button_home", "button_about"};
// What a player clicks in the main window, Exit apart.
constexpr const char* clickables[] = {
    "button_data",        "button_home",       "button_about",
    "button_install_veh", "button_reset_veh",  "button_install_han",
    "button_reset_han",   "button_install_cc", "button_reset_cc",
    "button_install_cm",  "button_reset_cm",   "but_manual",
    "but_auto",           "but_copy_veh",      "but_copy_han",
    "but_copy_cc",        "but_copy_cm",       "Label8"};
// Each key with the name that the log gives it.
constexpr std::pair<Key, const char*> keys[] = {
    {Key::tab, "Tab"},     {Key::shift_tab, "Shift+Tab"}, {Key::up, "Up"},
    {Key::down, "Down"},   {Key::left, "Left"},           {Key::right, "Right"},
    {Key::enter, "Enter"}, {Key::space, "Space"},         {Key::escape, "Esc"}};

// A check that no longer holds.
struct Broken {
  // The sentence that play() returns as its result. Broken has no std::exception base, so play()
  // catches it by a handler of its own.
  std::string what;
};

// The session's decisions, drawn in turn; once they are used up, every decision is the quiet one,
// so that a shortened list still plays to an end.
class Choices {
 public:
  // Keeps a reference and no copy, so the list must outlive the Choices and the Session that holds
  // it.
  explicit Choices(const std::vector<std::uint32_t>& values) : values_(values) {}
  bool more() const { return at_ < values_.size(); }
  // Takes one value and reduces it to 0 to n - 1, so n must not be 0. Once the list is used up it
  // returns quiet and at_ stays where it is.
  std::uint32_t next(std::uint32_t n, std::uint32_t quiet = 0) {
    return more() ? values_[at_++] % n : quiet;
  }
  std::size_t at() const { return at_; }

 private:
  const std::vector<std::uint32_t>& values_;
  std::size_t at_ = 0;
};

// Sums over all sessions of a run. The replays that shorten a failure count into a Tally of their
// own, so they do not blur the figures printed at the end.
struct Tally {
  long sessions = 0, steps = 0, rewrites = 0, errors = 0, cautions = 0, exits = 0;
};

// One file of the game's as the session last saw it: its bytes, or nothing where it is no file.
using FileState = std::optional<std::string>;

// One game folder, one headless toolkit and one program on top of them, driven by a list of
// numbers. play() alternates step(), which acts, with check(), which compares the program and the
// files with what was seen before. The boxes and the folder dialog call back into answer() and
// in_dialog(), which draw from the same list, so the list alone decides what the player does.
class Session {
 public:
  explicit Session(const std::vector<std::uint32_t>& values, Tally& tally)
      : choices_(values), tally_(tally), module_(ui_) {
    module_.load_profile();
    // Each file has a line before and after the one to be replaced, so a rewrite that harms its
    // neighbours shows up.
    for (int i = 0; i < 4; ++i) game_.write(file_names[i], "; head\r\n" + stock(i) + "tail\r\n");
    ui_.set_program_folder(game_.game_path());
    ui_.set_drives({{"C:\\", true}, {"A:\\", false}});
    // This callback and the next hold this, so the session must stay at its address; GameFolder's
    // deleted copying keeps a Session from being copied or moved.
    ui_.answer_with([this](const Box& box) { return answer(box); });
    module_.set_ask_game_folder([this] {
      ui_.on_modal(direction_load_layout.name, [this](HeadlessForm& d) { in_dialog(d); });
      return DirectionLoad(ui_).show_modal();
    });
  }

  // Plays until the choices are used up or the program ends; what broke, if anything did.
  std::optional<std::string> play() {
    // The window lives inside this block, so it is gone by the time a handler turns an exception
    // into the result.
    try {
      MainWindow window(ui_, module_);
      window.show();
      main_ = &static_cast<HeadlessForm&>(window.form());
      // Must come before the first check(): files_ starts out empty, and files found where none
      // was recorded would count as broken.
      snapshot();
      check();
      while (choices_.more()) {
        // Permission to end lasts for one step only; step() or answer() must give it anew.
        ending_allowed_ = false;
        // Noted before the step draws anything, so the numbers from here to the next start belong
        // to this step, with those its boxes and dialogs draw. shrunk() cuts at these places.
        step_starts_.push_back(choices_.at());
        try {
          step();
        } catch (const ProgramEnded&) {
          // Each action is logged before it is done, so the last entry names the one that ended
          // the program.
          if (!ending_allowed_) return "the program ended on: " + log_.back();
          ++tally_.exits;
          return std::nullopt;
        }
        ++tally_.steps;
        check();
      }
    } catch (const Broken& broken) {
      return broken.what;
    } catch (const std::exception& e) {
      return std::string("an exception reached the loop: ") + e.what();
    }
    return std::nullopt;
  }

  const std::vector<std::string>& log() const { return log_; }
  // Where each step's decisions begin, for leaving whole steps out.
  const std::vector<std::size_t>& step_starts() const { return step_starts_; }

 private:
  std::string stock(int i) const {
    const std::string* lines[] = {&module_.veh_reset, &module_.han_reset, &module_.cc_reset,
                                  &module_.cm_reset};
    return *lines[i] + "\r\n";
  }

  void step() {
    HeadlessForm& f = *main_;
    // Out of 100: 43 clicks, 1 click on Exit, 22 keys, 1 close box, 7 presses or releases of
    // Label8, 10 waits, 12 file faults and 4 clipboard changes. Ways out are rare so that most
    // sessions run long.
    const std::uint32_t what = choices_.next(100);
    if (what < 43) {
      const char* name = clickables[choices_.next(std::size(clickables))];
      log_.push_back(std::string("click ") + name);
      f.click(name);
    } else if (what < 44) {
      log_.push_back("click button_exit");
      // Set before the click, because the click may not return: the end of the program comes as an
      // exception.
      ending_allowed_ = true;
      f.click("button_exit");
    } else if (what < 66) {
      const auto& [key, name] = keys[choices_.next(std::size(keys))];
      log_.push_back(std::string("key ") + name + " on " + f.state().focus());
      // Read before the key is pressed, as the key itself may move the focus. Other keys may end
      // the program only through an OK to the exit question.
      ending_allowed_ =
          f.state().focus() == "button_exit" && (key == Key::enter || key == Key::space);
      f.press_key(key);
    } else if (what < 67) {
      log_.push_back("close box");
      ending_allowed_ = true;
      f.close_box();
    } else if (what < 74) {
      // Press and release are separate steps, so other steps may fall between them, and a release
      // may come without a press.
      const bool down = choices_.next(2) == 0;
      log_.push_back(down ? "press Label8" : "release Label8");
      down ? f.press("Label8") : f.release("Label8");
    } else if (what < 84) {
      const int ms = static_cast<int>(choices_.next(1000));
      log_.push_back("wait " + std::to_string(ms) + " ms");
      ui_.advance(ms);
    } else if (what < 96) {
      fault(choices_.next(4), choices_.next(4));
      // Makes the outside change the new starting point; without it check() would blame the
      // program for it.
      snapshot();
    } else {
      const bool held = choices_.next(2) == 0;
      log_.push_back(held ? "another program holds the clipboard" : "the clipboard is free");
      ui_.hold_clipboard(held);
    }
  }

  // Something outside the program happens to a data file, or is undone.
  void fault(std::uint32_t file, std::uint32_t kind) {
    const fs::path path = game_.file(file_names[file]);
    // A fault may find nothing to act on, such as a file already removed. The error is dropped
    // instead of thrown, and the snapshot that follows records whatever is there.
    std::error_code ignored;
    const auto put_back = [&] {
      // Clears whatever lies there first, since the folder made by kind 2 would stand in the way
      // of the file.
      fs::remove_all(path, ignored);
      game_.write(file_names[file], "; head\r\n" + stock(static_cast<int>(file)) + "tail\r\n");
    };
    switch (kind) {
      case 0:
        log_.push_back(std::string("make ") + file_names[file] + " read-only");
        fs::permissions(path,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ignored);
        break;
      case 1:
        log_.push_back(std::string("remove ") + file_names[file]);
        fs::remove_all(path, ignored);
        break;
      case 2:
        log_.push_back(std::string("put a folder in place of ") + file_names[file]);
        fs::remove_all(path, ignored);
        fs::create_directory(path, ignored);
        break;
      default:
        log_.push_back(std::string("put back the game's own ") + file_names[file]);
        put_back();
        break;
    }
  }

  // The player in the folder dialog: a few actions, then out by the close box if still there.
  void in_dialog(HeadlessForm& d) {
    log_.push_back("  the folder dialog shows");
    const fs::path game(testing::from_utf8(game_.game_path()));
    const std::string folders[] = {game_.game_path(), testing::utf8(game / "data"),
                                   testing::utf8(game.parent_path()), "C:\\"};
    // At most seven actions, fewer if one of them closes the dialog. With the choices used up the
    // count is 0, so the dialog is closed at once and a shortened list cannot hang here.
    for (std::uint32_t n = choices_.next(8); n > 0 && d.loaded(); --n) {
      const std::uint32_t what = choices_.next(10);
      if (what < 3) {
        // Half the time the game's own folder, as most players manage.
        const std::uint32_t pick = choices_.next(2 * std::size(folders));
        const std::string& folder = folders[pick < std::size(folders) ? pick : 0];
        log_.push_back("  open " + folder);
        d.open_folder("Dir1", folder);
      } else if (what < 4) {
        const std::string& folder = folders[choices_.next(std::size(folders))];
        log_.push_back("  highlight " + folder);
        d.highlight_folder("Dir1", folder);
      } else if (what < 5) {
        const char* root = choices_.next(2) == 0 ? "C:\\" : "A:\\";
        log_.push_back(std::string("  pick drive ") + root);
        d.pick_drive("Drive1", root);
      } else if (what < 7) {
        log_.push_back("  click Confirm");
        d.click("Command1");
      } else if (what < 9) {
        const auto& [key, name] = keys[choices_.next(std::size(keys))];
        log_.push_back(std::string("  key ") + name + " on " + d.state().focus());
        d.press_key(key);
      } else {
        log_.push_back("  close box");
        d.close_box();
      }
      // Tested after each action, as check() sees only the main window, and only while the dialog
      // is still loaded.
      if (d.loaded() && !d.reachable(d.state().focus())) {
        throw Broken{"the dialog's focus is on " + d.state().focus() + ", which cannot be reached"};
      }
    }
    if (d.loaded()) {
      log_.push_back("  close box");
      d.close_box();
    }
  }

  tk::Answer answer(const Box& box) {
    if (box.title == words::text("Done!")) ++tally_.rewrites;
    if (box.title == words::text("Error")) ++tally_.errors;
    if (box.title == words::text("Caution")) ++tally_.cautions;
    // Other boxes are answered without drawing a number, so they do not shift the decisions that
    // follow.
    if (box.title != words::text("Wait...")) return tk::Answer::ok;
    // The quiet value is 1, which means Cancel, so a session whose choices have run out does not
    // leave the program by itself.
    const tk::Answer code = choices_.next(2, 1) == 0 ? tk::Answer::ok : tk::Answer::cancel;
    log_.push_back(code == tk::Answer::ok ? "  answer OK to the exit question"
                                          : "  answer Cancel to the exit question");
    // Keeps a permission the step already gave: Cancel here does not take it back.
    ending_allowed_ = ending_allowed_ || code == tk::Answer::ok;
    return code;
  }

  FileState state_of(int i) const {
    const fs::path path = game_.file(file_names[i]);
    // A missing file and a folder in its place both count as no file.
    if (!fs::is_regular_file(path)) return std::nullopt;
    return game_.read(file_names[i]);
  }

  void snapshot() {
    for (int i = 0; i < 4; ++i) files_[i] = state_of(i);
  }

  void check() {
    HeadlessForm& f = *main_;
    // The poll has had a tick.
    ui_.advance(10);
    // Exactly one page button must be selected, whichever frame is in front.
    int selected = 0;
    for (const auto& [button, frame] : pages) {
      if (!f.selected(button)) continue;
      ++selected;
      // Compared only while the poll runs: in Manual it is off and frame_data_man, which belongs
      // to no page button, is in front.
      if (f.timer_enabled("Timer2") && f.state().front("") != frame) {
        throw Broken{std::string("the poll runs with ") + button + " selected, but " +
                     f.state().front("") + " is in front"};
      }
    }
    if (selected != 1) throw Broken{std::to_string(selected) + " page buttons are selected"};
    const bool manual = f.state().front("") == "frame_data_man";
    for (const char* button : page_buttons) {
      // In Manual the page buttons must be disabled, otherwise enabled, so equality with manual is
      // the wrong state in both cases. The poll's test below works the same way.
      if (f.enabled(button) == manual) {
        throw Broken{std::string(button) + (manual ? " is enabled" : " is disabled") + " while " +
                     f.state().front("") + " is in front"};
      }
    }
    if (f.timer_enabled("Timer2") == manual) {
      throw Broken{std::string("the poll is ") + (manual ? "on" : "off") + " while " +
                   f.state().front("") + " is in front"};
    }
    if (!f.reachable(f.state().focus())) {
      throw Broken{"the focus is on '" + f.state().focus() + "', which cannot be reached"};
    }
    const std::string* install[] = {&module_.veh_line, &module_.han_line, &module_.cc_line,
                                    &module_.cm_line};
    const std::string* reset[] = {&module_.veh_reset, &module_.han_reset, &module_.cc_reset,
                                  &module_.cm_reset};
    // What the line to be replaced begins with, in the order of file_names; the models' keys are
    // read afresh from module_ at every check.
    const std::string file_keys[] = {module_.model_id, "STALLION", module_.model_name,
                                     module_.model_name};
    for (int i = 0; i < 4; ++i) {
      const FileState now = state_of(i);
      // An unchanged file always passes, which covers a rewrite that was refused or failed.
      if (now == files_[i]) continue;
      // A change must be a full rewrite of the bytes last seen, with either the install or the
      // reset line. Both states must exist, so a file that appears or vanishes without a fault
      // fails too.
      const bool rewritten =
          now && files_[i] &&
          (*now == testing::reference_rewrite(*files_[i], file_keys[i], *install[i]) ||
           *now == testing::reference_rewrite(*files_[i], file_keys[i], *reset[i]));
      if (!rewritten) {
        throw Broken{std::string(file_names[i]) +
                     " holds neither its bytes from before nor a "
                     "rewrite of them"};
      }
      // The next step is measured from the rewritten bytes.
      files_[i] = now;
    }
    for (const auto& entry : fs::directory_iterator(game_.data())) {
      if (entry.path().filename().string().find("~vq") != std::string::npos) {
        throw Broken{"a temporary file is left: " + entry.path().filename().string()};
      }
    }
  }

  Choices choices_;
  Tally& tally_;
  testing::GameFolder game_;
  // Declared before module_, which is built from it: members are made in the order of declaration
  // and destroyed in reverse.
  HeadlessToolkit ui_;
  Module1 module_;
  // Points into the window that is local to play(), so it is valid only while play() runs.
  HeadlessForm* main_ = nullptr;
  FileState files_[4];
  std::vector<std::string> log_;
  std::vector<std::size_t> step_starts_;
  bool ending_allowed_ = false;
};

std::vector<std::uint32_t> choices_for(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  // Gives 20 to 219 numbers. The generator's sequence is fixed by the standard, so a seed gives
  // the same list again, and as each step draws at least one number, the length also bounds the
  // steps.
  std::vector<std::uint32_t> values(20 + random() % 200);
  for (std::uint32_t& v : values) v = static_cast<std::uint32_t>(random());
  return values;
}

// Whether the session fails, and where its steps begin.
bool fails(const std::vector<std::uint32_t>& values, std::vector<std::size_t>* step_starts) {
  Tally ignored;
  Session session(values, ignored);
  const bool failed = session.play().has_value();
  if (step_starts != nullptr) *step_starts = session.step_starts();
  return failed;
}

// The shortest list found by leaving out runs of whole steps, longest runs first, while the
// session still fails: a step left out leaves the meaning of the others as it was.
std::vector<std::uint32_t> shrunk(std::vector<std::uint32_t> values) {
  std::vector<std::size_t> starts;
  fails(values, &starts);
  // Eight steps are tried in runs of 4, 2 and 1; halving 1 gives 0, which ends the loop. The lower
  // bound of 1 lets a single step be tried too.
  for (std::size_t run = std::max<std::size_t>(starts.size() / 2, 1); run >= 1; run /= 2) {
    for (std::size_t step = 0; step + run <= starts.size();) {
      const std::size_t from = starts[step];
      // The last run has no start after it and ends with the list. With starts 0, 3, 5 and seven
      // numbers, step 1 alone covers numbers 3 and 4, and step 2 covers 5 and 6.
      const std::size_t to = step + run < starts.size() ? starts[step + run] : values.size();
      std::vector<std::uint32_t> shorter = values;
      shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(from),
                    shorter.begin() + static_cast<std::ptrdiff_t>(to));
      std::vector<std::size_t> shorter_starts;
      if (fails(shorter, &shorter_starts)) {
        values = std::move(shorter);
        // The starts come from the shorter run, since it may have stopped at another step. step
        // stays as it is, because the steps after the cut have moved into its place.
        starts = std::move(shorter_starts);
      } else {
        ++step;
      }
    }
  }
  return values;
}

// An unset or empty variable gives the fallback.
std::uint64_t setting(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

TEST(RandomSessions, WhatAPlayerReliesOnHoldsAfterEveryStep) {
  const std::uint64_t sessions = setting("VQ_SESSIONS", 2000);
  const std::uint64_t first_seed = setting("VQ_SEED", 1);
  const auto start = std::chrono::steady_clock::now();
  Tally tally;
  for (std::uint64_t seed = first_seed; seed < first_seed + sessions; ++seed) {
    const std::vector<std::uint32_t> values = choices_for(seed);
    Session session(values, tally);
    ++tally.sessions;
    if (const auto broken = session.play()) {
      const std::vector<std::uint32_t> shortest = shrunk(values);
      Tally ignored;
      Session replay(shortest, ignored);
      // Shrinking asks only whether a session fails, not how, so the shortest list may break
      // another check than the first run did. The reason is therefore taken from the replay whose
      // steps are shown.
      const std::string why = replay.play().value_or(*broken);
      std::string steps;
      for (const std::string& s : replay.log()) steps += "\n  " + s;
      // FAIL leaves the test, so only the first failing seed is shortened and reported.
      FAIL() << "session " << seed << " (VQ_SEED=" << seed << " VQ_SESSIONS=1): " << why
             << "\nthe shortest list of steps that still fails:" << steps;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Reached only when all sessions held. The seeds are cast because std::uint64_t is not the same
  // type on every platform, while %llu needs unsigned long long.
  std::printf(
      "played %ld random sessions (seeds %llu to %llu) in %.1f s: %ld steps, %ld rewrites, %ld "
      "error boxes, %ld cautions, %ld ended by the player\n",
      tally.sessions, static_cast<unsigned long long>(first_seed),
      static_cast<unsigned long long>(first_seed + sessions - 1), seconds, tally.steps,
      tally.rewrites, tally.errors, tally.cautions, tally.exits);
}

}  // namespace
}  // namespace vq
