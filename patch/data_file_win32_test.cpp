#include <gtest/gtest.h>
#include <windows.h>
// after windows.h
#include <aclapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "dialogue/module1.h"
#include "dialogue/wording.h"
#include "patch/data_file.h"
#include "patch/rewrite_file.h"
#include "tests/game_folder.h"
#include "toolkit/headless/headless.h"
#include "winapi/handle.h"
#include "winapi/path.h"
#include "winapi/text.h"

namespace vq {
namespace {

// An Install of the handling line into a game folder that is already chosen, every box answered.
struct HandlingInstall {
  explicit HandlingInstall(std::string game_path, int boxes = 1) : m(ui) {
    m.load_profile();
    m.game_path = std::move(game_path);
    for (int i = 0; i < boxes; ++i) ui.answer(tk::Answer::ok);
    m.install(Target::han);
  }
  tk::headless::HeadlessToolkit ui;
  Module1 m;
};

TEST(ReplaceLineOnWindows, FileHeldOpenWithoutWriteSharingIsLeftAsItWas) {
  testing::GameFolder game;
  game.write("handling.cfg", "STALLION stock\r\n");
  // As the running game holds it: readers welcome, writers and deleters not.
  winapi::UniqueHandle held(CreateFileW(game.file("handling.cfg").c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held.valid());
  HandlingInstall install(game.game_path());
  const auto& ui = install.ui;
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].title, "Error");
  EXPECT_NE(ui.boxes()[0].prompt.find("Close the game"), std::string::npos) << ui.boxes()[0].prompt;
  held.reset();
  EXPECT_EQ(game.read("handling.cfg"), "STALLION stock\r\n");
  EXPECT_EQ(game.data_entries(), 1u);
}

using testing::GameFolder;

std::string path_of(const GameFolder& game, std::string_view name) {
  return game.game_path() + "\\data\\" + std::string(name);
}

// A rewrite of a file as Windows keeps access lists, in the file system, even under Wine.
FileStatus replace_as_on_windows(const std::string& path, std::string_view bytes,
                                 FaultInjector inject = {}) {
  FileReplacement replacement(path, std::move(inject), AccessLists::kept);
  if (FileStatus e = replacement.open()) return e;
  if (FileStatus e = replacement.write(bytes)) return e;
  return replacement.commit();
}

// Holds the file open from another thread for a while, as a virus scanner does.
class Holder {
 public:
  Holder(const std::filesystem::path& file, DWORD share, DWORD ms)
      : handle_(CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)),
        thread_([this, ms] {
          Sleep(ms);
          handle_.reset();
        }) {}
  ~Holder() { thread_.join(); }
  bool holds() const { return handle_.valid(); }

 private:
  winapi::UniqueHandle handle_;
  std::thread thread_;
};

TEST(RewriteOnWindows, AReplaceThatAScannerBlocksForAMomentIsTriedAgain) {
  for (const DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_DELETE}}) {
    GameFolder game;
    game.write("handling.cfg", "STALLION stock\r\n");
    std::unique_ptr<Holder> scanner;
    const FileStatus error = rewrite_file(
        path_of(game, "handling.cfg"), "STALLION", "STALLION mod", [&](WriteStep step) {
          // After the probe, just before the replace: the worst moment.
          if (step == WriteStep::replace) {
            scanner = std::make_unique<Holder>(game.file("handling.cfg"), share, 400);
          }
          return false;
        });
    ASSERT_TRUE(scanner);
    EXPECT_FALSE(error) << (error ? error->reason : "");
    scanner.reset();
    EXPECT_EQ(game.read("handling.cfg"), "STALLION mod\r\n") << share;
    EXPECT_EQ(game.data_entries(), 1u);
  }
}

