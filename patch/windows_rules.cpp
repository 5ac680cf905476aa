/*
 * Decides from plain values what a refused write means, which mode a file made under Wine gets,
 * and what to tell the user about a loss. refusal_of sorts a path by where it lies. wine_mode
 * works out the bits and mode_cautions turns its result into chmod commands, while cautions_of
 * does the same for the losses recorded in Losses. Nothing here touches the disk or keeps state,
 * so each answer follows from the arguments, apart from the wording, which passes through words.
 */
#include "patch/windows_rules.h"

#include "words/words.h"

namespace vq::windows {

namespace {

// True only for a path below folder, not for folder itself. The character after the folder's
// length must be a backslash, so C:\Program Files (x86)\a does not count as under C:\Program
// Files.
bool under(std::string_view path, std::string_view folder) {
  // Folds ASCII letters only; other bytes, such as those of accented letters in UTF-8, must match
  // exactly.
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  while (folder.ends_with('\\')) folder.remove_suffix(1);
  // The size is tested before path[folder.size()] is read, and the loop below relies on it too. An
  // empty folder, or one of backslashes alone, holds nothing.
  if (folder.empty() || path.size() <= folder.size() || path[folder.size()] != '\\') return false;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    if (lower(path[i]) != lower(folder[i])) return false;
  }
  return true;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

}  // namespace

Refusal refusal_of(std::string_view path, const Places& places) {
  // The order decides where several answers fit: Unix permissions win over the place, and a
  // network share wins over the listed folders.
  if (places.unix_permissions) return Refusal::unix_permissions;
  if (path.starts_with("\\\\") || places.network_drive) return Refusal::network_share;
  for (const std::string& folder : places.program_files) {
    if (under(path, folder)) return Refusal::program_files;
  }
  for (const std::string& folder : places.protected_folders) {
    if (under(path, folder)) return Refusal::protected_folder;
  }
  return Refusal::plain;
}

// Example: owner 6, Everyone 0, umask 022. The group could have had read, as the umask takes only
// write, so owner_apart is set, the group gets Everyone's 0 and the mode is 0600. group_unseen is
// then 4, which becomes "chmod g+r".
WineMode wine_mode(unsigned owner_bits, unsigned everyone_bits, unsigned umask) {
  owner_bits &= 6u;  // a data file is not a program
  everyone_bits &= 6u;
  const unsigned group_mask = (umask >> 3) & 7u;
  WineMode out;
  // The owner is set apart only if the group would really gain a bit. With owner 6, Everyone 4 and
  // umask 022 the extra write bit is taken by the umask anyway, so the mode comes to 0644 without
  // it.
  out.owner_apart = (owner_bits & ~everyone_bits & ~group_mask) != 0;
  const unsigned group = out.owner_apart ? everyone_bits : owner_bits;
  out.mode = ((owner_bits << 6) | (group << 3) | everyone_bits) & ~umask & 0777u;
  // Where the group's bits can be seen at all: at least Everyone's, as far as Wine shows them.
  out.taken = ((owner_bits << 6) | (everyone_bits << 3) | everyone_bits) & umask & 0777u;
  if (out.owner_apart) {
    out.group_given = group & ~group_mask;
    out.group_unseen = owner_bits & ~everyone_bits & ~group_mask;
  }
  return out;
}

namespace {

// Gives an empty string for 0, which is why mode_cautions skips classes without bits and has its
// own wording for a group with nothing.
std::string rwx(unsigned bits) {
  return std::string((bits & 4u) != 0 ? "r" : "") + ((bits & 2u) != 0 ? "w" : "") +
         ((bits & 1u) != 0 ? "x" : "");
}

// Writes four digits from the highest down, so 0644 keeps its leading zero.
std::string octal(unsigned mode) {
  std::string out;
  for (int shift = 9; shift >= 0; shift -= 3)
    out += static_cast<char>('0' + ((mode >> shift) & 7u));
  return out;
}

}  // namespace

std::vector<std::string> mode_cautions(const WineMode& m, std::string_view unix_path) {
  std::vector<std::string> out;
  // Single quotes, as this path goes into a command for a Unix shell, unlike the double quotes in
  // cautions_of.
  const std::string quoted = "'" + std::string(unix_path) + "'";
  if (m.taken != 0) {
    std::string classes;
    // Builds the chmod argument class by class, with a comma only between classes: taken bits of
    // 0022 give "g+w,o+w".
    const auto add = [&](char letter, unsigned bits) {
      if (bits == 0) return;
      classes += std::string(classes.empty() ? "" : ",") + letter + "+" + rwx(bits);
    };
    add('u', (m.taken >> 6) & 7u);
    add('g', (m.taken >> 3) & 7u);
    add('o', m.taken & 7u);
    out.push_back(words::format(
        "its mode is now {mode}, less than before: Wine makes new files under the umask of the "
        "session, which takes those bits. To give them back: {command}",
        {{"mode", octal(m.mode)}, {"command", "chmod " + classes + " " + quoted}}));
  }
  // Independent of the caution above, so both can come: owner 6, Everyone 4 and umask 004 lose the
  // others' read to the umask and leave the group's write unseen.
  if (m.group_unseen != 0) {
    out.push_back(words::format(
        m.group_given == 0
            ? words::mark("its group now has only what everyone else has (nothing): Wine does not "
                          "show a program a file's group permissions, and Velquist gives the group "
                          "no more than it can see it had. If the group had more: {command}")
            : words::mark("its group now has only what everyone else has ({bits}): Wine does not "
                          "show a program a file's group permissions, and Velquist gives the group "
                          "no more than it can see it had. If the group had more: {command}"),
        {{"bits", rwx(m.group_given)},
         {"command", "chmod g+" + rwx(m.group_unseen) + " " + quoted}}));
  }
  return out;
}

// Each case picks a whole sentence for its wording instead of joining fragments, and only names,
// counts and commands are filled in. Commands are built outside the sentences, so their switches
// and quotes stay apart from the wording.
std::vector<std::string> cautions_of(const Losses& l, std::string_view path) {
  std::vector<std::string> out;
  const std::string quoted = "\"" + std::string(path) + "\"";
  if (l.list_lost) {
    out.push_back(
        l.list_names.empty()
            ? std::string(words::text("its access list could not be carried to the new file, "
                                      "which has only what its folder gives. Set the list again "
                                      "in the file's Properties, Security."))
            : words::format("its access list could not be carried to the new file, which has "
                            "only what its folder gives: {names}, named in the old list, may now "
                            "have more or less access than before. Set the list again in the "
                            "file's Properties, Security.",
                            {{"names", joined(l.list_names)}}));
  }
  // An unset owner_now counts as no change, so default Losses give no caution.
  if (!l.owner_now.empty() && l.owner_now != l.owner_was) {
    out.push_back(words::format(
        "it now belongs to {now} instead of {was}: only an administrator may give a file to "
        "another account. To give it back, as an administrator: {command}",
        {{"now", l.owner_now},
         {"was", l.owner_was},
         {"command", "icacls " + quoted + " /setowner \"" + l.owner_was + "\""}}));
  }
  if (l.other_names > 0) {
    out.push_back(words::format(
        l.other_names == 1
            ? words::mark("the file had 1 other name (a hard link, as mod managers make), and it "
                          "keeps the old content: Velquist writes a new file and puts it in the "
                          "old one's place, so that the file is never half written. Where the "
                          "other names should show the change, delete each and link it again "
                          "({command}).")
            : words::mark("the file had {count} other names (a hard link, as mod managers make), "
                          "and they keep the old content: Velquist writes a new file and puts it "
                          "in the old one's place, so that the file is never half written. Where "
                          "the other names should show the change, delete each and link it "
                          "again ({command})."),
        {{"count", std::to_string(l.other_names)},
         {"command", "mklink /H " + std::string(words::text("<other name>")) + " " + quoted}}));
  }
  if (!l.streams_lost.empty()) {
    out.push_back(words::format(
        l.streams_lost.size() == 1
            ? words::mark("its named stream {names} could not be carried to the new file, which "
                          "does not have it.")
            : words::mark("its named streams {names} could not be carried to the new file, which "
                          "does not have them."),
        {{"names", joined(l.streams_lost)}}));
  }
  if (l.compressed != State::kept) {
    // State has three values and kept is ruled out above, so not lost means gained here and in the
    // encryption case.
    const bool lost = l.compressed == State::lost;
    out.push_back(words::format(
        lost ? words::mark("it is no longer compressed, as the file system would not keep it as "
                           "it was. To put that back: {command}")
             : words::mark("it is now compressed, as the file system would not keep it as it "
                           "was. To put that back: {command}"),
        {{"command", std::string("compact ") + (lost ? "/c " : "/u ") + quoted}}));
  }
  if (l.encrypted != State::kept) {
    const bool lost = l.encrypted == State::lost;
    out.push_back(words::format(
        lost ? words::mark("it is no longer encrypted: a new file takes its folder's state, and "
                           "this folder does not encrypt. To encrypt it again: {command}")
             : words::mark("it is now encrypted, as new files in its folder are, so only your "
                           "account may read it. Where other accounts should: {command}"),
        {{"command", std::string(lost ? "cipher /e " : "cipher /d ") + quoted}}));
  }
  return out;
}

}  // namespace vq::windows
