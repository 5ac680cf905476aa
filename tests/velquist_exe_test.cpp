// Drives the real Velquist.exe as a user would, from outside its process.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "dialogue/module1.h"
#include "tests/game_folder.h"
#include "toolkit/headless/headless.h"
#include "toolkit/win32/test_driver.h"
#include "version.h"
#include "winapi/handle.h"
#include "winapi/text.h"
#include "words/words.h"

namespace vq {
namespace {

using tk::testing::BoxAnswerer;

// The program is looked for beside the test's own executable and not in the current directory, so
// the tests can be started from anywhere as long as both files are in one folder.
std::filesystem::path exe_path() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return std::filesystem::path(self).parent_path() / L"Velquist.exe";
}

// For a window of another process this gives the caption the system keeps and sends that process
// no message, so a busy program cannot block the test here. Text past 1023 characters is cut, and
// a window without text or one already gone gives an empty string.
std::wstring text_of(HWND hwnd) {
  wchar_t text[1024] = {};
  GetWindowTextW(hwnd, text, 1024);
  return text;
}

// Every descendant of parent with this caption, in window order.
// A text of the program as the run's language shows it: a caption of a window's layout, or a
// text its code words.
std::wstring caption(std::string_view english) { return winapi::widen(words::caption(english)); }
// Used for the titles and texts of message boxes and for the pieces of text inside them, where
// caption() serves for buttons, labels and the folder dialog's title.
std::wstring say(std::string_view english) { return winapi::widen(words::text(english)); }
// Builds the whole label of the folder dialog, so a test can find the label by its exact text and
// so prove which folder is chosen. In English, C:\Games gives "Selected Folder: C:\Games". The
// path goes through narrow text because words::format takes it that way, and the result is widened
// again for comparison with window text.
std::wstring selected(const std::wstring& folder) {
  return winapi::widen(
      words::format("Selected Folder: {folder}", {{"folder", winapi::narrow(folder)}}));
}

// The result may be empty, hold one window or hold several: the Data page alone has four Install
// buttons. Hidden controls are included, so callers that need a shown one go through
// wait_for_shown or ask IsWindowVisible themselves.
std::vector<HWND> children_named(HWND parent, const std::wstring& caption) {
  struct Search {
    std::wstring caption;
    std::vector<HWND> found;
  } search{caption, {}};
  // The callback must be a plain function and so can capture nothing: the caption sought and the
  // list found travel to it as a pointer in the LPARAM. That pointer stays good because
  // EnumChildWindows returns only after the last callback.
  struct Each {
    static BOOL CALLBACK child(HWND hwnd, LPARAM lp) {
      auto* s = reinterpret_cast<Search*>(lp);
      if (text_of(hwnd) == s->caption) s->found.push_back(hwnd);
      // TRUE keeps the enumeration going, so later controls with the same caption are found too.
      return TRUE;
    }
  };
  // This walks children of children as well, which is needed because the buttons lie inside frames
  // and not directly in the window.
  EnumChildWindows(parent, Each::child, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The shown controls with this caption, once at least count of them show: a page appears at the
// poll's next tick after its button, and fills as it does, which a busy machine may hold back.
std::vector<HWND> wait_for_shown(HWND parent, const std::wstring& caption, std::size_t count) {
  // Looks up to 200 times, 25 ms apart, so it gives up after about 5 s. On giving up it returns
  // what the last look found, which may be fewer than count; callers check the size or go through
  // whatever came back.
  std::vector<HWND> shown;
  for (int i = 0; i < 200 && shown.size() < count; ++i) {
    if (i > 0) Sleep(25);
    // Each look starts afresh, so a control seen twice is not counted twice and one that has been
    // hidden since drops out.
    shown.clear();
    for (const HWND h : children_named(parent, caption)) {
      if (IsWindowVisible(h)) shown.push_back(h);
    }
  }
  return shown;
}

// Waits about 10 s for a visible top-level window whose class and full title both match, and gives
// null after that. The main window and the folder dialog share the class VelquistForm, so the
// title alone tells them apart.
HWND wait_for_window(const wchar_t* cls, const std::wstring& title) {
  for (int i = 0; i < 200; ++i) {
    if (const HWND h = FindWindowW(cls, title.c_str()); h != nullptr && IsWindowVisible(h)) return h;
    Sleep(50);
  }
  return nullptr;
}

std::string clipboard_text() {
  std::string text;
  // Only one process at a time can have the clipboard open, so an attempt that meets another
  // holder is repeated for about 400 ms.
  for (int i = 0; i < 20 && !OpenClipboard(nullptr); ++i) Sleep(20);
  if (const HANDLE data = GetClipboardData(CF_TEXT); data != nullptr) {
    // The data stays the clipboard's own: it is copied into the string before CloseClipboard and
    // is not freed here. CF_TEXT ends at its first zero byte, and so does the copy.
    text = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// A copy of the program in folder, where a player has put it.
std::filesystem::path program_in(const std::filesystem::path& folder) {
  // The copy keeps the program's name and replaces one already there. Tests use it because the
  // folder the program starts in decides what the folder dialog first highlights.
  const std::filesystem::path exe = folder / L"Velquist.exe";
  std::filesystem::copy_file(exe_path(), exe, std::filesystem::copy_options::overwrite_existing);
  return exe;
}

// One run of the program, bound to a scope: the constructor starts it and the destructor ends it
// if it is still up, so a test that stops at a failed ASSERT leaves no window behind for the next
// test to find by its title. It owns both handles of the process, so hand it on by reference: a
// copy's destructor would kill the program and close the same handles.
class Running {
 public:
  explicit Running(const std::filesystem::path& exe) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // CreateProcessW may write into the command line, hence a string of its own and not a
    // constant. The quotes keep a path with spaces together as one argument.
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    // The exe's own folder is also the working directory, as when a user double-clicks the file.
    started_ = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              exe.parent_path().c_str(), &si, &pi_) != 0;
    // Returns once the program waits for input, or after 10 s. That does not promise a visible
    // main window, so tests still call wait_for_window.
    if (started_) WaitForInputIdle(pi_.hProcess, 10000);
  }
  ~Running() {
    if (!started_) return;
    // A wait of 0 ms only asks whether the process has ended; WAIT_TIMEOUT means it has not.
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 1);
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
  bool started() const { return started_; }
  // The exit code once the program has ended, or -1 if it is still running.
  long ended_with(DWORD wait_ms) const {
    // A wait that fails counts as still running too, so a test that expects 0 fails instead of
    // reading an exit code that is not there.
    if (WaitForSingleObject(pi_.hProcess, wait_ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  PROCESS_INFORMATION pi_{};
  // While this is false pi_ holds no handles, and the destructor leaves it alone.
  bool started_ = false;
};

// The mod's lines, to compare a rewritten file with.
struct Profile {
  Profile() { m.load_profile(); }
  // Declared before m because members are built in this order and m is built from it. The profile
  // is loaded in the test's process, with no window of its own.
  tk::headless::HeadlessToolkit quiet;
  Module1 m{quiet};
};

// Reads the version resource from the file without starting the program. The pointers
// VerQueryValueW hands out point into info, so info has to live as long as they are used.
TEST(VelquistExe, CarriesItsVersionRecord) {
  const std::wstring exe = exe_path().wstring();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each half holds two 16-bit numbers, the higher one first: 0x00010000 is 1.0 and 0x00000002 is
  // 0.2, which together make version 1.0.0.2. A new version number has to be entered here by hand,
  // while the strings below follow VQ_VERSION_TEXT.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000002u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000002u);
  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // The pair is a language and a code page, and it also names the string table read below: 0x0804
  // followed by 1200, which is 0x04b0, gives the key 080404b0. If one changes, the other must
  // change with it, or the strings are not found.
  EXPECT_EQ(translation[0], 0x0804);
  EXPECT_EQ(translation[1], 1200);
  const std::pair<const wchar_t*, const wchar_t*> strings[] = {
      {L"FileVersion", L"" VQ_VERSION_TEXT},
      {L"ProductVersion", L"" VQ_VERSION_TEXT},
      {L"InternalName", L"Velquist"},
      {L"OriginalFilename", L"Velquist.exe"}};
  for (const auto& [name, expected] : strings) {
    wchar_t* value = nullptr;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
    ASSERT_TRUE(
        VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length));
    EXPECT_EQ(std::wstring(value), expected);
  }
}

// The program's file, and its headers in the test's own architecture, which is the program's.
std::vector<char> program_image() {
  // The bytes are those on disk, not the layout the loader makes in memory, so addresses taken
  // from the headers have to be turned into file offsets first. A file that cannot be opened gives
  // an empty vector, for which headers_of returns null.
  std::ifstream in(exe_path(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The result points into image, so the vector must outlive it and must not be resized meanwhile.
// Null means the file is too short even for the DOS header.
const IMAGE_NT_HEADERS* headers_of(const std::vector<char>& image) {
  if (image.size() < sizeof(IMAGE_DOS_HEADER)) return nullptr;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(image.data() + dos->e_lfanew);
}

// Walks the import table in the file itself, so a DLL that happens to be installed on the test
// machine but is not part of Windows is still noticed.
TEST(VelquistExe, ImportsNoDllButWindowsOwn) {
  const std::vector<char> image = program_image();
  const IMAGE_NT_HEADERS* nt = headers_of(image);
  ASSERT_NE(nt, nullptr);
  const auto* sections = IMAGE_FIRST_SECTION(nt);
  // Turns an address relative to the loaded image into an offset in the file, by way of the
  // section that holds it. With a section at 0x3000 whose data starts at 0x1800 in the file,
  // 0x3010 becomes 0x3010 - 0x3000 + 0x1800 = 0x1810.
  const auto file_offset = [&](DWORD rva) -> std::size_t {
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
      const auto& s = sections[i];
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.Misc.VirtualSize) {
        return rva - s.VirtualAddress + s.PointerToRawData;
      }
    }
    return 0;
  };
  const DWORD imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  const auto* entry =
      reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image.data() + file_offset(imports));
  const std::vector<std::string> windows_own = {"kernel32.dll", "user32.dll",   "gdi32.dll",
                                                "comctl32.dll", "ole32.dll",    "oleaut32.dll",
                                                "shell32.dll",  "advapi32.dll", "msvcrt.dll"};
  int count = 0;
  // The table carries no length; a descriptor whose Name is 0 ends it.
  for (; entry->Name != 0; ++entry, ++count) {
    std::string name = image.data() + file_offset(entry->Name);
    // Import tables spell DLL names in varying case, such as KERNEL32.dll, and the list above is
    // in lower case. The cast to unsigned char is needed because tolower is undefined for negative
    // values.
    for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    // Names that begin with api-ms-win- are Windows' API sets, which the system maps to its own
    // DLLs; they are too many to list one by one.
    const bool known =
        std::find(windows_own.begin(), windows_own.end(), name) != windows_own.end() ||
        name.starts_with("api-ms-win-");
    EXPECT_TRUE(known) << name;
  }
  // Without this, a table read as empty would pass the loop with nothing checked.
  EXPECT_GT(count, 0);
}

// The oldest Windows the program runs on is 7: it says so in its header, so that Vista refuses it
// cleanly, and takes from the system at load only what Windows 7 has. Every function below was
// checked against its documented minimum version; what is newer is looked up at run time.
TEST(VelquistExe, NeedsWindows7AndImportsOnlyWhatItHas) {
  const std::vector<char> image = program_image();
  const IMAGE_NT_HEADERS* nt = headers_of(image);
  ASSERT_NE(nt, nullptr);
  // Windows 7 calls itself version 6.1; Vista is 6.0.
  EXPECT_EQ(nt->OptionalHeader.MajorSubsystemVersion, 6);
  EXPECT_EQ(nt->OptionalHeader.MinorSubsystemVersion, 1);
  EXPECT_EQ(nt->OptionalHeader.MajorOperatingSystemVersion, 6);
  EXPECT_EQ(nt->OptionalHeader.MinorOperatingSystemVersion, 1);
  // Names separated by spaces, per DLL.
  const std::map<std::string, std::string> windows7 = {
      {"kernel32.dll",
       "AddVectoredExceptionHandler CloseHandle CompareStringOrdinal CreateEventA "
       "CreateFileW CreateSemaphoreA DeleteCriticalSection DeleteFileW DeviceIoControl "
       "DuplicateHandle "
       "EnterCriticalSection ExitProcess FindClose FindFirstFileExW FindFirstStreamW "
       "FindNextFileW FindNextStreamW "
       "FlushFileBuffers FormatMessageW FreeLibrary GetCurrentProcess "
       "GetCurrentProcessId GetCurrentThread GetCurrentThreadId GetDriveTypeW "
       "GetEnvironmentVariableW GetErrorMode GetFileAttributesW "
       "GetFileInformationByHandle GetFileInformationByHandleEx GetFileSizeEx "
       "GetCurrentDirectoryW GetFinalPathNameByHandleW GetFullPathNameW GetHandleInformation "
       "GetLastError "
       "GetLogicalDriveStringsW GetModuleFileNameW GetModuleHandleA GetModuleHandleW "
       "GetProcAddress GetProcessAffinityMask GetProcessHeap GetStartupInfoA "
       "GetSystemTimeAsFileTime GetUserDefaultUILanguage GetUserPreferredUILanguages HeapFree "
       "LCIDToLocaleName "
       "GetThreadContext GetThreadPriority GetTickCount64 GetVolumeInformationW "
       "GetVolumePathNameW GlobalAlloc GlobalFree GlobalLock GlobalUnlock "
       "InitializeCriticalSection IsDBCSLeadByteEx IsDebuggerPresent "
       "LeaveCriticalSection LoadLibraryA LoadLibraryExW LoadLibraryW LocalFree "
       "MoveFileExW MulDiv MultiByteToWideChar OpenProcess OutputDebugStringA "
       "RaiseException ReadFile ReleaseSemaphore RemoveVectoredExceptionHandler "
       "ResetEvent ResumeThread RtlCaptureContext RtlLookupFunctionEntry RtlUnwindEx "
       "RtlVirtualUnwind SetErrorMode SetEvent SetFileInformationByHandle SetLastError "
       "SetProcessAffinityMask SetThreadContext SetThreadPriority "
       "SetUnhandledExceptionFilter Sleep SuspendThread TlsAlloc TlsGetValue "
       "TlsSetValue TryEnterCriticalSection VirtualProtect VirtualQuery "
       "WaitForMultipleObjects WaitForSingleObject WideCharToMultiByte WriteFile "
       "__C_specific_handler "},
      {"gdi32.dll",
       "CreateCompatibleDC CreateFontW CreatePen CreateSolidBrush DeleteDC DeleteObject "
       "EnumFontFamiliesExW GetDeviceCaps GetGlyphIndicesW GetObjectW "
       "GetTextExtentPoint32W GetTextMetricsW Rectangle SelectObject SetBkColor "
       "SetBkMode SetBrushOrgEx SetStretchBltMode SetTextColor StretchBlt "},
      {"advapi32.dll",
       "AddAccessAllowedAce AddAccessDeniedAce ConvertSidToStringSidW CreateWellKnownSid "
       "EqualSid GetAce LookupAccountSidW "
       "GetAclInformation GetSecurityDescriptorControl GetSecurityInfo GetTokenInformation "
       "InitializeAcl InitializeSecurityDescriptor MapGenericMask OpenProcessToken "
       "SetSecurityDescriptorDacl SetSecurityDescriptorOwner SetSecurityInfo "},
      {"user32.dll",
       "AdjustWindowRectEx BeginPaint CharLowerBuffW FrameRect InflateRect CallWindowProcW "
       "CloseClipboard "
       "CreateWindowExW "
       "DefWindowProcW "
       "DestroyIcon DestroyWindow DispatchMessageW DrawEdge DrawFocusRect DrawTextW "
       "EmptyClipboard EnableWindow EndPaint FillRect GetClassInfoExW GetClassLongPtrW "
       "GetClassLongW GetClientRect GetDC GetFocus GetKeyState GetMessageW "
       "GetMonitorInfoW GetSysColor GetSysColorBrush GetSystemMetrics GetWindowLongPtrW "
       "GetWindowLongW GetWindowRect GetWindowTextLengthW GetWindowTextW InvalidateRect "
       "IsChild IsWindow IsWindowEnabled IsWindowVisible KillTimer LoadCursorW "
       "LoadImageW MessageBoxW MonitorFromWindow MoveWindow OpenClipboard PostMessageW "
       "PostQuitMessage PtInRect RedrawWindow RegisterClassExW ReleaseCapture ReleaseDC "
       "SendMessageW SetCapture SetClipboardData SetCursor SetFocus SetForegroundWindow "
       "SetTimer SetWindowLongPtrW SetWindowLongW SetWindowPos SetWindowTextW "
       "ShowWindow SystemParametersInfoW TranslateMessage "},
      {"ole32.dll", "CoCreateInstance CoTaskMemFree OleInitialize OleUninitialize "},
      {"shell32.dll", "SHGetKnownFolderPath SHGetSetSettings ShellExecuteA "},
  };

  const auto* sections = IMAGE_FIRST_SECTION(nt);
  // The same conversion as file_offset in the test above, but an address that no section holds
  // gives null, which the ASSERT and the thunk loop below test for.
  const auto at = [&](DWORD rva) -> const char* {
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
      const auto& s = sections[i];
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.Misc.VirtualSize) {
        return image.data() + (rva - s.VirtualAddress + s.PointerToRawData);
      }
    }
    return nullptr;
  };
  const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(
      at(nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress));
  ASSERT_NE(entry, nullptr);
  int checked = 0;
  for (; entry->Name != 0; ++entry) {
    std::string dll = at(entry->Name);
    for (char& c : dll) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    // The C runtime's DLL has been part of every Windows since 2000.
    if (dll == "msvcrt.dll") continue;
    const auto known = windows7.find(dll);
    // A DLL with no list of its own stops the test here, because known is dereferenced below. A
    // new DLL therefore needs an entry in windows7 as well as in the list of the test above.
    ASSERT_NE(known, windows7.end()) << dll;
    // OriginalFirstThunk leads to the table of names. Some linkers leave it 0, and then FirstThunk
    // serves, since on disk, before the loader fills in real addresses, it refers to the same
    // names.
    const auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA*>(
        at(entry->OriginalFirstThunk != 0 ? entry->OriginalFirstThunk : entry->FirstThunk));
    for (; thunk != nullptr && thunk->u1.AddressOfData != 0; ++thunk) {
      // An import by ordinal carries a number in place of the address of a name, so it must be
      // ruled out before that address is followed.
      ASSERT_FALSE(IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) << dll << " by number";
      const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(
          at(static_cast<DWORD>(thunk->u1.AddressOfData)));
      const std::string name = reinterpret_cast<const char*>(by_name->Name);
      // The spaces on both sides make this a match of whole names: without them GetObject would be
      // found inside GetObjectW. For this to work each piece of the lists must end in a space, the
      // last one too, or the names on either side of a break run together.
      EXPECT_NE((" " + known->second).find(" " + name + " "), std::string::npos)
          << dll << " " << name << ": check its minimum Windows version, then list it here";
      ++checked;
    }
  }
  // Catches a walk that ended early, for instance at a null table, and so compared too little to
  // mean anything.
  EXPECT_GT(checked, 100);
}

// Windows may refuse to start a program whose manifest names another architecture than its own.
TEST(VelquistExe, ItsManifestNamesItsOwnArchitecture) {
  const std::vector<char> image = program_image();
  const IMAGE_NT_HEADERS* nt = headers_of(image);
  ASSERT_NE(nt, nullptr);
  const WORD machine = nt->FileHeader.Machine;
  // Only these two are let through, so the choice between "x86" and "amd64" below covers every
  // case that reaches it.
  ASSERT_TRUE(machine == IMAGE_FILE_MACHINE_I386 || machine == IMAGE_FILE_MACHINE_AMD64);
  // Loaded as data the file runs no code and needs none of its imports; only its resources can be
  // read.
  const HMODULE exe = LoadLibraryExW(exe_path().c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(exe, nullptr);
  // Type 24 is RT_MANIFEST, and 1 is the number under which Windows looks for the manifest of a
  // program.
  const HRSRC found = FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr);
  // The text is copied, with its length taken from the resource because no zero ends it. The copy
  // must be made before FreeLibrary, which takes the mapped resource away.
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(exe, found))),
                             SizeofResource(exe, found));
  FreeLibrary(exe);
  const std::string own = machine == IMAGE_FILE_MACHINE_I386 ? "x86" : "amd64";
  EXPECT_NE(manifest.find("name=\"Velquist\" version=\"" VQ_VERSION "\" processorArchitecture=\"" +
                          own + "\""),
            std::string::npos)
      << manifest.substr(0, 300);
  // Windows 10 before 1703 knows only PerMonitor, and would run a program that names just
  // PerMonitorV2 unaware of DPI, blurred.
  EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
}

