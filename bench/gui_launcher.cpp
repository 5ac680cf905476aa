// Starts a program once, as a user would, and reports: the time from launch to its first visible
// window, its private memory two seconds later, and the CPU it uses over an idle spell. Around
// the idle spell it prints IDLE_START and IDLE_END, so that the caller can measure the Wine server
// over the same spell. Usage: gui_launcher PROGRAM [IDLE_SECONDS]
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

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

double cpu_ms(HANDLE process) {
  FILETIME created{}, ended{}, kernel{}, user{};
  GetProcessTimes(process, &created, &ended, &kernel, &user);
  const auto ticks = [](FILETIME t) {
    return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) / 10000.0;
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
  Sleep(2000);
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(pi.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                       sizeof memory);
  std::printf("IDLE_START\n");
  std::fflush(stdout);
  const double cpu_before = cpu_ms(pi.hProcess);
  Sleep(static_cast<DWORD>(idle_s) * 1000);
  const double cpu_idle = cpu_ms(pi.hProcess) - cpu_before;
  std::printf("IDLE_END\n");
  std::printf("RESULT start_ms=%.1f private_kb=%.0f idle_cpu_ms=%.1f found=%d\n", start_ms,
              static_cast<double>(memory.PrivateUsage) / 1024.0, cpu_idle, search.found ? 1 : 0);
  std::fflush(stdout);
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}