// A scanner that holds the file for a moment as the rewrite begins: the read, the check that the
// file may be replaced, and the replace each wait it out.
TEST(RewriteOnWindows, AHoldForAMomentAtTheStartIsWaitedOut) {
  for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ}}) {
    GameFolder game;
    game.write("handling.cfg", "STALLION stock\r\n");
    const Holder scanner(game.file("handling.cfg"), share, 300);
    ASSERT_TRUE(scanner.holds());
    HandlingInstall install(game.game_path());
    const auto& ui = install.ui;
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].title, "Done!") << share << ": " << ui.boxes()[0].prompt;
    EXPECT_EQ(game.read("handling.cfg"), install.m.han_line + "\r\n") << share;
  }
}

// One press waits out a hold for one budget, not one for each step and each attempt: a hold of
// three and a half seconds, the running game's, ends in the error box, where a fresh wait in the
// second attempt would have outlasted it and said "Done!".
TEST(RewriteOnWindows, APressWaitsForAHeldFileOnceInAll) {
  GameFolder game;
  game.write("handling.cfg", "STALLION stock\r\n");
  const auto pressed = std::chrono::steady_clock::now();
  const Holder running_game(game.file("handling.cfg"), FILE_SHARE_READ, 3500);
  ASSERT_TRUE(running_game.holds());
  HandlingInstall install(game.game_path());
  const auto answered = std::chrono::steady_clock::now() - pressed;
  const auto& ui = install.ui;
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].title, "Error") << ui.boxes()[0].prompt;
  EXPECT_NE(ui.boxes()[0].prompt.find("Close the game"), std::string::npos);
  ::testing::Test::RecordProperty(
      "answered_ms",
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(answered).count()));
  EXPECT_EQ(game.read("handling.cfg"), "STALLION stock\r\n");
}

// A budget already spent waits for nothing: a hold of a moment is then a failure.
TEST(RewriteOnWindows, ASpentBudgetWaitsForNothing) {
  GameFolder game;
  game.write("handling.cfg", "STALLION stock\r\n");
  const Holder scanner(game.file("handling.cfg"), 0, 300);
  ASSERT_TRUE(scanner.holds());
  const FileStatus error = rewrite_file(path_of(game, "handling.cfg"), "STALLION", "STALLION mod",
                                        {}, nullptr, Deadline{GetTickCount64()});
  ASSERT_TRUE(error);
  EXPECT_EQ(error->fault, FileFault::in_use);
}