// One run from start to end: the Home page and the layout first, then a change of page, then
// Escape with its copy to the clipboard, and last the Exit button. The later steps need the window
// the earlier ones left behind.
TEST(VelquistExe, StartsOnHomeSwitchesPagesCopiesAndEnds) {
  Running app(exe_path());
  ASSERT_TRUE(app.started());
  const HWND main = wait_for_window(L"VelquistForm", L"Tarnovel Velquist");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(text_of(main), L"Tarnovel Velquist");
  RECT client{};
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, 498);
  EXPECT_EQ(client.bottom, 322);
  // Takes the first control with the caption. If there is none it records a failure and gives a
  // null window, so the test goes on and the checks that follow fail as well instead of crashing.
  const auto one = [&](const std::wstring& shown) {
    const auto found = children_named(main, shown);
    EXPECT_FALSE(found.empty()) << "no control shows this caption";
    return found.empty() ? HWND{} : found.front();
  };
  const HWND thanks = one(caption("Thank you for using my mod!"));
  EXPECT_TRUE(IsWindowVisible(thanks));
  // A page that has not shown yet may not even be made.
  for (const HWND hidden : children_named(main, caption("Manual")))
    EXPECT_FALSE(IsWindowVisible(hidden));
  const std::pair<std::wstring, int> column[] = {{caption("Data"), 735},
                                                 {caption("Home"), 1575},
                                                 {caption("About"), 2415},
                                                 {caption("Exit"), 3360}};
  for (const auto& [shown, top] : column) {
    RECT rc{};
    GetWindowRect(one(shown), &rc);
    // GetWindowRect answers in screen coordinates, and the layout is given relative to the main
    // window's client area. The rectangle is passed as two points, its top left and bottom right
    // corners.
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.left, 420);
    // The table's tops are in units of a fifteenth of a pixel: 735 / 15 = 49 for Data, then 105,
    // 161 and 224 for the buttons below it.
    EXPECT_EQ(rc.top, top / 15);
    EXPECT_EQ(rc.right - rc.left, 71);
    EXPECT_EQ(rc.bottom - rc.top, 36);
  }
  // SendMessageW returns when the button has handled the click, but the page changes only at a
  // later tick, so what follows waits for the page to show.
  SendMessageW(one(caption("Data")), BM_CLICK, 0, 0);
  EXPECT_EQ(wait_for_shown(main, caption("Manual"), 1).size(), 1u);
  // The page behind is hidden right after the new one shows.
  for (int i = 0; i < 40 && IsWindowVisible(thanks); ++i) Sleep(25);
  EXPECT_FALSE(IsWindowVisible(thanks));

  const Profile profile;
  {
    // The answerer is set up before the key goes out, so that it is there when the box appears. A
    // box nobody answers would keep the program waiting and the Exit click below without effect.
    BoxAnswerer done(say("Copy's done!"), IDOK);
    // Escape on a button of the main window copies the line of handling.cfg, as the clipboard
    // check below shows. The key is posted, since the box comes up while it is handled and the
    // test must be free to wait for the answer.
    PostMessageW(one(caption("Exit")), WM_KEYDOWN, VK_ESCAPE, 0);
    for (int i = 0; i < 100 && done.answered() == 0; ++i) Sleep(50);
    EXPECT_EQ(done.answered(), 1);
    EXPECT_EQ(done.prompt(), say("Done!"));
  }
  // Read only after the box has been answered, because by then the program has finished with the
  // clipboard.
  EXPECT_EQ(clipboard_text(), profile.m.han_line);

  SendMessageW(one(caption("Exit")), BM_CLICK, 0, 0);
  EXPECT_EQ(app.ended_with(5000), 0);
}

