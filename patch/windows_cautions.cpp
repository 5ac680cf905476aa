/*
 * Turns a record of what a rewritten file lost into sentences for the user, each with a way to
 * repair the loss where there is one. cautions_of tests one kind of loss after another and appends
 * at most one string for each, so the order of the tests is the order the user reads. It keeps no
 * state and asks the system nothing: what it says rests on the Losses values and the path alone.
 */
#include "patch/windows_cautions.h"

namespace vq::windows {

namespace {

// The separator goes before a name once out holds text, so {"a", "b"} gives "a, b" and an empty
// list gives an empty string.
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

}  // namespace

std::vector<std::string> cautions_of(const Losses& l, std::string_view path) {
  std::vector<std::string> out;
  // The path goes in double quotes because it ends up in commands the user may paste, where a
  // space would otherwise split it.
  const std::string quoted = "\"" + std::string(path) + "\"";
  if (l.list_lost) {
    out.push_back(
        "its access list could not be carried to the new file, which has only what its folder "
        "gives" +
        (l.list_names.empty() ? std::string()
                              : ": " + joined(l.list_names) +
                                    ", named in the old list, may now have more or less access "
                                    "than before") +
        ". Set the list again in the file's Properties, Security.");
  }
  // Both names stay empty by default, so an empty owner_now means that there is no change to tell.
  if (!l.owner_now.empty() && l.owner_now != l.owner_was) {
    out.push_back("it now belongs to " + l.owner_now + " instead of " + l.owner_was +
                  ": only an administrator may give a file to another account. To give it "
                  "back, as an administrator: icacls " +
                  quoted + " /setowner \"" + l.owner_was + "\"");
  }
  if (l.other_names > 0) {
    const bool one = l.other_names == 1;
    out.push_back("the file had " + std::to_string(l.other_names) + " other name" +
                  (one ? "" : "s") + " (a hard link, as mod managers make), and " +
                  (one ? "it keeps" : "they keep") +
                  " the old content: Velquist writes a new file and puts it in the old one's "
                  "place, so that the file is never half written. Where the other names should "
                  "show the change, delete each and link it again (mklink /H <other name> " +
                  quoted + ").");
  }
  if (!l.streams_lost.empty()) {
    const bool one = l.streams_lost.size() == 1;
    out.push_back("its named stream" + std::string(one ? " " : "s ") + joined(l.streams_lost) +
                  " could not be carried to the new file, which does not have " +
                  (one ? "it." : "them."));
  }
  if (l.compressed != State::kept) {
    const bool lost = l.compressed == State::lost;
    // The switch undoes the change: lost compression gets /c, gained compression gets /u.
    out.push_back(std::string("it is ") + (lost ? "no longer" : "now") +
                  " compressed, as the file system would not keep it as it was. To put that "
                  "back: compact " +
                  (lost ? "/c " : "/u ") + quoted);
  }
  if (l.encrypted != State::kept) {
    const bool lost = l.encrypted == State::lost;
    out.push_back(lost ? "it is no longer encrypted: a new file takes its folder's state, and "
                         "this folder does not encrypt. To encrypt it again: cipher /e " +
                             quoted
                       : "it is now encrypted, as new files in its folder are, so only your "
                         "account may read it. Where other accounts should: cipher /d " +
                             quoted);
  }
  return out;
}

}  // namespace vq::windows
