/*
 * Checks the toolkit's rules as plain functions: folder paths and their order, the places and
 * drives offered, what inputs mean, faces, colours and placing, stacking, and keyboard focus. What
 * a rule would ask the system is handed in by the test, as a lambda, a mount table's text or the
 * answers of FakeControls. Several tests walk a table of rows and print the failing row's key
 * values. The keyboard tests share one constant layout, so a change to its rows moves the expected
 * stops in each of them.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "toolkit/drives.h"
#include "toolkit/folders.h"
#include "toolkit/inputs.h"
#include "toolkit/keyboard.h"
#include "toolkit/look.h"
#include "toolkit/places.h"
#include "toolkit/stacking.h"
#include "toolkit/test_layouts.h"
#include "toolkit/win32/dpi_rules.h"

namespace tk {
namespace {

using Strings = std::vector<std::string>;

TEST(FolderModel, ParentsStopAtTheRootOfThePath) {
  const struct {
    const char* path;
    const char* root;
    Strings chain;
  } cases[] = {
      {R"(C:\Games\Some Game)", R"(C:\)", {R"(C:\)", R"(C:\Games)", R"(C:\Games\Some Game)"}},
      {R"(C:\)", R"(C:\)", {R"(C:\)"}},
      {R"(d:\a\\b\)", R"(d:\)", {R"(d:\)", R"(d:\a)", R"(d:\a\b)"}},
      {R"(\\server\share\games)",
       R"(\\server\share\)",
       {R"(\\server\share\)", R"(\\server\share\games)"}},
      {R"(\\server\share)", R"(\\server\share\)", {R"(\\server\share\)"}},
      {R"(\\server)", "", {R"(\\server)"}},
      {"relative", "", {"relative"}},
      // Linux's paths, where a backslash is only a character of a name.
      {"/home/deck/.steam/steam",
       "/",
       {"/", "/home", "/home/deck", "/home/deck/.steam", "/home/deck/.steam/steam"}},
      {"/", "/", {"/"}},
      {"//run//media/", "/", {"/", "/run", "/run/media"}},
      {R"(/home/a\b)", "/", {"/", "/home", R"(/home/a\b)"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(folders::root_of(c.path), c.root) << c.path;
    EXPECT_EQ(folders::chain(c.path), c.chain) << c.path;
  }
}

// One order on every system: by code point with case folded, as Windows sorts names.
TEST(FolderModel, SubfoldersSortAlikeEverywhere) {
  // The underscore shows which way case is folded: it lies between Z and a in ASCII, so it comes
  // after Z only if letters are compared as capitals. The accented and Cyrillic pairs show that
  // folding reaches beyond ASCII, and the last name, which is not valid UTF-8, must still find a
  // place, at the end.
  std::vector<std::string> names{
      "_Mods",    "games",    "Games2", "Audio", "\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9s",
      "\xD0\xB1", "\xD0\x90", "Z",      "a",     "\xFF\xFE"};
  folders::sort_for_listing(names);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "Audio", "games", "Games2", "Z", "_Mods",
                                             "\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9s", "\xD0\x90",
                                             "\xD0\xB1", "\xFF\xFE"}));
  // Names that differ only in case count as equal, so neither comes before the other; a sort needs
  // that of its comparison. A name that is the beginning of another comes first, hence Game before
  // games.
  EXPECT_FALSE(folders::listed_before("Games", "games"));
  EXPECT_FALSE(folders::listed_before("games", "Games"));
  EXPECT_TRUE(folders::listed_before("Game", "games"));
  // The two first letters fold to the same one, so the second letter decides. Each literal is
  // split in two because a hex escape runs on through hex digits and would swallow the a or b that
  // follows.
  EXPECT_TRUE(
      folders::listed_before("\xC5\x81"
                             "a",
                             "\xC5\x82"
                             "b"));  // Ła before łb
}

TEST(FolderModel, LabelsNamesAndChildren) {
  // A drive's root is labelled with its backslash, a share's root without it, and other folders by
  // their last name.
  EXPECT_EQ(folders::label(R"(C:\)"), R"(C:\)");
  EXPECT_EQ(folders::label(R"(\\server\share\)"), R"(\\server\share)");
  EXPECT_EQ(folders::label(R"(\\server\share\games)"), "games");
  // The ampersand comes through single: the label is the folder's name, not a caption with its
  // mnemonics escaped.
  EXPECT_EQ(folders::label("C:\\Rock & Roll"), "Rock & Roll");
  EXPECT_EQ(folders::label("C:\\\xE6\xB8\xB8\xE6\x88\x8F"), "\xE6\xB8\xB8\xE6\x88\x8F");
  // A root already ends in its separator, so child adds none there; C:\Games gets one before the
  // name.
  EXPECT_EQ(folders::child(R"(C:\)", "data"), R"(C:\data)");
  EXPECT_EQ(folders::child(R"(C:\Games)", "data"), R"(C:\Games\data)");
  // To Windows, C: alone means the current folder of that drive, so the backslash is added to name
  // its root.
  EXPECT_EQ(folders::normalised("C:"), R"(C:\)");
  EXPECT_EQ(folders::normalised(R"(\\server\share)"), R"(\\server\share\)");
  EXPECT_EQ(folders::normalised(R"(C:\Games)"), R"(C:\Games)");
  EXPECT_EQ(folders::label("/"), "/");
  EXPECT_EQ(folders::label("/home/deck/SteamLibrary"), "SteamLibrary");
  // A path that starts with a slash is split at slashes only, so the backslash stays in the last
  // name.
  EXPECT_EQ(folders::label(R"(/home/a\b)"), R"(a\b)");
  EXPECT_EQ(folders::child("/", "home"), "/home");
  EXPECT_EQ(folders::child("/home/deck", "Games"), "/home/deck/Games");
  EXPECT_EQ(folders::normalised("/home"), "/home");
}

TEST(FolderModel, OffersWhatExplorerShowsByTheUsersSettingsAndDotFoldersUnderWine) {
  using folders::Shown;
  // Fields not named in these initialisers are false, so each value turns on just what it lists.
  const Shown by_default{};
  const Shown hidden_shown{.hidden = true};
  const Shown all{.hidden = true, .protected_system = true};
  const Shown wine{.dot_names = true};
  const struct {
    const char* name;
    bool hidden, system;
    Shown shown;
    bool offered;
  } rows[] = {
      {"Games", false, false, by_default, true},
      {"Games", false, true, by_default, true},  // system alone hides nothing
      {"Hidden", true, false, by_default, false},
      {"Hidden", true, false, hidden_shown, true},
      {"$Recycle.Bin", true, true, by_default, false},
      {"$Recycle.Bin", true, true, hidden_shown, false},
      {"$Recycle.Bin", true, true, all, true},
      {".steam", true, false, by_default, false},
      {".steam", true, false, wine, true},
      {".steam", true, true, wine, false},  // hidden and system whatever its name
      {"Hidden", true, false, wine, false},
  };
  // The rows amount to this: a hidden system folder needs protected_system, which neither hidden
  // nor dot_names replaces. A folder that is only hidden needs hidden, or dot_names if its name
  // begins with a dot. With wine, .steam is therefore offered and Hidden is not.
  for (const auto& row : rows) {
    EXPECT_EQ(folders::offered(row.name, row.hidden, row.system, row.shown), row.offered)
        << row.name << " hidden " << row.hidden << " system " << row.system;
  }
}

TEST(Inputs, EnterLabelsOptionsFoldersAndFirstStatesMeanTheSameEverywhere) {
  using inputs::OnEnter;
  EXPECT_EQ(inputs::on_enter(Kind::button), OnEnter::click);
  EXPECT_EQ(inputs::on_enter(Kind::option), OnEnter::click);
  EXPECT_EQ(inputs::on_enter(Kind::folder_list), OnEnter::open_highlighted);
  EXPECT_EQ(inputs::on_enter(Kind::drive_list), OnEnter::choose_highlighted);
  EXPECT_EQ(inputs::on_enter(Kind::label), OnEnter::nothing);
  EXPECT_EQ(inputs::on_enter(Kind::text_box), OnEnter::nothing);
  using E = Event;
  // A press and a release over the label raise, one after the other, what a whole click raises at
  // once. A release elsewhere still ends the press with mouse_up but makes no click.
  EXPECT_EQ(inputs::label_events(inputs::Mouse::press), (std::vector<E>{E::mouse_down}));
  EXPECT_EQ(inputs::label_events(inputs::Mouse::release_over),
            (std::vector<E>{E::mouse_up, E::click}));
  EXPECT_EQ(inputs::label_events(inputs::Mouse::release_elsewhere), (std::vector<E>{E::mouse_up}));
  EXPECT_EQ(inputs::label_events(inputs::Mouse::click),
            (std::vector<E>{E::mouse_down, E::mouse_up, E::click}));
  // The names of all options left on are run together, so the one comparison fails both when none
  // is on and when a second one stayed on beside the pressed one.
  std::string selected;
  for (const auto& [option, on] : inputs::options_after_pressing(tk::testing::pages, "opt_about")) {
    EXPECT_EQ(option->kind, Kind::option);
    if (on) selected += std::string(option->name);
  }
  EXPECT_EQ(selected, "opt_about");
  EXPECT_EQ(inputs::positioned("C:\\Games", "D:"), std::optional<std::string>("D:\\"));
  EXPECT_EQ(inputs::positioned("D:\\", "D:"), std::nullopt) << "no change to raise";
  EXPECT_EQ(inputs::positioned("C:\\Games", "C:\\Games"), std::nullopt);
  // The first states come from the layout alone. Each row is checked, so an option selected or a
  // label underlined by mistake fails here too.
  for (const Control& row : tk::testing::pages.controls) {
    const inputs::Initial first = inputs::initial(row);
    EXPECT_EQ(first.selected, row.name == "opt_start") << row.name;
    EXPECT_EQ(first.underline, row.name == "link") << row.name;
    // The kind is tested along with the flag, so that a timer_on bit on some other kind of row
    // would count for nothing.
    EXPECT_EQ(first.timer_on, row.kind == Kind::timer && (row.flags & flag::timer_on) != 0);
  }
}

TEST(PlaceModel, HomeTheSteamLibrariesThatExistOnceEachRemovableMediaAndTheRoot) {
  // ~/.steam/steam links to ~/.local/share/Steam, as Steam sets it up; no Flatpak Steam.
  const std::map<std::string, std::string> real{
      {"/home/deck/.steam/steam/steamapps/common",
       "/home/deck/.local/share/Steam/steamapps/common"},
      {"/home/deck/.local/share/Steam/steamapps/common",
       "/home/deck/.local/share/Steam/steamapps/common"},
  };
  // resolve gives a path's real location, or nothing where it does not exist. Both Steam paths
  // lead to the same location, which is why two candidates make one place.
  const auto resolve = [&](const std::string& path) {
    const auto it = real.find(path);
    return it == real.end() ? std::optional<std::string>() : std::optional(it->second);
  };
  const std::vector<places::Place> got =
      places::on_linux("/home/deck", {"/run/media/deck/SD card"}, resolve);
  // An assertion and not an expectation, because the lines below index the result and must not run
  // on a shorter one.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].root, "/home/deck");
  EXPECT_EQ(got[0].label, "Home");
  EXPECT_EQ(got[1].root, "/home/deck/.local/share/Steam/steamapps/common");
  EXPECT_EQ(got[1].label, "Steam games");
  EXPECT_EQ(got[2].root, "/run/media/deck/SD card");
  EXPECT_EQ(got[2].label, "SD card (removable)");
  EXPECT_EQ(got[3].root, "/");

  // The place that holds the program, the deepest of those that do; a name that only begins
  // like a place's is not in it.
  const struct {
    const char* program;
    int place;
  } rows[] = {
      {"/home/deck/Downloads", 0},
      {"/home/deck/.local/share/Steam/steamapps/common/GTA San Andreas", 1},
      {"/run/media/deck/SD card/Velquist", 2},
      {"/run/media/deck/SD cards", 3},
      {"/opt/velquist", 3},
  };
  std::vector<std::string> roots;
  // The roots keep the order of the places, so the index first_of returns is also the place's
  // index in got.
  for (const places::Place& p : got) roots.push_back(p.root);
  // The game's folder lies in places 0, 1 and 3, and 1 has the longest root. The SD cards folder
  // begins with the text of place 2 but goes on within the same name, so only the root, 3, holds
  // it.
  for (const auto& row : rows)
    EXPECT_EQ(drives::first_of(roots, row.program), row.place) << row.program;
}

// A card that the system mounted by its UUID is shown by its label, where it has one.
TEST(PlaceModel, AMediumMountedByItsUuidShowsItsLabel) {
  // One UUID has a label here and everything else gets none, so the other names below must come
  // back as they are, whether or not they look like an id.
  const places::LabelOf labels = [](const std::string& uuid) {
    return uuid == "6d6d5c41-1d6b-4a8e-9f6c-6b5b1f0a2c11" ? std::optional<std::string>("Deck SD")
                                                          : std::nullopt;
  };
  EXPECT_EQ(places::medium_name("/run/media/deck/6d6d5c41-1d6b-4a8e-9f6c-6b5b1f0a2c11", labels),
            "Deck SD");
  EXPECT_EQ(places::medium_name("/run/media/deck/0A1B-2C3D", labels), "0A1B-2C3D");
  EXPECT_EQ(places::medium_name("/media/ann/GAMES", labels), "GAMES");
  EXPECT_EQ(places::medium_name("/media/ann/cafe-bad", labels), "cafe-bad");
  // This resolve finds nothing, so no Steam library is added and the medium comes directly after
  // Home, at index 1.
  const auto got = places::on_linux(
      "/home/deck", {"/run/media/deck/6d6d5c41-1d6b-4a8e-9f6c-6b5b1f0a2c11"},
      [](const std::string&) { return std::optional<std::string>(); }, labels);
  EXPECT_EQ(got[1].label, "Deck SD (removable)");
  // The doubled backslash is one in the text, so the function sees the four characters \x20 and
  // makes one byte of them. An escape cut short, as in the next line, is left as it stands.
  EXPECT_EQ(places::unescaped("Deck\\x20SD"), "Deck SD");
  EXPECT_EQ(places::unescaped("a\\x2"), "a\\x2");
  // Each escape is a byte and not a character: six of them join into two characters of three bytes
  // each in UTF-8.
  EXPECT_EQ(places::unescaped("\\xe6\\xb8\\xb8\\xe6\\x88\\x8f"), "游戏");
}

// Two Steam libraries that are not one folder read apart; a Snap's Steam is found; a card's
// Steam library is offered a step nearer the game.
TEST(PlaceModel, LibrariesThatReadAlikeAreToldApartAndACardsLibraryIsOffered) {
  const std::set<std::string> there{
      "/home/ann/.steam/steam/steamapps/common",
      "/home/ann/.local/share/Steam/steamapps/common",
      "/home/ann/snap/steam/common/.local/share/Steam/steamapps/common",
      "/media/ann/GAMES/SteamLibrary/steamapps/common",
  };
  // Each existing path resolves to itself, so no two libraries merge as the linked pair in the
  // earlier test does.
  const auto resolve = [&](const std::string& path) {
    return there.contains(path) ? std::optional(path) : std::optional<std::string>();
  };
  const std::vector<places::Place> got =
      places::on_linux("/home/ann", {"/media/ann/GAMES"}, resolve);
  std::vector<std::string> labels;
  for (const places::Place& p : got) labels.push_back(p.label);
  // The first library keeps the short label and the later one that would read the same gets its
  // path added. The Snap one already differs by its own suffix. A card's library follows the card
  // it is on.
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Home", "Steam games", "Steam games (~/.local/share/Steam)",
                                      "Steam games (Snap)", "GAMES (removable)",
                                      "Steam games on GAMES", "File system"}));
  EXPECT_EQ(got[5].root, "/media/ann/GAMES/SteamLibrary/steamapps/common");
}

// A second internal drive, mounted where the system's folders are not, is offered with its
// Steam library; the system's own mounts, removable media, network and memory file systems are
// not, and a folder named with a space is read as the table writes it.
TEST(PlaceModel, EveryOtherDriveIsOfferedWithItsSteamLibrary) {
  // Each line gives the device, the mount point and the file system's type, then options and two
  // numbers. The mount point writes a space as \040, in octal, so that the fields can still be
  // split at spaces. The sdc1 line stands twice to show that a repeated mount is offered once.
  const std::string table =
      "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
      "proc /proc proc rw,nosuid 0 0\n"
      "/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n"
      "/dev/nvme0n1p3 /home btrfs rw 0 0\n"
      "/dev/nvme0n1p3 /var/log btrfs rw 0 0\n"
      "tmpfs /tmp tmpfs rw 0 0\n"
      "/dev/sdb1 /srv/games ext4 rw 0 0\n"
      "/dev/sdc1 /mnt/Windows\\040Games fuseblk rw 0 0\n"
      "/dev/sdc1 /mnt/Windows\\040Games fuseblk rw 0 0\n"
      "/dev/sdd1 /data xfs rw 0 0\n"
      "/dev/mmcblk0p1 /run/media/deck/SD ext4 rw 0 0\n"
      "/dev/sde1 /media/ann/STICK vfat rw 0 0\n"
      "/dev/sdf1 /media/storage ntfs3 rw 0 0\n"
      "nas:/games /mnt/nas nfs4 rw 0 0\n"
      "//nas/games /mnt/share cifs rw 0 0\n"
      "/dev/loop0 /snap/core/1 squashfs ro 0 0\n";
  // The user's name tells removable media from a drive: /media/ann/STICK is left out for ann,
  // while /media/storage, directly under /media, is kept. The result is in order of path and not
  // of the table.
  const std::vector<std::string> drives = places::drives_in(table, "ann");
  EXPECT_EQ(drives, (std::vector<std::string>{"/data", "/media/storage", "/mnt/Windows Games",
                                              "/srv/games"}));
  const std::set<std::string> there{"/srv/games/SteamLibrary/steamapps/common"};
  const auto resolve = [&](const std::string& path) {
    return there.contains(path) ? std::optional(path) : std::optional<std::string>();
  };
  // The two empty arguments are the label lookup and the folder listing. Without them the stick is
  // named by its folder and no Wine prefixes are looked for in subfolders.
  const std::vector<places::Place> got =
      places::on_linux("/home/ann", {"/media/ann/STICK"}, resolve, {}, {}, drives);
  std::vector<std::pair<std::string, std::string>> seen;
  for (const places::Place& p : got) seen.emplace_back(p.label, p.root);
  // Removable media come before the drives, a library comes right after the drive it is on, and
  // the root of the file system is last.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                      {"Home", "/home/ann"},
                      {"STICK (removable)", "/media/ann/STICK"},
                      {"data (drive)", "/data"},
                      {"storage (drive)", "/media/storage"},
                      {"Windows Games (drive)", "/mnt/Windows Games"},
                      {"games (drive)", "/srv/games"},
                      {"Steam games on games", "/srv/games/SteamLibrary/steamapps/common"},
                      {"File system", "/"}}));
}

// A copy bought outside Steam lives in a Wine prefix: each prefix's drive C: that exists is
// offered, by the program that keeps it and the prefix's name; a folder with no drive C: is not.
TEST(PlaceModel, EachWinePrefixsDriveCIsOffered) {
  const std::set<std::string> there{
      "/home/ann/.wine/drive_c",
      "/home/ann/Games/gta-san-andreas/drive_c",
      "/home/ann/.local/share/bottles/bottles/Games/drive_c",
      "/home/ann/.var/app/com.usebottles.bottles/data/bottles/bottles/Games/drive_c",
  };
  const auto resolve = [&](const std::string& path) {
    return there.contains(path) ? std::optional(path) : std::optional<std::string>();
  };
  // The listing gives names only, and whether one is a prefix is settled by resolving its drive_c.
  // The notes folder is listed but has no such path in there, so it must not appear in the result.
  const std::map<std::string, std::vector<std::string>> listed{
      {"/home/ann/Games", {"gta-san-andreas", "notes"}},
      {"/home/ann/.local/share/bottles/bottles", {"Games"}},
      {"/home/ann/.var/app/com.usebottles.bottles/data/bottles/bottles", {"Games"}},
  };
  const auto subfolders = [&](const std::string& path) {
    const auto it = listed.find(path);
    return it == listed.end() ? std::vector<std::string>() : it->second;
  };
  const std::vector<places::Place> got = places::on_linux("/home/ann", {}, resolve, {}, subfolders);
  std::vector<std::pair<std::string, std::string>> seen;
  for (const places::Place& p : got) seen.emplace_back(p.label, p.root);
  // Both Bottles prefixes are called Games, and only the name of the program before the colon
  // tells them apart.
  EXPECT_EQ(seen,
            (std::vector<std::pair<std::string, std::string>>{
                {"Home", "/home/ann"},
                {"Wine (~/.wine)", "/home/ann/.wine/drive_c"},
                {"Lutris: gta-san-andreas", "/home/ann/Games/gta-san-andreas/drive_c"},
                {"Bottles: Games", "/home/ann/.local/share/bottles/bottles/Games/drive_c"},
                {"Bottles (Flatpak): Games",
                 "/home/ann/.var/app/com.usebottles.bottles/data/bottles/bottles/Games/drive_c"},
                {"File system", "/"}}));
}

TEST(DriveModel, OnlyLocalDrivesAreAskedForTheirNames) {
  // Records each root the name lookup is called for, so that the test can show which drives were
  // left alone and not just how they were labelled.
  std::set<std::string> asked;
  const auto entries = drives::entries({{R"(A:\)", drives::Type::removable},
                                        {R"(C:\)", drives::Type::fixed},
                                        {R"(D:\)", drives::Type::optical},
                                        {R"(N:\)", drives::Type::remote},
                                        {R"(R:\)", drives::Type::ram}},
                                       [&](const std::string& root) -> std::optional<std::string> {
                                         asked.insert(root);
                                         if (root == R"(R:\)") return std::nullopt;
                                         return "System";
                                       });
  // Of the five types only fixed and ram are asked. R: is asked and has no name, so its label
  // stays bare like those of the drives that were not asked, while C: gets its name in brackets.
  EXPECT_EQ(asked, (std::set<std::string>{R"(C:\)", R"(R:\)"}));
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].label, "A:");
  EXPECT_EQ(entries[1].label, "C: [System]");
  EXPECT_EQ(entries[3].label, "N:");
  EXPECT_EQ(entries[4].label, "R:");
  std::vector<std::string> roots;
  for (const auto& e : entries) roots.push_back(e.root);
  EXPECT_EQ(drives::first_of(roots, R"(n:\Program)"), 3);
  EXPECT_EQ(drives::first_of(roots, R"(\\server\share\Program)"), 0);
  EXPECT_EQ(drives::first_of({}, R"(C:\)"), -1);
}

TEST(DriveModel, AChoiceIsMadeWhenTheListClosesOnEnterOrOnLeavingNeverOnAHighlight) {
  using drives::Input;
  // The second argument is the highlighted index and the third the one in use. Each of the three
  // inputs chooses only if the highlight is on an item, not -1, and differs from the one in use.
  for (const Input input : {Input::closed, Input::enter, Input::focus_lost}) {
    EXPECT_TRUE(drives::chooses(input, 2, 1));
    EXPECT_FALSE(drives::chooses(input, 1, 1)) << "the drive in use is no new choice";
    EXPECT_FALSE(drives::chooses(input, -1, 1));
  }
  EXPECT_FALSE(drives::chooses(Input::highlight, 2, 1));
  // The system's own message is passed in and set after a blank line, so the first sentence reads
  // the same whatever the cause.
  EXPECT_EQ(drives::unreadable(R"(A:\)", "The device is not ready."),
            "The drive A:\\ cannot be read.\n\nThe device is not ready.");
}

TEST(Look, TheProgramsFaceIsKeptAndTheFallbacksReadEverywhere) {
  const Program program{"Test", "\xE5\xAE\x8B\xE4\xBD\x93", "SimSun", 134};
  const std::vector<std::string> none;
  // The two flags tell whether the program's face and its second name are installed. They are
  // tried in that order, then the listed faces that have the character set, then the last
  // argument.
  const look::Face own = look::choose_face(program, true, true, none, "Segoe UI");
  EXPECT_EQ(own.name, program.face);
  EXPECT_TRUE(own.program_charset);
  const look::Face alias = look::choose_face(program, false, true, none, "Segoe UI");
  EXPECT_EQ(alias.name, "SimSun");
  EXPECT_TRUE(alias.program_charset);
  const look::Face fallback = look::choose_face(program, false, false, none, "Segoe UI");
  EXPECT_EQ(fallback.name, "Segoe UI");
  // Only this last resort drops the program's character set; the faces found before it keep it.
  EXPECT_FALSE(fallback.program_charset);
  // Neither name installed, but faces with the set's glyphs: the best known of them (WenQuanYi
  // Micro Hei, whose metrics are the program face's, before Noto), else the first that is not
  // set on its side.
  const look::Face cjk =
      look::choose_face(program, false, false,
                        {"@Odd", "Odd Ming", "WenQuanYi Micro Hei", "Noto Sans CJK SC"}, "Tahoma");
  // The known face wins although it stands third in the list, after one that would also do.
  EXPECT_EQ(cjk.name, "WenQuanYi Micro Hei");
  EXPECT_TRUE(cjk.program_charset);
  // With no known face in the list, its order decides, and the name with the leading @ is passed
  // over.
  EXPECT_EQ(look::choose_face(program, false, false, {"@Odd", "Odd Ming"}, "Tahoma").name,
            "Odd Ming");
}

TEST(Look, OlderSystemsScaleFromTheSystemDpiOnce) {
  // The first value that is known wins, from the window's through the monitor's to the system's.
  EXPECT_EQ(win32::pick_dpi(144, 120, 96), 144);
  EXPECT_EQ(win32::pick_dpi(std::nullopt, 120, 96), 120) << "Windows 8.1: the monitor's";
  EXPECT_EQ(win32::pick_dpi(std::nullopt, std::nullopt, 120), 120) << "Windows 7: the system's";
  // A system DPI of 0 counts as unknown and becomes 96, so nothing is scaled to zero.
  EXPECT_EQ(win32::pick_dpi(std::nullopt, std::nullopt, 0), 96);
  // An icon metric of 40 pixels at a system DPI of 120 is 32 at 96 and 48 at 144.
  EXPECT_EQ(win32::metric_at(40, 120, 120), 40);
  // The metric is scaled by the ratio of the two DPIs: 40 * 96 / 120 = 32.
  EXPECT_EQ(win32::metric_at(40, 120, 96), 32);
  EXPECT_EQ(win32::metric_at(40, 120, 144), 48);
}

TEST(Look, HighContrastShowsFixedColoursInTheThemesTextAndLinkColours) {
  const look::Theme theme{0xFFFFFF, 0x00FFFF};
  // Colours are held as Windows holds them, with red in the lowest byte, so 0x0000FF is red and
  // not blue.
  const std::uint32_t red = 0x0000FF, black = 0x000000, grey = 0x808080, text = 0x101010;
  for (const std::uint32_t fixed : {red, black, grey, default_color}) {
    // In high contrast the row's colour is ignored altogether, black and the default included, and
    // only whether it is a link decides between the theme's two colours.
    EXPECT_EQ(look::text_color(fixed, false, true, theme, text), theme.text);
    EXPECT_EQ(look::text_color(fixed, true, true, theme, text), theme.link);
  }
  EXPECT_EQ(look::text_color(red, false, false, theme, text), red);
  EXPECT_EQ(look::text_color(black, true, false, theme, text), black);
  // Outside high contrast the default colour means the text colour passed in last, for a link as
  // well; the theme's link colour is not used.
  EXPECT_EQ(look::text_color(default_color, true, false, theme, text), text);
}

TEST(Look, AWindowIsCentredOnItsScreensWorkAreaAndKeptInsideIt) {
  const look::Area work{1920, 0, 3840, 1040};  // a second screen, right of the first
  // Half the room left over goes on each side: 1920 + (1920 - 720) / 2 = 2520 across and (1040 -
  // 700) / 2 = 170 down.
  EXPECT_EQ(look::centred(work, 720, 700), std::pair(2520, 170));
  EXPECT_EQ(look::centred(work, 1920, 1040), std::pair(1920, 0));
  // Centring alone would give 1880 and -80; both are held at the area's left and top edges.
  EXPECT_EQ(look::centred(work, 2000, 1200), std::pair(1920, 0))
      << "too big: its title bar stays on the screen";
  // A screen left of the first has negative coordinates, and the sum still holds: -1280 + (1280 -
  // 400) / 2 = -840.
  EXPECT_EQ(look::centred({-1280, 0, 0, 984}, 400, 300), std::pair(-840, 342));
}

TEST(Look, APathTooLongForItsBoxKeepsItsStartAndItsEndAroundAnEllipsis) {
  const std::string text =
      "Selected Folder: Z:\\home\\ann\\.steam\\steam\\steamapps\\common\\"
      "\xE5\x9C\xA3\xE5\xAE\x89\xE5\x9C\xB0\xE5\x88\x97\xE6\x96\xAF";
  // Stands in for measuring the drawn text: a string fits if it has at most so many bytes.
  // middle_ellipsis learns the room only by asking this about the strings it tries.
  const auto within = [](std::size_t bytes) {
    return [bytes](std::string_view shown) { return shown.size() <= bytes; };
  };
  EXPECT_EQ(look::middle_ellipsis(text, within(text.size())), text);
  for (const std::size_t room : {std::size_t{60}, std::size_t{40}, std::size_t{25}}) {
    const std::string shown = look::middle_ellipsis(text, within(room));
    EXPECT_LE(shown.size(), room);
    // The longest character in the text takes three bytes, so a result four or more bytes short of
    // the room could have held another one.
    EXPECT_GT(shown.size() + 4, room) << "as much as fits: " << shown;
    EXPECT_TRUE(shown.starts_with("Sel")) << shown;
    EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos) << shown;
    // The end of a Chinese name is kept whole, character by character.
    const std::size_t after = shown.find("\xE2\x80\xA6") + 3;
    // The ellipsis is three bytes long, so what follows it begins three bytes on, and that must be
    // the text's own ending, unchanged.
    EXPECT_TRUE(text.ends_with(shown.substr(after))) << shown;
    // In UTF-8 the bytes inside a character have 10 as their top two bits. The first byte after
    // the ellipsis must not be one, or a character would have been cut in half.
    EXPECT_NE(static_cast<unsigned char>(shown[after]) & 0xC0, 0x80) << shown;
  }
  // Nothing fits at all: the ellipsis alone.
  EXPECT_EQ(look::middle_ellipsis(text, within(3)), "\xE2\x80\xA6");
}

TEST(Look, ScreenReadersGetGroupsNamedByCaptionTheListsNamesAndTheLink) {
  // The two lists have no text of their own, so they are the rows that need a spoken name
  // supplied. The link gets a role but no name, since its text is already there to be read.
  const Control rows[] = {
      {"group", Kind::group, "", "handling.cfg", 0, 0, 10, 10, 900, 1},
      {"link", Kind::label, "", "example.com", 0, 0, 10, 10, 900, -1, flag::link},
      {"plain", Kind::label, "", "Name: ", 0, 0, 10, 10, 900, -1},
      {"drives", Kind::drive_list, "", "", 0, 0, 10, 10, 900, 2},
      {"folders", Kind::folder_list, "", "", 0, 0, 10, 10, 900, 3},
      {"ok", Kind::button, "", "OK", 0, 0, 10, 10, 900, 4},
  };
  const std::pair<look::Role, std::string> expected[] = {{look::Role::grouping, "handling.cfg"},
                                                         {look::Role::link, ""},
                                                         {look::Role::none, ""},
                                                         {look::Role::none, "Drive"},
                                                         {look::Role::none, "Folder"},
                                                         {look::Role::none, ""}};
  // Rows and expectations are matched by index, so an entry added to one array needs its partner
  // at the same place in the other.
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const look::Accessible a = look::accessible(rows[i]);
    EXPECT_EQ(a.role, expected[i].first) << rows[i].name;
    EXPECT_EQ(a.name, expected[i].second) << rows[i].name;
  }
}

TEST(Stacking, LayoutOrderTopmostFirstWithALaterRowAboveWhatItOverlaps) {
  const std::array stack_rows{
      Control{"caption", Kind::label, "", "Name: ", 0, 0, 855, 330, 900, -1},
      Control{"value", Kind::label, "", "Someone", 840, 0, 1065, 330, 900, -1},  // shares a pixel
      Control{"title", Kind::label, "", "", 0, 500, 5000, 330, 900, -1},
      Control{"tick", Kind::timer, "", "", 0, 0, 0, 0, 900, -1},
      Control{"button", Kind::button, "", "Go", 4000, 600, 1000, 330, 900, 0},  // over the title
      Control{"page_1", Kind::frame, "", "", 0, 2000, 3000, 3000, 900, -1},
      Control{"page_2", Kind::frame, "", "", 0, 2000, 3000, 3000, 900, -1},
      Control{"inside", Kind::button, "page_1", "In", 0, 0, 100, 100, 900, 1},
  };
  const Layout layout{"stack", "Stack", 6000, 6000, 0, stack_rows};
  std::vector<std::string_view> order;
  // The caption ends at 855 and the value begins at 840, yet the caption keeps its place: an
  // overlap that small does not count. The button covers the title from 4000 to 5000 across and
  // from 600 to 830 down, so it moves ahead of it. The two pages lie exactly on each other, and
  // the later is on top. The timer has no place in the order, and the row inside page_1 is left to
  // that page's own call.
  for (const Control* c : stacking_order(layout, "")) order.push_back(c->name);
  EXPECT_EQ(order, (std::vector<std::string_view>{"caption", "value", "button", "title", "page_2",
                                                  "page_1"}));
  ASSERT_EQ(stacking_order(layout, "page_1").size(), 1u);
}

// A window of the kind the keyboard rules are about: a column of its own with the option group
// and a button, and a stack of two pages, one with a captioned frame inside.
constexpr std::array rows{
    Control{"page_a", Kind::frame, "", "", 0, 0, 10, 10, 900, -1},
    Control{"page_b", Kind::frame, "", "", 0, 0, 10, 10, 900, -1},
    Control{"opt_1", Kind::option, "", "One", 0, 0, 10, 10, 900, 2},
    Control{"opt_2", Kind::option, "", "Two", 0, 0, 10, 10, 900, 1, flag::selected},
    Control{"opt_3", Kind::option, "", "Three", 0, 0, 10, 10, 900, 3},
    Control{"quit", Kind::button, "", "Quit", 0, 0, 10, 10, 900, 0},
    Control{"caption", Kind::label, "", "", 0, 0, 10, 10, 900, -1},
    Control{"a_go", Kind::button, "page_a", "Go", 0, 0, 10, 10, 900, 5},
    Control{"a_box", Kind::group, "page_a", "Box", 0, 0, 10, 10, 900, 6},
    Control{"a_in_box", Kind::button, "a_box", "In", 0, 0, 10, 10, 900, 7},
    Control{"b_text", Kind::text_box, "page_b", "", 0, 0, 10, 10, 900, 8},
    Control{"b_copy", Kind::button, "page_b", "Copy", 0, 0, 10, 10, 900, 9, flag::cancel_button},
    Control{"b_off", Kind::button, "page_b", "Off", 0, 0, 10, 10, 900, -1},
};
// A tab index of -1 keeps a row out of the Tab order, as b_off shows. Rows are looked up by name
// except in one test that takes number 7, a_go, so a row inserted before it would shift that.
const Layout window{"window", "Window", 100, 100, 0, rows};

// The answers a realisation would give, set by the test.
struct FakeControls : keyboard::Controls {
  std::set<std::string_view> disabled;
  std::string_view front = "page_b";
  std::string_view selected_option = "opt_2";
  std::string_view focus;
  // Answers for the row alone and says nothing of its parents. A button on a disabled page is
  // still enabled here, so the keyboard rules have to climb the parents themselves, which the
  // tests rely on.
  bool enabled(const Control& row) const override { return !disabled.contains(row.name); }
  // Only frames are ever behind another, so everything else counts as shown, even on the page that
  // is not in front; hiding its contents is again up to the rules.
  bool shown(const Control& row) const override {
    return row.kind != Kind::frame || row.name == front;
  }
  bool selected(const Control& option) const override { return option.name == selected_option; }
  // Gives a pointer to the layout's own row, or null when focus is empty or names no row, which
  // stands for the focus being nowhere.
  const Control* focused() const override {
    for (const Control& c : window.controls) {
      if (c.name == focus) return &c;
    }
    return nullptr;
  }
};

std::vector<std::string_view> names(const std::vector<const Control*>& controls) {
  std::vector<std::string_view> out;
  for (const Control* c : controls) out.push_back(c->name);
  return out;
}

using Names = std::vector<std::string_view>;

TEST(Keyboard, TabStopsFollowTheTabIndexOnTheFrontPageWithTheGroupAsOneStop) {
  FakeControls c;
  // The three options make one stop, at the selected one. On page_b only the two rows with a tab
  // index of 0 or more follow, and nothing of page_a appears.
  EXPECT_EQ(names(keyboard::tab_stops(window, c)), (Names{"quit", "opt_2", "b_text", "b_copy"}));
  c.front = "page_a";
  c.selected_option = "";
  // The captioned frame a_box has index 6 but takes no focus itself, so the stops go from a_go at
  // 5 to a_in_box at 7. Of the options, opt_2 has the lowest index, 1.
  EXPECT_EQ(names(keyboard::tab_stops(window, c)), (Names{"quit", "opt_2", "a_go", "a_in_box"}))
      << "with none selected, the group's stop is its lowest tab index";
  c.selected_option = "opt_3";
  // Disabling a_box takes the button inside it out as well, though that button is enabled by
  // itself.
  c.disabled = {"a_box", "quit"};
  EXPECT_EQ(names(keyboard::tab_stops(window, c)), (Names{"opt_3", "a_go"}));
  // This replaces the whole set, so quit and a_box are enabled again while opt_3 stays selected.
  c.disabled = {"opt_3"};
  EXPECT_EQ(names(keyboard::tab_stops(window, c)), (Names{"quit", "opt_2", "a_go", "a_in_box"}))
      << "a selected button that cannot be reached gives way";
  c.disabled = {"page_a"};
  EXPECT_EQ(keyboard::first_stop(window, c)->name, "quit");
  // Row 7 is a_go, which is on the disabled page and so cannot be reached although the page is in
  // front.
  EXPECT_FALSE(keyboard::reachable(window, c, window.controls[7]));
}

TEST(Keyboard, KeysMoveTheFocusThroughTheStopsAndTheGroup) {
  using keyboard::Key;
  using Do = keyboard::Action::Do;
  // Arrows and Tab follow different orders. Tab goes by tab index, but the arrows go through the
  // options as the layout lists them: Down from opt_2 reaches opt_3, although opt_1 has the next
  // index. Both wrap at their ends. A key with nothing to do is not taken, which leaves it to the
  // focused control, as a space in a text box.
  const struct {
    const char* what;
    std::string_view focus;
    Key key;
    Do what_to_do;
    std::string_view target;  // empty: none
    bool taken;
  } cases[] = {
      {"Tab", "quit", Key::tab, Do::focus, "opt_2", true},
      {"Tab wraps", "b_copy", Key::tab, Do::focus, "quit", true},
      {"Shift+Tab wraps", "quit", Key::shift_tab, Do::focus, "b_copy", true},
      {"Tab from nowhere", "", Key::tab, Do::focus, "quit", true},
      {"Shift+Tab from nowhere", "", Key::shift_tab, Do::focus, "b_copy", true},
      {"Down", "opt_2", Key::down, Do::select, "opt_3", true},
      {"Right", "opt_2", Key::right, Do::select, "opt_3", true},
      {"Up", "opt_2", Key::up, Do::select, "opt_1", true},
      {"Left wraps", "opt_1", Key::left, Do::select, "opt_3", true},
      {"an arrow outside the group", "b_text", Key::down, Do::nothing, "", false},
      {"Enter", "b_text", Key::enter, Do::enter, "b_text", true},
      {"Enter on nothing", "", Key::enter, Do::nothing, "", false},
      {"Space on a button", "quit", Key::space, Do::click, "quit", true},
      {"Space on an option", "opt_1", Key::space, Do::select, "opt_1", true},
      {"Space on a text box", "b_text", Key::space, Do::nothing, "", false},
      {"Esc", "quit", Key::escape, Do::click, "b_copy", true},
  };
  for (const auto& c : cases) {
    // Made anew for each row, so every case starts with page_b in front, opt_2 selected and
    // nothing disabled.
    FakeControls controls;
    controls.focus = c.focus;
    const keyboard::Action a = keyboard::on_key(window, controls, c.key);
    EXPECT_EQ(a.what, c.what_to_do) << c.what;
    // A null target is read as an empty name, so that a case without a target can be written as an
    // empty string in the table.
    EXPECT_EQ(a.target == nullptr ? std::string_view() : a.target->name, c.target) << c.what;
    // For Enter only the action and its target are compared here; the last field of that row plays
    // no part.
    if (a.what != Do::enter) {
      EXPECT_EQ(a.taken, c.taken) << c.what;
    }
  }
}

TEST(Keyboard, EscPressesTheCancelButtonFromAnyPageWhileItCanBePressed) {
  FakeControls c;
  c.front = "page_a";
  // The button is on page_b, which is behind, so Tab could not reach it. Esc asks less: the button
  // and its page must be enabled, but the page need not be in front.
  EXPECT_EQ(keyboard::on_key(window, c, keyboard::Key::escape).target->name, "b_copy");
  // The button is turned off first by itself and then through its page, and both must stop the
  // click alike.
  for (const std::string_view off : {"b_copy", "page_b"}) {
    c.disabled = {off};
    const keyboard::Action a = keyboard::on_key(window, c, keyboard::Key::escape);
    EXPECT_EQ(a.what, keyboard::Action::Do::nothing) << off;
    EXPECT_TRUE(a.taken) << "Esc is the window's even when its button cannot be pressed";
  }
  const std::array plain{Control{"ok", Kind::button, "", "OK", 0, 0, 10, 10, 900, 0}};
  const Layout no_cancel{"plain", "Plain", 100, 100, 0, plain};
  // With no cancel button in the layout Esc has no meaning for the window, so the key is not
  // taken.
  EXPECT_FALSE(keyboard::on_key(no_cancel, c, keyboard::Key::escape).taken);
}

TEST(Keyboard, TheFocusLeavesAPageThatGoesBehind) {
  const struct {
    std::string_view focus;
    std::string_view behind, in_front;
    std::set<std::string_view> disabled;
    std::string_view expected;
  } cases[] = {
      {"b_text", "page_b", "page_a", {}, "a_go"},
      {"b_copy", "page_b", "page_a", {"a_go"}, "a_in_box"},
      {"b_copy", "page_b", "page_a", {"a_go", "a_box"}, "quit"},
      {"quit", "page_b", "page_a", {}, ""},
      {"", "page_b", "page_a", {}, ""},
  };
  for (const auto& c : cases) {
    FakeControls controls;
    // The controls describe the window after the switch, with the new page already in front, so
    // stops on the old one no longer count when the new focus is sought.
    controls.front = c.in_front;
    controls.focus = c.focus;
    controls.disabled = c.disabled;
    // The focus goes to the first stop on the new page: a_go, or a_in_box when that is disabled.
    // With a_box disabled too, the page has no stop left and the window's first one, quit, is
    // taken.
    const Control* to = keyboard::focus_after_restack(window, controls, c.behind, c.in_front);
    // Null means the focus stays where it is, either because it was not on the page that went
    // behind or because there was none.
    EXPECT_EQ(to == nullptr ? std::string_view() : to->name, c.expected) << c.focus;
  }
}

}  // namespace
}  // namespace tk