// The window that has the keyboard focus in the program's GUI thread.
HWND focus_of(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // GetFocus would see only the test's own thread. This asks about the thread that made the
  // window, and gives null if the thread cannot be asked or has no focus.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

HWND wait_for_focus(HWND window, HWND wanted) {
  HWND focus = nullptr;
  // Looks up to 40 times, 25 ms apart, so for about 1 s. The last focus seen is returned even when
  // it is not the wanted one, so that a failed comparison shows where the focus was.
  for (int i = 0; i < 40 && (focus = focus_of(window)) != wanted; ++i) Sleep(25);
  return focus;
}

TEST(VelquistExe, TabKeepsThePageAndTheFocusStaysOnWhatIsShown) {
  Running app(exe_path());
  ASSERT_TRUE(app.started());
  const HWND main = wait_for_window(L"VelquistForm", L"Tarnovel Velquist");
  ASSERT_NE(main, nullptr);
  const HWND exit = children_named(main, caption("Exit")).front();
  const HWND home = children_named(main, caption("Home")).front();
  const HWND thanks = children_named(main, caption("Thank you for using my mod!")).front();
  // The round of Tab presses below starts from Exit, so it has to have the focus first.
  EXPECT_EQ(wait_for_focus(main, exit), exit);
  // Two presses are tried: the first goes from Exit to Home and the second from Home back to Exit.
  for (const HWND next : {home, exit}) {
    PostMessageW(focus_of(main), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(wait_for_focus(main, next), next);
    // A page changes only at a tick of the poll, so a wrong change would not be visible at once;
    // the pause gives it time to show.
    Sleep(50);
    EXPECT_TRUE(IsWindowVisible(thanks)) << "Tab changed the page";
  }
  SendMessageW(children_named(main, caption("Data")).front(), BM_CLICK, 0, 0);
  Sleep(100);
  const HWND manual = children_named(main, caption("Manual")).front();
  SendMessageW(manual, BM_CLICK, 0, 0);
  Sleep(100);
  const HWND focus = focus_of(main);
  // Clicking Manual changes what is shown. The focus must have left that button, and the check
  // below wants it on a control that is visible; no focus at all fails there too.
  EXPECT_NE(focus, manual);
  EXPECT_TRUE(IsWindowVisible(focus)) << "the focus is on a control that is not shown";
  SendMessageW(exit, BM_CLICK, 0, 0);
  EXPECT_EQ(app.ended_with(5000), 0);
}

// Presses Confirm in the folder dialog and answers the "Done!" that follows.
void confirm_and_see_done(HWND dialog) {
  BoxAnswerer done(say("Done!"), IDOK);
  // Posted, because Confirm leads to a box that waits for its answer. The wait below lasts up to
  // about 5 s and ends as soon as the box has been answered.
  PostMessageW(children_named(dialog, caption("Confirm")).front(), BM_CLICK, 0, 0);
  for (int i = 0; i < 100 && done.answered() == 0; ++i) Sleep(50);
  EXPECT_EQ(done.answered(), 1);
}

TEST(VelquistExe, InstallsIntoTheFolderItWasStartedFrom) {
  // The folder's name goes beyond ASCII, so the label, the chosen path and the file opened through
  // it all have to carry such a name unharmed.
  testing::GameFolder game("\xE5\x9C\xA3\xE5\xAE\x89\xE5\x9C\xB0\xE5\x88\x97\xE6\x96\xAF");
  // The last line has no line end here, while the rewritten file expected below has one.
  game.write("carmods.dat", "mods\r\nstallion, nto_b_l\r\nend");
  // The program is put in the game's own folder, the one that holds data, so the folder dialog
  // opens with the right folder highlighted.
  Running app(program_in(game.data().parent_path()));
  ASSERT_TRUE(app.started());
  const HWND main = wait_for_window(L"VelquistForm", L"Tarnovel Velquist");
  ASSERT_NE(main, nullptr);
  SendMessageW(children_named(main, caption("Data")).front(), BM_CLICK, 0, 0);
  const auto installs = wait_for_shown(main, caption("Install"), 4);
  ASSERT_EQ(installs.size(), 4u);
  // Each Install button lies in the frame titled with its file.
  HWND install_cm = nullptr;
  // All four buttons have the same caption, so the frame around each is what tells which file it
  // installs.
  for (const HWND b : installs) {
    if (text_of(GetParent(b)) == L"carmods.dat") install_cm = b;
  }
  ASSERT_NE(install_cm, nullptr);
  // Posted, because the click opens a modal dialog: a sent message would not return before that
  // dialog closed, and the test could never operate it.
  PostMessageW(install_cm, BM_CLICK, 0, 0);
  const HWND dialog = wait_for_window(L"VelquistForm", caption("Select San Andreas Direction"));
  ASSERT_NE(dialog, nullptr);
  // The main window takes no input while the modal dialog is up.
  EXPECT_FALSE(IsWindowEnabled(main));
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), main) << "a modal dialog is owned by its main window";
  HWND list = FindWindowExW(dialog, nullptr, L"ListBox", nullptr);
  ASSERT_NE(list, nullptr);
  // A double-click on the highlighted folder: the one the program was started from.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  const auto labels = children_named(dialog, selected(game.data().parent_path().wstring()));
  EXPECT_EQ(labels.size(), 1u);
  confirm_and_see_done(dialog);
  const Profile profile;
  // Only the stallion line is replaced, by the mod's line. "mods" and "end" stay where they were,
  // and "end" gains the line end it lacked.
  EXPECT_EQ(game.read("carmods.dat"), "mods\r\n" + profile.m.cm_line + "\r\nend\r\n");
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(app.ended_with(5000), 0);
}