// Every form a path may come in, made long by hand as the system would read it, so that no part
// loses its trailing period or space and nothing doubled is taken literally after "\\?\".
TEST(LongPath, EachFormAsTheSystemReadsIt) {
  const std::wstring was = [] {
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(GetCurrentDirectoryW(MAX_PATH, folder.data()));
    return folder;
  }();
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\windows"));
  struct Row {
    const wchar_t* path;
    const wchar_t* long_form;
  };
  const Row rows[] = {
      {L"C:\\Games\\SA", L"\\\\?\\C:\\Games\\SA"},
      {L"C:/Games/./x/../SA", L"\\\\?\\C:\\Games\\SA"},
      {L"C:\\\\data\\handling.cfg", L"\\\\?\\C:\\data\\handling.cfg"},
      {L"C:\\", L"\\\\?\\C:\\"},
      {L"C:\\Game.\\data", L"\\\\?\\C:\\Game.\\data"},
      {L"Game.\\data", L"\\\\?\\C:\\windows\\Game.\\data"},
      {L"Game \\..\\data", L"\\\\?\\C:\\windows\\data"},
      {L"\\Games\\SA.", L"\\\\?\\C:\\Games\\SA."},
      {L"C:Games.", L"\\\\?\\C:\\windows\\Games."},
      {L"//?/C:/x", L"\\\\?\\C:\\x"},
      {L"\\\\?\\C:\\x\\..\\y.", L"\\\\?\\C:\\x\\..\\y."},
      {L"\\\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
      {L"\\\\server\\\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
      {L"//server/share//games./", L"\\\\?\\UNC\\server\\share\\games."},
      {L"\\\\server\\share", L"\\\\?\\UNC\\server\\share\\"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(winapi::long_path(row.path), row.long_form) << winapi::narrow(row.path);
  }
  SetCurrentDirectoryW(was.c_str());
}

TEST(RewriteOnWindows, AReplaceBlockedAfterASuccessfulProbeIsReportedAsInUse) {
  GameFolder game;
  game.write("handling.cfg", "STALLION stock\r\n");
  std::unique_ptr<Holder> game_process;
  const FileStatus error =
      rewrite_file(path_of(game, "handling.cfg"), "STALLION", "STALLION mod", [&](WriteStep step) {
        if (step == WriteStep::replace) {
          game_process = std::make_unique<Holder>(game.file("handling.cfg"), FILE_SHARE_READ, 4000);
        }
        return false;
      });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->fault, FileFault::in_use);
  EXPECT_NE(failure_prompt("x", *error).find("Close the game"), std::string::npos);
  game_process.reset();
  EXPECT_EQ(game.read("handling.cfg"), "STALLION stock\r\n");
  EXPECT_EQ(game.data_entries(), 1u);
}

// The temporary file shares nothing while it is written: no other program reads half a file.
TEST(RewriteOnWindows, NobodyMayOpenTheTemporaryFile) {
  GameFolder game;
  game.write("handling.cfg", "STALLION stock\r\n");
  FileReplacement first(path_of(game, "handling.cfg"));
  ASSERT_FALSE(first.open());
  const auto temps = leftover_temporaries(path_of(game, "handling.cfg"));
  ASSERT_EQ(temps.size(), 1u);
  const std::wstring temp = testing::from_utf8(temps[0]).wstring();
  EXPECT_EQ(CreateFileW(temp.c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

TEST(RewriteOnWindows, KeepsTheAttributesAndTheCreationTime) {
  GameFolder game;
  game.write("handling.cfg", "STALLION stock\r\n");
  const std::wstring file = game.file("handling.cfg").wstring();
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  FILETIME made{};
  {
    winapi::UniqueHandle h(CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
    SYSTEMTIME long_ago{2004, 10, 0, 26, 12, 0, 0, 0};
    SystemTimeToFileTime(&long_ago, &made);
    ASSERT_TRUE(SetFileTime(h.get(), &made, nullptr, nullptr));
  }
  WIN32_FILE_ATTRIBUTE_DATA before{};
  ASSERT_TRUE(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &before));
  ASSERT_FALSE(rewrite_file(path_of(game, "handling.cfg"), "STALLION", "STALLION mod"));
  EXPECT_EQ(game.read("handling.cfg"), "STALLION mod\r\n");
  WIN32_FILE_ATTRIBUTE_DATA now{};
  ASSERT_TRUE(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &now));
  EXPECT_NE(now.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_NE(now.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE, 0u);
  if (CompareFileTime(&before.ftCreationTime, &made) != 0) {
    GTEST_SKIP() << "this file system keeps no creation time of its own (Wine on Linux)";
  }
  EXPECT_EQ(CompareFileTime(&now.ftCreationTime, &made), 0);
}

// The rights that the file's access list gives Everyone; 0 where it names nobody so.
DWORD everyones_rights(const std::wstring& file) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS) {
    return 0;
  }
  const winapi::LocalMemory owned(sd);
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
  DWORD rights = 0;
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
        EqualSid(const_cast<DWORD*>(&allowed->SidStart), everyone)) {
      rights |= allowed->Mask;
    }
  }
  FreeSid(everyone);
  return rights;
}

// A player who gave their account write access to the data files keeps it: as ReplaceFileW
// does, the new file takes the old one's access list.
// Gives the file a protected list of its own that lets Everyone do anything with it.
void give_everyone_a_list_of_its_own(const std::wstring& file) {
  EXPLICIT_ACCESSW full{};
  full.grfAccessPermissions = FILE_ALL_ACCESS;
  full.grfAccessMode = SET_ACCESS;
  full.grfInheritance = NO_INHERITANCE;
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  ASSERT_TRUE(
      AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
  full.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  full.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  full.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
  PACL acl = nullptr;
  ASSERT_EQ(SetEntriesInAclW(1, &full, nullptr, &acl), static_cast<DWORD>(ERROR_SUCCESS));
  const winapi::LocalMemory owned(acl);
  std::wstring name = file;
  ASSERT_EQ(SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, acl, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
  FreeSid(everyone);
}

TEST(RewriteOnWindows, KeepsTheFilesAccessList) {
  GameFolder game;
  game.write("handling.cfg", "STALLION stock\r\n");
  const std::wstring file = game.file("handling.cfg").wstring();
  ASSERT_NO_FATAL_FAILURE(give_everyone_a_list_of_its_own(file));
  // What the system kept of it (Wine keeps no right to change the list or the owner).
  const DWORD before = everyones_rights(file);
  if ((before & FILE_GENERIC_WRITE) != FILE_GENERIC_WRITE) {
    GTEST_SKIP() << "this file system keeps no access lists";
  }
  // Wine keeps the list only as mode bits; what Windows keeps is put in.
  ASSERT_FALSE(replace_as_on_windows(path_of(game, "handling.cfg"), "STALLION mod\r\n"));
  EXPECT_EQ(game.read("handling.cfg"), "STALLION mod\r\n");
  EXPECT_EQ(everyones_rights(file), before) << std::hex << everyones_rights(file);
}

// A share with "Change" rights, or a folder with an OWNER RIGHTS entry, refuses the right to
// give a file an access list or an owner; some file systems refuse the list itself, or a flush.
// None of these may stop a rewrite whose content could be written.
TEST(RewriteOnWindows, RefusalsOfTheAccessListOrTheFlushStillWriteTheFile) {
  const struct {
    const char* what;
    std::vector<WriteStep> refused;
  } rows[] = {
      {"no right to give an access list", {WriteStep::access_rights}},
      {"the access list refused", {WriteStep::carry_access}},
      {"a flush the file system does not support", {WriteStep::flush_unsupported}},
      {"all of them",
       {WriteStep::access_rights, WriteStep::carry_access, WriteStep::flush_unsupported}},
  };
  for (const auto& row : rows) {
    GameFolder game;
    game.write("handling.cfg", "STALLION stock\r\n");
    std::vector<WriteStep> asked;
    const FileStatus error = replace_as_on_windows(
        path_of(game, "handling.cfg"), "STALLION mod\r\n", [&](WriteStep step) {
          asked.push_back(step);
          return std::find(row.refused.begin(), row.refused.end(), step) != row.refused.end();
        });
    EXPECT_FALSE(error) << row.what << ": " << (error ? error->reason : "");
    EXPECT_EQ(game.read("handling.cfg"), "STALLION mod\r\n") << row.what;
    EXPECT_EQ(game.data_entries(), 1u) << row.what;
    // Each refusal was met where the system would give it.
    for (const WriteStep step : row.refused) {
      if (step == WriteStep::carry_access && row.refused.size() > 1) continue;  // never asked
      EXPECT_NE(std::find(asked.begin(), asked.end(), step), asked.end()) << row.what;
    }
  }
}

// Makes a folder whose path is exactly length characters long, of names of up to 50.
std::wstring long_folder(std::wstring path, std::size_t length) {
  while (path.size() < length) {
    const std::size_t room = length - path.size() - 1;
    path += L"\\" + std::wstring(room == 51 ? 49 : std::min<std::size_t>(room, 50), L'x');
    CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr);
  }
  return path;
}

// Removes a folder and all in it, whatever the length of their paths.
void remove_tree(const std::wstring& folder) {
  WIN32_FIND_DATAW data{};
  const winapi::FindHandle find(FindFirstFileExW((L"\\\\?\\" + folder + L"\\*").c_str(),
                                                 FindExInfoBasic, &data, FindExSearchNameMatch,
                                                 nullptr, 0));
  if (find.valid()) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        remove_tree(folder + L"\\" + name);
      } else {
        DeleteFileW((L"\\\\?\\" + folder + L"\\" + name).c_str());
      }
    } while (FindNextFileW(find.get(), &data));
  }
  RemoveDirectoryW((L"\\\\?\\" + folder).c_str());
}

