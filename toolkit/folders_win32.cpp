// The folder list's reads on Windows, as Explorer lists a folder.
#include <windows.h>
// after windows.h
#include <shlobj.h>

#include "toolkit/folders.h"
#include "winapi/handle.h"
#include "winapi/path.h"
#include "winapi/text.h"
#include "winapi/wine.h"

namespace tk::folders {

namespace {

// What the user has Explorer show, read anew for every folder, as Explorer does.
Shown shown_by_explorer() {
  SHELLSTATE state{};
  SHGetSetSettings(&state, SSF_SHOWALLOBJECTS | SSF_SHOWSUPERHIDDEN, FALSE);
  return {.hidden = state.fShowAllObjects != 0,
          .protected_system = state.fShowSuperHidden != 0,
          .dot_names = winapi::under_wine()};
}

}  // namespace

// Hidden folders and the protected system folders ($Recycle.Bin, System Volume Information, the
// old junctions such as Documents and Settings that nobody may list) only as the user's settings
// say.
std::optional<std::string> subfolders(std::string_view folder, std::vector<std::string>& names) {
  names.clear();
  const Shown shown = shown_by_explorer();
  WIN32_FIND_DATAW data{};
  const winapi::FindHandle find(
      FindFirstFileExW(winapi::long_path(winapi::widen(child(folder, "*"))).c_str(),
                       FindExInfoBasic, &data, FindExSearchLimitToDirectories, nullptr, 0));
  if (!find.valid()) {
    // A drive's root with nothing on it has not even "." to show.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;
    return winapi::system_reason(error);
  }
  do {
    const std::wstring name = data.cFileName;
    const DWORD attributes = data.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || name == L"." || name == L"..") continue;
    std::string utf8 = winapi::narrow(name);
    if (offered(utf8, (attributes & FILE_ATTRIBUTE_HIDDEN) != 0,
                (attributes & FILE_ATTRIBUTE_SYSTEM) != 0, shown)) {
      names.push_back(std::move(utf8));
    }
  } while (FindNextFileW(find.get(), &data));
  sort_for_listing(names);
  return std::nullopt;
}

}  // namespace tk::folders