// Presses Install in a data file's frame, as the first step towards the folder dialog.
void press_install(HWND main, const std::wstring& frame_caption);

// A file the running game holds is reported after one wait of the press, whether the folder is
// chosen in that press or was before: a game that lets go 3.5 s after Confirm, before two waits
// of 2 s would end, still gets the error box, and so does the next press. The times from the
// press to the box are kept with the results.
TEST(VelquistExe, AHeldFileIsReportedAfterOneWaitOnTheFirstPressAsOnTheNext) {
  testing::GameFolder game;
  game.write("handling.cfg", "STALLION stock\r\n");
  // The game runs before Velquist starts, and shares reading, as the game does, and nothing else.
  std::optional<winapi::UniqueHandle> running_game(
      CreateFileW(game.file("handling.cfg").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(running_game->valid());
  Running app(program_in(game.data().parent_path()));
  ASSERT_TRUE(app.started());
  const HWND main = wait_for_window(L"VelquistForm", L"Tarnovel Velquist");
  ASSERT_NE(main, nullptr);
  press_install(main, L"handling.cfg");
  const HWND dialog = wait_for_window(L"VelquistForm", caption("Select San Andreas Direction"));
  ASSERT_NE(dialog, nullptr);
  const HWND list = FindWindowExW(dialog, nullptr, L"ListBox", nullptr);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  // The first round confirms the folder dialog that is already open. The second presses Install
  // again; the folder is known by then, so no dialog comes between the press and the attempt to
  // write.
  for (const bool first : {true, false}) {
    const char* const press = first ? "first press" : "next press";
    // Both outcomes have an answerer, so whichever box comes up is closed and counted, and a wrong
    // "Done!" is reported instead of holding up the program.
    BoxAnswerer error(say("Error"), IDOK);
    BoxAnswerer done(say("Done!"), IDOK);
    const auto pressed = std::chrono::steady_clock::now();
    if (first) {
      PostMessageW(children_named(dialog, caption("Confirm")).front(), BM_CLICK, 0, 0);
    } else {
      press_install(main, L"handling.cfg");
    }
    // Ends at the first box or after 3.5 s. One wait of 2 s brings the error box in time; two
    // would last until about 4 s, by when the file is free, and the press would end in "Done!".
    while (error.answered() == 0 && done.answered() == 0 &&
           std::chrono::steady_clock::now() - pressed < std::chrono::milliseconds(3500)) {
      Sleep(20);
    }
    ::testing::Test::RecordProperty(
        first ? "first_press_ms" : "next_press_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - pressed)
                             .count()));
    // The file is let go whether or not a box has come, and the loop below gives a late one 5 s
    // more, so a slow program is still seen to finish its press.
    running_game.reset();
    for (int i = 0; i < 100 && error.answered() == 0 && done.answered() == 0; ++i) Sleep(50);
    EXPECT_EQ(error.answered(), 1) << press;
    EXPECT_EQ(done.answered(), 0) << press;
    EXPECT_NE(error.prompt().find(say("Close the game and try again.\n\n")), std::wstring::npos)
        << press << ": " << testing::utf8(error.prompt());
    // Taken again before the next press, so that the second round also meets a held file.
    running_game.emplace(CreateFileW(game.file("handling.cfg").c_str(), GENERIC_READ,
                                     FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                     nullptr));
    ASSERT_TRUE(running_game->valid());
  }
  // Released before the file is read back; neither press may have changed it.
  running_game.reset();
  EXPECT_EQ(game.read("handling.cfg"), "STALLION stock\r\n");
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(app.ended_with(5000), 0);
}

void press_install(HWND main, const std::wstring& frame_caption) {
  SendMessageW(children_named(main, caption("Data")).front(), BM_CLICK, 0, 0);
  // Waits for all four buttons, because the page fills as it appears and the wanted frame may come
  // last. If no frame has this caption nothing is pressed, and the caller notices when its wait
  // for the dialog gives null.
  for (const HWND b : wait_for_shown(main, caption("Install"), 4)) {
    // Posted for the same reason as elsewhere: Install may open a modal dialog, and this function
    // has to return so that the caller can operate it.
    if (text_of(GetParent(b)) == frame_caption) PostMessageW(b, BM_CLICK, 0, 0);
  }
}

// The program started from folder, with the folder dialog up after an Install in a frame; the
// windows stay null where the program did not get so far.
struct AtTheFolderDialog {
  AtTheFolderDialog(const std::filesystem::path& folder, const std::wstring& frame_caption)
      : app(program_in(folder)) {
    // A constructor cannot hold gtest's ASSERT macros, so it just stops here and the null windows
    // carry the failure. Tests must assert that dialog is not null before using either window.
    if (!app.started()) return;
    main = wait_for_window(L"VelquistForm", L"Tarnovel Velquist");
    if (main == nullptr) return;
    press_install(main, frame_caption);
    dialog = wait_for_window(L"VelquistForm", caption("Select San Andreas Direction"));
  }
  // The run belongs to this struct, so the program lives exactly as long as it does. Declare the
  // struct after the GameFolder, as the tests do: it is then destroyed first, and the program has
  // been ended before the folder's own destructor runs.
  Running app;
  HWND main = nullptr;
  HWND dialog = nullptr;
};

// Binary mode keeps every \r\n as it is, so that line ends are compared too. A file that cannot be
// opened gives an empty string.
std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opens the folder of the list that shows this name, as a double-click does.
bool open_item(HWND dialog, HWND list, const std::wstring& name) {
  // The -1 searches the list from its top, and the whole name must match, though not its case:
  // "steam" does not find ".steam". The system carries the string across to the program's process.
  const LRESULT index = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(name.c_str()));
  if (index == LB_ERR) return false;
  // Setting the selection by message sends the dialog no notification, so the double-click has to
  // be reported separately on the next line.
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  return true;
}