TEST(RewriteOnWindows, LongPathsAreReadAndRewritten) {
  GameFolder base;
  const std::wstring root = base.data().wstring() + L"\\long";
  CreateDirectoryW(root.c_str(), nullptr);
  struct Cleanup {
    std::wstring folder;
    ~Cleanup() { remove_tree(folder); }
  } cleanup{root};
  for (const std::size_t length : {std::size_t{250}, std::size_t{300}}) {
    const std::wstring folder = long_folder(root, length);
    ASSERT_EQ(folder.size(), length);
    const std::wstring data = L"\\\\?\\" + folder + L"\\data";
    ASSERT_TRUE(CreateDirectoryW(data.c_str(), nullptr)) << length;
    {
      winapi::UniqueHandle f(CreateFileW((data + L"\\handling.cfg").c_str(), GENERIC_WRITE, 0,
                                         nullptr, CREATE_NEW, 0, nullptr));
      DWORD put = 0;
      ASSERT_TRUE(WriteFile(f.get(), "STALLION stock\r\n", 16, &put, nullptr));
    }
    HandlingInstall install(winapi::narrow(folder));
    const auto& ui = install.ui;
    const Module1& m = install.m;
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].title, "Done!") << length << ": " << ui.boxes()[0].prompt;
    std::string got;
    ASSERT_FALSE(read_whole_file(m.game_path + "\\data\\handling.cfg", got));
    EXPECT_EQ(got, m.han_line + "\r\n");
    EXPECT_TRUE(leftover_temporaries(m.game_path + "\\data\\handling.cfg").empty());
  }
}

