/*
 * Holds the built-in text of a car mod and puts it into the game's data files. load_profile copies
 * the constants into the public fields; install and reset look a target up through row and hand
 * its path, key and line to replace_line. That method gets the game folder, joins the paths, calls
 * the rewriter held in rewrite_ and tells the player the outcome in boxes. load_profile must run
 * first: until then the keys are empty, and replace_line refuses an empty key. A folder once
 * chosen stays in game_path, so later calls reuse it.
 */
#include "dialogue/module1.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "dialogue/wording.h"
#include "patch/data_file.h"
#include "patch/rewrite_file.h"
#include "toolkit/toolkit.h"
#include "words/words.h"

namespace vq {

namespace {

constexpr std::string_view builtin_mod_name = "Tarnovel";
constexpr std::string_view builtin_model_name = "stallion";
constexpr std::string_view builtin_model_id = "439";
// Each install and reset line begins with the key that row gives for its file: 439 here, STALLION
// for handling.cfg, stallion for the other two. So the line an install leaves can be found again
// by the reset, and the other way round.
constexpr std::string_view builtin_veh_line =
    "439,    stallion,   stallion,   car,        STALLION,   STALION,    null,   executive,  2,  "
    "0,  3210,       -1, 0.7, 0.7,       0";
constexpr std::string_view builtin_han_line =
    "STALLION      2000.0 4300.0 1.05 0.0 0.0 -0.2 70 0.75 0.8 0.49 4 252.0 32.0 13.0 R P 4.7 "
    "0.47  0  32.0  1.2  0.13  0.0  0.21  -0.11  0.5  0.0  0.3  0.64  120000  2824  1800000   2  "
    "  2   13";
constexpr std::string_view builtin_cc_line =
    "stallion, 79,0, 86,1, 3,1, 79,1, 3,0, 20,1, 29,1, 1,0, 0,1";
constexpr std::string_view builtin_cm_line = "stallion, nto_b_s, nto_b_l, nto_b_tw";
constexpr std::string_view builtin_veh_reset =
    "439,    stallion,   stallion,   car,        STALLION,   STALION,    null,   poorfamily, 10,  "
    "   0,  3210,       -1, 0.7, 0.7,       0";
constexpr std::string_view builtin_han_reset =
    "STALLION     1600.0    3921.3   2.0    0.0 0.0 -0.15 70  0.80 0.75 0.55     4 160.0 23.0 "
    "5.0  R P   8.17  0.52 0 35.0   1.2  0.1   0.0   0.30 -0.2  0.5  0.0        0.3  0.64 19000  "
    "   2800        4           1  1    0";
constexpr std::string_view builtin_cc_reset =
    "stallion, 57,8, 8,17, 43,21, 54,38, 67,8, 37,78, 65,79, 25,78";
constexpr std::string_view builtin_cm_reset =
    "stallion, spl_b_mab_m, spl_b_bbb_m, spl_b_bab_m, nto_b_l, nto_b_s, nto_b_tw, wg_l_b_ssk, "
    "bntl_b_ov, bntl_b_sq, lgt_b_rspt";

// The cast to unsigned char is needed: std::toupper is undefined for negative values other than
// EOF, which bytes above 0x7F become where char is signed.
std::string upper_case(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

std::string full_path(std::string_view folder, std::string_view rel_path) {
  if (folder_separator == '\\') return std::string(folder) + std::string(rel_path);
  return shown_path(folder, rel_path);
}

std::string shown_path(std::string_view folder, std::string_view rel_path) {
  // Only the program's own names are written with backslashes; the folder is the system's.
  std::string rel(rel_path);
  // Must come before the test below, which looks for this system's separator at the front of rel.
  std::replace(rel.begin(), rel.end(), '\\', folder_separator);
  // Folder / and /data/handling.cfg give /data/handling.cfg, not two slashes. With no folder the
  // slash goes on Linux only, leaving the relative data/handling.cfg.
  if (rel.starts_with(folder_separator) &&
      (folder.ends_with(folder_separator) || (folder.empty() && folder_separator == '/'))) {
    rel.erase(0, 1);
  }
  return std::string(folder) + rel;
}

// ui is kept by reference and must outlive this object. The lambda fits rewrite_file to the
// Rewrite signature by filling its fourth argument with a default value.
Module1::Module1(tk::Toolkit& ui)
    : ui_(ui),
      rewrite_([](const std::string& path, std::string_view key, std::string_view line,
                  Rewritten* done,
                  Deadline until) { return rewrite_file(path, key, line, {}, done, until); }) {}

// Leaves game_path alone, so a second call does not lose the folder the player chose.
void Module1::load_profile() {
  mod_name = builtin_mod_name;
  model_name = builtin_model_name;
  model_id = builtin_model_id;
  veh_line = builtin_veh_line;
  han_line = builtin_han_line;
  cc_line = builtin_cc_line;
  cm_line = builtin_cm_line;
  veh_reset = builtin_veh_reset;
  han_reset = builtin_han_reset;
  cc_reset = builtin_cc_reset;
  cm_reset = builtin_cm_reset;
}

// The row refers to this object's own line fields, so it must not outlive the object; key is a
// string of its own. The handling.cfg key is in capitals, as that file's lines are: stallion
// becomes STALLION.
Module1::Row Module1::row(Target target) const {
  switch (target) {
    case Target::veh:
      return {"\\data\\vehicles.ide", model_id, veh_line, veh_reset};
    case Target::han:
      return {"\\data\\handling.cfg", upper_case(model_name), han_line, han_reset};
    case Target::cc:
      return {"\\data\\carcols.dat", model_name, cc_line, cc_reset};
    case Target::cm:
      break;
  }
  return {"\\data\\carmods.dat", model_name, cm_line, cm_reset};
}

void Module1::install(Target target) {
  Row r = row(target);
  // The key can be moved out of the local row, but the line is copied: it refers to the profile's
  // field, which the next install needs again.
  replace_line(std::string(r.rel_path), std::move(r.key), r.install_line);
}

void Module1::reset(Target target) {
  Row r = row(target);
  replace_line(std::string(r.rel_path), std::move(r.key), r.reset_line);
}

void Module1::replace_line(std::string rel_path, std::string key, std::string new_line) {
  // Tested before all else, so a refused call neither opens the folder dialog nor touches a file.
  if (key.empty()) {
    ui_.message_box(
        failure_prompt(shown_path("", rel_path),
                       {FileFault::other,
                        std::string(words::text("No key was given, so every line would match."))}),
        tk::BoxKind::ok_warning, words::text("Error"));
    return;
  }
  FileStatus error;
  std::string shown;  // the path the boxes name
  // A file held by another program is waited for once in the press, not once in each attempt:
  // the game's hold is reported in time.
  std::optional<Deadline> until;
  // The second pass shows a dialog closed without a folder once more, or tries a failed rewrite
  // again on the same path.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Calling an empty std::function throws, so a module with no callback set falls through to the
    // no_folder error instead.
    if (game_path.empty() && ask_game_folder_) game_path = ask_game_folder_();
    if (game_path.empty()) {
      // The relative path alone would be read against the current drive's root: a file the
      // player never chose.
      shown = shown_path("", rel_path);
      error =
          FileError{FileFault::no_folder, std::string(words::text("No game folder was chosen."))};
      continue;
    }
    const std::string path = full_path(game_path, rel_path);
    shown = shown_path(game_path, rel_path);
    Rewritten done;
    {
      // A large file takes a moment.
      const tk::Busy busy(ui_);
      // From the first time the file is looked for: the dialog's time is the player's.
      if (!until) until = wait_budget();
      error = rewrite_(path, key, new_line, &done, *until);
    }
    if (!error) {
      // Shown even when no line matched, since the rewriter reported no error; the boxes below
      // then add what the player should know.
      ui_.message_box(words::text("Done!"), tk::BoxKind::ok_information, words::text("Done!"));
      const std::string_view caution_title = words::text("Caution");
      if (done.replaced == 0) {
        ui_.message_box(
            words::format("No line of the file\n{path}\nbegins with \"{key}\": it has "
                          "no line for the {model}, so nothing in it changed.",
                          {{"path", shown}, {"key", key}, {"model", capitalised(model_name)}}),
            tk::BoxKind::ok_warning, caution_title);
      }
      for (const std::string& caution : done.cautions) {
        ui_.message_box(words::format("The file\n{path}\nwas rewritten, but {caution}",
                                      {{"path", shown}, {"caution", caution}}),
                        tk::BoxKind::ok_warning, caution_title);
      }
      if (const auto copy = virtual_store_copy(path)) {
        ui_.message_box(words::format("Windows keeps a copy of this file for your user account:\n"
                                      "{copy}\n\nThe game may read that copy instead of the file "
                                      "Velquist changed. Velquist did not touch the copy: delete "
                                      "or rename it so that the game reads the changed file.",
                                      {{"copy", *copy}}),
                        tk::BoxKind::ok_warning, caution_title);
      }
      return;
    }
    // The second attempt tries the same file once more; but a file that another program put in
    // the data file's place is not rewritten in turn, with "Done!" over the box that says so.
    if (error->fault == FileFault::swapped) break;
  }
  // Reached after two failed passes, or after one that met a swapped file. Both branches of the
  // loop body set error and shown, so the box describes the last pass made.
  ui_.message_box(failure_prompt(shown, *error), tk::BoxKind::ok_warning, words::text("Error"));
}

}  // namespace vq