// The way the guide gives a Linux player to a Steam library: through the dot-folders that Wine
// marks hidden.
TEST(VelquistExe, InstallsIntoASteamLibraryThroughDotFolders) {
  testing::GameFolder downloads("Downloads");
  // The program runs in Downloads, and base is the folder above it, so Downloads and home lie side
  // by side.
  const std::filesystem::path base = downloads.data().parent_path().parent_path();
  const std::filesystem::path game =
      base / L"home" / L".steam" / L"steam" / L"steamapps" / L"common" / L"GTA San Andreas";
  std::filesystem::create_directories(game / L"data");
  // The unnamed stream closes the file at the end of this statement, so the line is on disk before
  // the program starts.
  std::ofstream(game / L"data" / L"handling.cfg", std::ios::binary) << "STALLION stock\r\n";
  AtTheFolderDialog at(downloads.data().parent_path(), L"handling.cfg");
  const HWND main = at.main;
  const HWND dialog = at.dialog;
  ASSERT_NE(dialog, nullptr);
  const HWND list = FindWindowExW(dialog, nullptr, L"ListBox", nullptr);
  // The way goes up first and then down: the list offers the folders above the one it stands in,
  // so base is opened from Downloads, and then each folder is opened from its parent down to the
  // game's.
  for (const std::wstring& name :
       {base.filename().wstring(), std::wstring(L"home"), std::wstring(L".steam"),
        std::wstring(L"steam"), std::wstring(L"steamapps"), std::wstring(L"common"),
        std::wstring(L"GTA San Andreas")}) {
    // Stops at the first name that is missing, since every later folder could be reached only
    // through it.
    ASSERT_TRUE(open_item(dialog, list, name)) << "the list offers no " << testing::utf8(name);
  }
  EXPECT_EQ(children_named(dialog, selected(game.wstring())).size(), 1u);
  confirm_and_see_done(dialog);
  const Profile profile;
  EXPECT_EQ(file_bytes(game / L"data" / L"handling.cfg"), profile.m.han_line + "\r\n");
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(at.app.ended_with(5000), 0);
}