// Windows drops a trailing period or space of a name when it makes a path full: "Game." would
// be read as "Game", a folder beside the chosen one.
TEST(RewriteOnWindows, AFolderNameEndingInAPeriodOrASpaceIsTheOneRewritten) {
  for (const std::wstring twin_end : {L".", L" ", L".."}) {
    GameFolder base;
    const std::wstring root = L"\\\\?\\" + base.data().wstring();
    const std::wstring chosen = root + L"\\Game" + twin_end;
    const std::wstring twin = root + L"\\Game";
    for (const std::wstring& folder : {chosen, twin}) {
      ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
      ASSERT_TRUE(CreateDirectoryW((folder + L"\\data").c_str(), nullptr));
      winapi::UniqueHandle f(CreateFileW((folder + L"\\data\\handling.cfg").c_str(), GENERIC_WRITE,
                                         0, nullptr, CREATE_NEW, 0, nullptr));
      DWORD put = 0;
      ASSERT_TRUE(WriteFile(f.get(), "STALLION stock\r\n", 16, &put, nullptr));
    }
    HandlingInstall install(winapi::narrow(winapi::plain_path(chosen)));
    const auto& ui = install.ui;
    ASSERT_FALSE(ui.boxes().empty());
    EXPECT_EQ(ui.boxes()[0].title, "Done!") << ui.boxes()[0].prompt;
    const auto content = [](const std::wstring& folder) {
      std::string got;
      EXPECT_FALSE(read_whole_file(winapi::narrow(folder + L"\\data\\handling.cfg"), got));
      return got;
    };
    EXPECT_EQ(content(chosen), install.m.han_line + "\r\n");
    EXPECT_EQ(content(twin), "STALLION stock\r\n");
    for (const std::wstring& folder : {chosen, twin}) {
      DeleteFileW((folder + L"\\data\\handling.cfg").c_str());
      RemoveDirectoryW((folder + L"\\data").c_str());
      RemoveDirectoryW(folder.c_str());
    }
  }
}

