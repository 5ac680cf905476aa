// Starts a program once, as a user would, and prints the time from launch to its first visible
// window (VISIBLE ms); two seconds later IDLE_START, and IDLE_END after an idle spell, so that the
// caller can read the program's memory and CPU and the Wine server's off their Linux processes,
// which Wine does not report across processes. Usage: gui_launcher PROGRAM [IDLE_SECONDS]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct Search {
  DWORD pid;
  bool found;
};

BOOL CALLBACK visible_of(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == s->pid && IsWindowVisible(hwnd)) {
    s->found = true;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 64;
  const int idle_s = argc > 2 ? _wtoi(argv[2]) : 20;
  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  LARGE_INTEGER frequency{}, start{}, now{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    std::fprintf(stderr, "cannot start the program: %lu\n", GetLastError());
    return 1;
  }
  Search search{pi.dwProcessId, false};
  for (int i = 0; i < 20000 && !search.found; ++i) {
    EnumWindows(visible_of, reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(1);
  }
  QueryPerformanceCounter(&now);
  const double start_ms = static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 /
                          static_cast<double>(frequency.QuadPart);
  std::printf("VISIBLE %.1f %d\n", start_ms, search.found ? 1 : 0);
  std::fflush(stdout);
  Sleep(2000);
  DWORD code = 0;
  if (GetExitCodeProcess(pi.hProcess, &code) && code != STILL_ACTIVE) {
    std::fprintf(stderr, "the program ended by itself with code %lu\n", code);
    return 1;
  }
  std::printf("IDLE_START\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(idle_s) * 1000);
  std::printf("IDLE_END\n");
  std::fflush(stdout);
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}
