#include "dialogue/wording.h"

namespace vq {

namespace {

std::string refusal_advice(const FileError& error) {
  const std::string who = error.who.empty() ? "another account" : error.who;
  switch (error.refusal) {
    case Refusal::program_files:
      return "The game is under Program Files, where Windows lets only an administrator change "
             "files: right-click Velquist.exe, choose \"Run as administrator\", and try "
             "again.\n\n";
    case Refusal::protected_folder:
      return "Windows Security may have blocked the change: Controlled folder access guards this "
             "folder, and running as administrator does not help. In Windows Security, open "
             "Virus & threat protection, Ransomware protection, \"Allow an app through "
             "Controlled folder access\", and add Velquist.exe; or move the game to another "
             "folder.\n\n";
    case Refusal::network_share:
      return "The network share does not let this account write to it. Ask its owner for the "
             "right to change files there, or copy the game to a drive of this computer. (A "
             "program run as administrator does not even see your mapped drives.)\n\n";
    case Refusal::unix_permissions:
      return "The drive may be mounted read-only (a Windows partition after Windows hibernated, "
             "a locked SD card), or the folder's owner and permissions do not let this account "
             "write to it. Mount the drive for writing, or give your account write access to "
             "the game's folder, and try again.\n\n";
    case Refusal::file_mode:
      return "The file's permissions do not let its owner, this account, write it. Give your "
             "account write access to it (chmod u+w on the file) and try again.\n\n";
    case Refusal::unreadable:
      if (error.who.empty()) {
        return "The file's permissions do not let its owner, this account, read it. Give your "
               "account read access to it (chmod u+r on the file) and try again.\n\n";
      }
      return "The file belongs to " + who +
             ", and its permissions do not let this account read it. Let this account read it "
             "(as " +
             who +
             ", chmod g+r on the file for a group you share, or ask an administrator), or copy "
             "the game to a folder of your own, and try again.\n\n";
    case Refusal::another_owner:
      return "The file belongs to " + who +
             ", and its permissions do not let this account write it. Let this account write it "
             "(as " +
             who +
             ", chmod g+w on the file for a group you share, or ask an "
             "administrator), or copy the game to a folder of your own, and try again.\n\n";
    case Refusal::closed_folder:
      return "This account may not create files in the file's folder" +
             (error.who.empty() ? ", though the folder is its own" : ", which belongs to " + who) +
             ". Velquist needs to: it writes the new file beside the old one and then puts it "
             "in the old one's place, so that the file is never half written. Give your "
             "account write access to the folder (chmod u+w on it" +
             (error.who.empty() ? "" : ", or ask " + who) + "), and try again.\n\n";
    case Refusal::sticky_folder:
      return "The file's folder is shared (its sticky bit is set, as on /tmp), and the file "
             "belongs to " +
             who + ": in such a folder only the file's owner may replace it. Ask " + who +
             " to install the mod, or copy the game to a folder of your own, and try "
             "again.\n\n";
    case Refusal::immutable:
      return "The file is marked immutable or append-only, so that nobody may change it, not "
             "even its owner. Clear the mark (sudo chattr -i -a on the file) and try "
             "again.\n\n";
    case Refusal::marked_folder:
      return "Files can be made in such a folder but not put in another's place, and Velquist "
             "writes the new file beside the old one and then puts it in the old one's place, "
             "so that the file is never half written. Clear the folder's mark (sudo chattr -a "
             "-i on the folder) and try again.\n\n";
    case Refusal::planted_link:
      return "Anyone who may write that folder can put a link there to have another file "
             "rewritten, so Velquist follows a link only where you or the folder's owner made it, "
             "or where it leads inside the game's folder. If the link is meant, make it again as "
             "yourself (ln -sf), or put the game's own file in its place, and try again.\n\n";
    case Refusal::read_only_mount:
    case Refusal::linux_plain:
      return "The permissions of the file or of its folder do not let this account write it. "
             "Give your account write access to both (chmod u+w), and try again.\n\n";
    case Refusal::plain:
      break;
  }
  return "This account may not change files in this folder. Give it write access in the "
         "folder's Properties, Security, or copy the game to a folder of your own, and try "
         "again.\n\n";
}

}  // namespace

std::string failure_prompt(const std::string& path, const FileError& error) {
  std::string prompt = "Could not rewrite the file\n" + path + "\n\n" + error.reason + "\n\n";
  switch (error.fault) {
    case FileFault::access_denied:
      prompt += refusal_advice(error);
      break;
    case FileFault::in_use:
      prompt += "Close the game and try again.\n\n";
      break;
    case FileFault::read_only:
      // Linux has no read-only attribute: the file's mode lets nobody write it.
      prompt += error.refusal == Refusal::file_mode
                    ? "The file's permissions let nobody write it. Give your account write "
                      "access to it (chmod u+w on the file) and try again.\n\n"
                    : "Clear the file's read-only attribute and try again.\n\n";
      break;
    case FileFault::write_protected:
      prompt +=
          error.refusal == Refusal::read_only_mount
              ? "The drive is mounted read-only. A Windows partition is after Windows "
                "hibernated or used Fast Startup: shut Windows down fully, then mount it again. "
                "An SD card may have its lock switch on. Mount the drive for writing, or copy "
                "the game to a drive you can write to, and try again.\n\n"
              : "The drive is write-protected. Remove the write protection, or copy the game to "
                "a drive you can write to, and try again.\n\n";
      break;
    case FileFault::utf16:
      prompt += "Put back the game's own copy of the file, then try again.\n\n";
      break;
    case FileFault::folder:
      prompt +=
          "Remove or rename that folder, put the game's own file in its place, and try "
          "again.\n\n";
      break;
    case FileFault::not_found:
      // The folder stays for the whole run, so a wrong one leaves no way to choose again but a
      // restart.
      prompt +=
          "Velquist asks for the game's folder once in each run. If the folder chosen is not "
          "the game's, close Velquist, start it again, and choose the folder that holds the "
          "data folder.\n\n";
      break;
    case FileFault::no_folder:
      prompt +=
          "Press the button again and open the game's folder, the one that holds the data "
          "folder.\n\n";
      break;
    case FileFault::changing:
      return prompt +
             "A program is writing it as Velquist reads it: a sync client, an editor, or the "
             "game. Velquist does not undo what that program wrote. Wait until it is done, or "
             "close it, and try again.\n\n" +
             error.note + "Velquist did not change the file.";
    case FileFault::swapped:
      return prompt +
             "Any account that may write the file's folder can do that. Put back the game's own "
             "copy of the file, and see who else may write the folder (ls -ld on it).\n\n" +
             error.note + "The data file is not the one Velquist wrote.";
    case FileFault::other:
      break;
  }
  return prompt + error.note + "The file was not changed.";
}

}  // namespace vq