// The files that tests/wine_modes made with Unix modes of their own, rewritten here; the script
// reads the modes afterwards.
TEST(RewriteUnderWine, RewritesTheFilesOfEachMode) {
  wchar_t folder[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"VQ_MODE_FOLDER", folder, MAX_PATH) == 0) {
    GTEST_SKIP() << "run by tests/wine_modes";
  }
  // Every data file there, whatever modes the script gave them.
  WIN32_FIND_DATAW found{};
  const winapi::FindHandle search(
      FindFirstFileW((std::wstring(folder) + L"\\*.cfg").c_str(), &found));
  ASSERT_TRUE(search.valid());
  int rewritten = 0;
  do {
    const std::string path = winapi::narrow(folder) + "\\" + winapi::narrow(found.cFileName);
    Rewritten done;
    const FileStatus error = rewrite_file(path, "STALLION", "STALLION mod", {}, &done);
    EXPECT_FALSE(error) << path << ": " << (error ? error->reason : "");
    // For the script, which knows the modes.
    for (const std::string& caution : done.cautions) {
      std::printf("caution %s: %s\n", winapi::narrow(found.cFileName).c_str(), caution.c_str());
    }
    ++rewritten;
  } while (FindNextFileW(search.get(), &found));
  EXPECT_GT(rewritten, 0);
}

// A drive that tests/wine_readonly mounted read-only: Wine reports no read-only volume and
// answers "access denied", where running as administrator means nothing.
TEST(RewriteUnderWine, AReadOnlyMountSaysWhatFitsThere) {
  wchar_t drive[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"VQ_READONLY_DRIVE", drive, MAX_PATH) == 0) {
    GTEST_SKIP() << "run by tests/wine_readonly";
  }
  HandlingInstall install(winapi::narrow(drive));
  const auto& ui = install.ui;
  ASSERT_EQ(ui.boxes().size(), 1u);
  const std::string& prompt = ui.boxes()[0].prompt;
  EXPECT_EQ(ui.boxes()[0].title, "Error") << prompt;
  EXPECT_TRUE(prompt.find("mounted read-only") != std::string::npos ||
              prompt.find("The drive is write-protected") != std::string::npos)
      << prompt;
  EXPECT_EQ(prompt.find("administrator"), std::string::npos) << prompt;
  std::string content;
  ASSERT_FALSE(read_whole_file(winapi::narrow(drive) + "data\\handling.cfg", content));
  EXPECT_EQ(content, "STALLION stock\r\n");
}

TEST(RewriteOnWindows, ACopyInTheVirtualStoreIsNamedAfterDone) {
  GameFolder game;
  game.write("handling.cfg", "STALLION stock\r\n");
  GameFolder local("Local");
  const std::wstring local_app_data = local.data().parent_path().wstring();
  wchar_t saved[MAX_PATH] = {};
  GetEnvironmentVariableW(L"LOCALAPPDATA", saved, MAX_PATH);
  SetEnvironmentVariableW(L"LOCALAPPDATA", local_app_data.c_str());
  const std::wstring full = game.file("handling.cfg").wstring();
  const std::filesystem::path copy =
      std::filesystem::path(local_app_data + L"\\VirtualStore" + full.substr(2));
  std::filesystem::create_directories(copy.parent_path());
  { std::ofstream(copy, std::ios::binary) << "STALLION old copy\r\n"; }
  // The game folder as the player may have reached it: by its short name.
  std::wstring short_name(MAX_PATH, L'\0');
  const std::wstring long_name = game.data().parent_path().wstring();
  short_name.resize(GetShortPathNameW(long_name.c_str(), short_name.data(), MAX_PATH));
  ASSERT_FALSE(short_name.empty());
  ASSERT_NE(short_name, long_name);
  HandlingInstall install(winapi::narrow(short_name), 2);
  const auto& ui = install.ui;
  const Module1& m = install.m;
  SetEnvironmentVariableW(L"LOCALAPPDATA", saved);
  ASSERT_EQ(ui.boxes().size(), 2u);
  EXPECT_EQ(ui.boxes()[0].title, "Done!");
  EXPECT_EQ(ui.boxes()[1].title, "Caution");
  EXPECT_EQ(ui.boxes()[1].kind, tk::BoxKind::ok_warning);
  EXPECT_NE(ui.boxes()[1].prompt.find(testing::utf8(copy)), std::string::npos)
      << ui.boxes()[1].prompt;
  EXPECT_EQ(game.read("handling.cfg"), m.han_line + "\r\n");
  std::ifstream in(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "STALLION old copy\r\n");
}