// With no folder chosen, the data file's relative path alone would name a file at the root of
// the drive the program was started on.
TEST(VelquistExe, NoFolderChosenOpensNoFileOnTheProgramsDrive) {
  const std::filesystem::path drive = L"Q:\\";
  // The drive has to be set up outside the test; without it the test is skipped and does not fail.
  if (GetFileAttributesW(drive.c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "the test prefix has no drive Q: (tests/wine_drive makes it)";
  }
  std::filesystem::create_directories(drive / L"data");
  std::filesystem::create_directories(drive / L"Downloads");
  const std::string stock = "STALLION stock\r\n";
  // A bait at the root of the program's drive: if the program wrote to the relative path alone,
  // this is the file that would change.
  std::ofstream(drive / L"data" / L"handling.cfg", std::ios::binary) << stock;
  Running app(program_in(drive / L"Downloads"));
  ASSERT_TRUE(app.started());
  const HWND main = wait_for_window(L"VelquistForm", L"Tarnovel Velquist");
  ASSERT_NE(main, nullptr);
  {
    // The answerers stand before the press and last through both showings of the dialog, because
    // the same question comes up after each close. Cancel keeps the program running.
    BoxAnswerer stay(say("Wait..."), IDCANCEL);
    BoxAnswerer error(say("Error"), IDOK);
    BoxAnswerer done(say("Done!"), IDOK);
    press_install(main, L"handling.cfg");
    // The first attempt and the one after it each ask; each time the dialog is closed and the
    // exit question answered with Cancel.
    for (int shown = 0; shown < 2; ++shown) {
      const HWND dialog = wait_for_window(L"VelquistForm", caption("Select San Andreas Direction"));
      ASSERT_NE(dialog, nullptr) << "showing " << shown;
      PostMessageW(dialog, WM_CLOSE, 0, 0);
      // The first dialog has to be gone before the loop goes round, or wait_for_window would find
      // it again by its title and take it for the second.
      for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(50);
      ASSERT_FALSE(IsWindow(dialog));
    }
    for (int i = 0; i < 100 && error.answered() == 0; ++i) Sleep(50);
    // Two dialogs closed make two exit questions, and after them the error box, not "Done!".
    EXPECT_EQ(stay.answered(), 2);
    EXPECT_EQ(done.answered(), 0);
    ASSERT_EQ(error.answered(), 1);
    EXPECT_NE(error.prompt().find(say("No game folder was chosen.")), std::wstring::npos);
  }
  EXPECT_EQ(file_bytes(drive / L"data" / L"handling.cfg"), stock);
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(app.ended_with(5000), 0);
}

TEST(VelquistExe, ClosingTheMainWindowUnderTheFolderDialogEndsTheProgramAndWritesNothing) {
  testing::GameFolder game;
  game.write("carmods.dat", "stallion, nto_b_l\r\n");
  AtTheFolderDialog at(game.data().parent_path(), L"carmods.dat");
  const Running& app = at.app;
  const HWND main = at.main;
  const HWND dialog = at.dialog;
  ASSERT_NE(dialog, nullptr);
  // The game's folder is taken, so that Confirm would go on to the rewrite.
  const HWND list = FindWindowExW(dialog, nullptr, L"ListBox", nullptr);
  // Choosing the folder makes the check at the end mean something: without a folder, nothing would
  // be written anyway.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  ASSERT_EQ(children_named(dialog, selected(game.data().parent_path().wstring())).size(), 1u);
  // As Task Manager's "End task" or another program would.
  PostMessageW(main, WM_CLOSE, 0, 0);
  const long code = app.ended_with(5000);
  // If the program is still up with its dialog, Confirm is pressed to bring out whether it would
  // go on and rewrite the file, which the last check then shows. The code taken above is kept, so
  // the test fails even if the program ends now.
  if (code == -1 && IsWindow(dialog)) {
    BoxAnswerer done(say("Done!"), IDOK);
    PostMessageW(children_named(dialog, caption("Confirm")).front(), BM_CLICK, 0, 0);
    app.ended_with(3000);
  }
  EXPECT_EQ(code, 0) << "the program went on after its main window had gone";
  EXPECT_EQ(game.read("carmods.dat"), "stallion, nto_b_l\r\n");
}

// A close that another program sends, rather than posts, is handled inside the dialog's wait
// for messages, which nothing else wakes: the program must still end at once.
TEST(VelquistExe, ACloseSentFromOutsideUnderTheFolderDialogEndsTheProgramAtOnce) {
  testing::GameFolder game;
  game.write("carmods.dat", "stallion, nto_b_l\r\n");
  AtTheFolderDialog at(game.data().parent_path(), L"carmods.dat");
  ASSERT_NE(at.dialog, nullptr);
  const Running& app = at.app;
  const HWND main = at.main;
  DWORD_PTR result = 0;
  // The message goes straight to the window's procedure and does not pass through the program's
  // queue. The time limit of 5 s keeps the test from hanging with a program that does not answer;
  // what counts is the exit code below, not the reply.
  SendMessageTimeoutW(main, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &result);
  EXPECT_EQ(app.ended_with(3000), 0) << "the program was still up after its main window went";
  EXPECT_EQ(game.read("carmods.dat"), "stallion, nto_b_l\r\n");
}

}  // namespace
}  // namespace vq
