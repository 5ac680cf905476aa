/*
 * Builds the text of the error box for a data file that could not be rewritten. failure_prompt
 * joins the path and the reason, what the player can do about it, the error's note, and a closing
 * sentence on the state of the file. For access_denied the middle part comes from refusal_advice,
 * which goes by the kind of refusal; for other faults it comes from advice, which goes by the
 * fault. Each piece of advice ends with its own blank line, so a fault that has none leaves no
 * gap.
 */
#include "dialogue/wording.h"

#include "words/words.h"

namespace vq {

namespace {

// Returns a string, not a view, because some cases build their text with the owner's name in it.
std::string refusal_advice(const FileError& error) {
  // For the {owner} places in the texts below. The cases that treat an unnamed owner differently
  // test error.who itself, since who already has the fallback in it.
  const std::string who =
      error.who.empty() ? std::string(words::text("another account")) : error.who;
  switch (error.refusal) {
    case Refusal::program_files:
      return std::string(words::text(
          "The game is under Program Files, where Windows lets only an administrator change "
          "files: right-click Velquist.exe, choose \"Run as administrator\", and try "
          "again.\n\n"));
    case Refusal::protected_folder:
      return std::string(words::text(
          "Windows Security may have blocked the change: Controlled folder access guards "
          "this folder, and running as administrator does not help. In Windows Security, "
          "open Virus & threat protection, Ransomware protection, \"Allow an app through "
          "Controlled folder access\", and add Velquist.exe; or move the game to another "
          "folder.\n\n"));
    case Refusal::network_share:
      return std::string(words::text(
          "The network share does not let this account write to it. Ask its owner for the "
          "right to change files there, or copy the game to a drive of this computer. (A "
          "program run as administrator does not even see your mapped drives.)\n\n"));
    case Refusal::unix_permissions:
      return std::string(words::text(
          "The drive may be mounted read-only (a Windows partition after Windows "
          "hibernated, a locked SD card), or the folder's owner and permissions do not let "
          "this account write to it. Mount the drive for writing, or give your account "
          "write access to the game's folder, and try again.\n\n"));
    // The same refusal can also come with the read_only fault. That one is worded in advice, for a
    // file that nobody may write; this one is for the owner who lacks the right.
    case Refusal::file_mode:
      return std::string(words::text(
          "The file's permissions do not let its owner, this account, write it. Give your "
          "account write access to it (chmod u+w on the file) and try again.\n\n"));
    case Refusal::unreadable:
      // No name here means that the file is this account's own, so its owner bits are what to
      // change (u+r). With a name, the advice turns to the other owner and to a shared group
      // (g+r).
      if (error.who.empty()) {
        return std::string(words::text(
            "The file's permissions do not let its owner, this account, read it. Give your "
            "account read access to it (chmod u+r on the file) and try again.\n\n"));
      }
      return words::format(
          "The file belongs to {owner}, and its permissions do not let this account read it. "
          "Let this account read it (as {owner}, chmod g+r on the file for a group you share, "
          "or ask an administrator), or copy the game to a folder of your own, and try "
          "again.\n\n",
          {{"owner", who}});
    // Has no separate text for a missing name: the sentence then reads "belongs to another
    // account".
    case Refusal::another_owner:
      return words::format(
          "The file belongs to {owner}, and its permissions do not let this account write it. "
          "Let this account write it (as {owner}, chmod g+w on the file for a group you share, "
          "or ask an administrator), or copy the game to a folder of your own, and try "
          "again.\n\n",
          {{"owner", who}});
    case Refusal::closed_folder:
      // Split as for unreadable, but about the folder: no name means that the folder is this
      // account's own, and there is nobody else to ask.
      if (error.who.empty()) {
        return std::string(words::text(
            "This account may not create files in the file's folder, though the folder is "
            "its own. Velquist needs to: it writes the new file beside the old one and then "
            "puts it in the old one's place, so that the file is never half written. Give "
            "your account write access to the folder (chmod u+w on it), and try "
            "again.\n\n"));
      }
      return words::format(
          "This account may not create files in the file's folder, which belongs to {owner}. "
          "Velquist needs to: it writes the new file beside the old one and then puts it in the "
          "old one's place, so that the file is never half written. Give your account write "
          "access to the folder (chmod u+w on it, or ask {owner}), and try again.\n\n",
          {{"owner", who}});
    // Offers no chmod on the file, unlike another_owner: under the sticky bit, replacing the file
    // depends on who owns it, not on who may write it.
    case Refusal::sticky_folder:
      return words::format(
          "The file's folder is shared (its sticky bit is set, as on /tmp), and the file "
          "belongs to {owner}: in such a folder only the file's owner may replace it. Ask "
          "{owner} to install the mod, or copy the game to a folder of your own, and try "
          "again.\n\n",
          {{"owner", who}});
    case Refusal::immutable:
      return std::string(words::text(
          "The file is marked immutable or append-only, so that nobody may change it, not "
          "even its owner. Clear the mark (sudo chattr -i -a on the file) and try "
          "again.\n\n"));
    // "Such a folder" points back to error.reason, which failure_prompt prints just above this
    // advice. The text is not complete without it.
    case Refusal::marked_folder:
      return std::string(words::text(
          "Files can be made in such a folder but not put in another's place, and Velquist "
          "writes the new file beside the old one and then puts it in the old one's place, "
          "so that the file is never half written. Clear the folder's mark (sudo chattr -a "
          "-i on the folder) and try again.\n\n"));
    // "That folder" likewise relies on the reason printed above to say which one is meant.
    case Refusal::planted_link:
      return std::string(words::text(
          "Anyone who may write that folder can put a link there to have another file "
          "rewritten, so Velquist follows a link only where you or the folder's owner made "
          "it, or where it leads inside the game's folder. If the link is meant, make it "
          "again as yourself (ln -sf), or put the game's own file in its place, and try "
          "again.\n\n"));
    // The advice on mounting the drive again is given in advice, under write_protected. A
    // read_only_mount that comes with access_denied gets the general text on permissions.
    case Refusal::read_only_mount:
    case Refusal::linux_plain:
      return std::string(words::text(
          "The permissions of the file or of its folder do not let this account write it. "
          "Give your account write access to both (chmod u+w), and try again.\n\n"));
    // Leaves the switch for the text at the end, which speaks of the Properties dialog and so
    // suits Windows; linux_plain above is its counterpart with chmod.
    case Refusal::plain:
      break;
  }
  return std::string(words::text(
      "This account may not change files in this folder. Give it write access in the "
      "folder's Properties, Security, or copy the game to a folder of your own, and try "
      "again.\n\n"));
}

// What the player can do about a fault, where anything helps.
std::string_view advice(const FileError& error) {
  // These texts have no names to fill in, so a view of what words::text gives is enough and
  // words::format is not needed.
  switch (error.fault) {
    case FileFault::in_use:
      return words::text("Close the game and try again.\n\n");
    case FileFault::read_only:
      // Linux has no read-only attribute: the file's mode lets nobody write it.
      return error.refusal == Refusal::file_mode
                 ? words::text(
                       "The file's permissions let nobody write it. Give your account write "
                       "access to it (chmod u+w on the file) and try again.\n\n")
                 : words::text("Clear the file's read-only attribute and try again.\n\n");
    case FileFault::write_protected:
      // One fault with two remedies: a mount can be changed by the player in software, while a
      // write-protected drive has to be unlocked or left for another.
      return error.refusal == Refusal::read_only_mount
                 ? words::text(
                       "The drive is mounted read-only. A Windows partition is after Windows "
                       "hibernated or used Fast Startup: shut Windows down fully, then mount it "
                       "again. An SD card may have its lock switch on. Mount the drive for "
                       "writing, or copy the game to a drive you can write to, and try "
                       "again.\n\n")
                 : words::text(
                       "The drive is write-protected. Remove the write protection, or copy the "
                       "game to a drive you can write to, and try again.\n\n");
    case FileFault::utf16:
      return words::text("Put back the game's own copy of the file, then try again.\n\n");
    case FileFault::folder:
      return words::text(
          "Remove or rename that folder, put the game's own file in its place, and try "
          "again.\n\n");
    case FileFault::not_found:
      // The folder stays for the whole run, so a wrong one leaves no way to choose again but a
      // restart.
      return words::text(
          "Velquist asks for the game's folder once in each run. If the folder chosen is not "
          "the game's, close Velquist, start it again, and choose the folder that holds the "
          "data folder.\n\n");
    // Unlike not_found, this needs no restart: game_path is still empty, so the next press opens
    // the folder dialog again.
    case FileFault::no_folder:
      return words::text(
          "Press the button again and open the game's folder, the one that holds the data "
          "folder.\n\n");
    case FileFault::changing:
      return words::text(
          "A program is writing it as Velquist reads it: a sync client, an editor, or the "
          "game. Velquist does not undo what that program wrote. Wait until it is done, or "
          "close it, and try again.\n\n");
    case FileFault::swapped:
      return words::text(
          "Any account that may write the file's folder can do that. Put back the game's own "
          "copy of the file, and see who else may write the folder (ls -ld on it).\n\n");
    // failure_prompt sends access_denied to refusal_advice and does not come here with it. For
    // other there is nothing to suggest, and the empty view adds nothing to the prompt.
    case FileFault::access_denied:
    case FileFault::other:
      break;
  }
  return {};
}

}  // namespace

// For no_folder and data/handling.cfg the parts run: "Could not rewrite the file", the path, "No
// game folder was chosen.", the advice to press the button again, and "The file was not changed."
std::string failure_prompt(const std::string& path, const FileError& error) {
  std::string prompt = words::format("Could not rewrite the file\n{path}\n\n{reason}\n\n",
                                     {{"path", path}, {"reason", error.reason}});
  // advice gives a view and refusal_advice a string; the explicit std::string gives both branches
  // one type.
  prompt +=
      error.fault == FileFault::access_denied ? refusal_advice(error) : std::string(advice(error));
  // Added as it stands, with nothing after it: a note that is not empty has to bring its own line
  // breaks to stand apart from the closing sentence.
  prompt += error.note;
  // Two faults cannot claim an unchanged file. With changing, another program was writing it, so
  // the text speaks for Velquist alone; with swapped, a different file is in its place. Any fault
  // not named here gets the default sentence, so a new one must be checked against it.
  switch (error.fault) {
    case FileFault::changing:
      return prompt + std::string(words::text("Velquist did not change the file."));
    case FileFault::swapped:
      return prompt + std::string(words::text("The data file is not the one Velquist wrote."));
    default:
      return prompt + std::string(words::text("The file was not changed."));
  }
}

}  // namespace vq