// What the new file could not keep is said: a list of its own the file system refused, and
// another name of the file, which keeps the old content.
TEST(RewriteOnWindows, SaysWhatTheNewFileCouldNotKeep) {
  GameFolder game;
  game.write("handling.cfg", "STALLION stock\r\n");
  const std::wstring file = game.file("handling.cfg").wstring();
  ASSERT_NO_FATAL_FAILURE(give_everyone_a_list_of_its_own(file));
  FileReplacement refused(
      path_of(game, "handling.cfg"), [](WriteStep step) { return step == WriteStep::carry_access; },
      AccessLists::kept);
  ASSERT_FALSE(refused.open());
  ASSERT_FALSE(refused.write("STALLION mod\r\n"));
  ASSERT_FALSE(refused.commit());
  ASSERT_EQ(refused.cautions().size(), 1u);
  EXPECT_NE(refused.cautions()[0].find("access list could not be carried"), std::string::npos);
  EXPECT_NE(refused.cautions()[0].find("Everyone"), std::string::npos) << refused.cautions()[0];

  ASSERT_TRUE(CreateHardLinkW(game.file("staged.cfg").c_str(), file.c_str(), nullptr));
  Rewritten done;
  ASSERT_FALSE(rewrite_file(path_of(game, "handling.cfg"), "STALLION", "NEW", {}, &done));
  ASSERT_EQ(done.cautions.size(), 1u);
  EXPECT_NE(done.cautions[0].find("1 other name"), std::string::npos) << done.cautions[0];
  EXPECT_NE(done.cautions[0].find("mklink /H"), std::string::npos) << done.cautions[0];
  EXPECT_EQ(game.read("staged.cfg"), "STALLION mod\r\n");
}

// The mark of a download and a mod manager's notes go with the file.
TEST(RewriteOnWindows, ANamedStreamGoesWithTheFile) {
  GameFolder game;
  game.write("handling.cfg", "STALLION stock\r\n");
  const std::wstring file = game.file("handling.cfg").wstring();
  {
    const winapi::UniqueHandle stream(CreateFileW((file + L":notes").c_str(), GENERIC_WRITE, 0,
                                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                                  nullptr));
    if (!stream.valid()) GTEST_SKIP() << "this file system keeps no named streams";
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(stream.get(), "kept", 4, &put, nullptr));
  }
  // Wine makes a file of that name beside it instead.
  WIN32_FIND_STREAM_DATA found{};
  const winapi::FindHandle streams(
      FindFirstStreamW(file.c_str(), FindStreamInfoStandard, &found, 0));
  bool listed = false;
  for (bool more = streams.valid(); more; more = FindNextStreamW(streams.get(), &found)) {
    listed = listed || std::wstring(found.cStreamName) == L":notes:$DATA";
  }
  if (!listed) GTEST_SKIP() << "this file system keeps no named streams";
  Rewritten done;
  ASSERT_FALSE(rewrite_file(path_of(game, "handling.cfg"), "STALLION", "NEW", {}, &done));
  EXPECT_TRUE(done.cautions.empty());
  const winapi::UniqueHandle notes(CreateFileW((file + L":notes").c_str(), GENERIC_READ,
                                               FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
  char got[8] = {};
  DWORD read = 0;
  ASSERT_TRUE(notes.valid());
  ASSERT_TRUE(ReadFile(notes.get(), got, sizeof got, &read, nullptr));
  EXPECT_EQ(std::string(got, read), "kept");
}

}  // namespace
}  // namespace vq
