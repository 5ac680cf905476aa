#include "toolkit/win32/win32_toolkit.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

#include "toolkit/look.h"
#include "toolkit/win32/win32_form.h"
#include "winapi/text.h"

namespace tk::win32 {

using winapi::narrow;
using winapi::system_reason;
using winapi::widen;

namespace {

int CALLBACK note_face(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool face_installed(const wchar_t* face, BYTE charset) {
  LOGFONTW lf{};
  lf.lfCharSet = charset;
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  const HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &lf, note_face, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

int CALLBACK note_family(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) {
  auto& faces = *reinterpret_cast<std::vector<std::string>*>(found);
  std::string face = narrow(font->lfFaceName);
  if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(std::move(face));
  return 1;
}

// The faces installed with glyphs of the character set.
std::vector<std::string> faces_with(BYTE charset) {
  LOGFONTW lf{};
  lf.lfCharSet = charset;
  std::vector<std::string> faces;
  const HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &lf, note_family, reinterpret_cast<LPARAM>(&faces), 0);
  ReleaseDC(nullptr, dc);
  return faces;
}

// Closes the clipboard when the copy is done, whichever way it ends.
struct ClipboardSession {
  ~ClipboardSession() { CloseClipboard(); }
};

}  // namespace

Win32Toolkit::Win32Toolkit(HINSTANCE instance, int icon_resource, const Program& program)
    : instance_(instance),
      icon_resource_(icon_resource),
      form_class_(widen(program.name) + L"Form"),
      frame_class_(widen(program.name) + L"Frame"),
      image_class_(widen(program.name) + L"Image") {
  // No "There is no disk in the drive" box of the system's, from the drive list, the folder list
  // or a rewrite on an empty card reader: the program says so in its own box. The setting is the
  // process's, kept from the start.
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  const auto charset = static_cast<BYTE>(program.charset);
  const bool face_found = face_installed(widen(program.face).c_str(), charset);
  const bool alias_found =
      !face_found && face_installed(widen(program.face_alias).c_str(), charset);
  const look::Face face = look::choose_face(
      program, face_found, alias_found,
      face_found || alias_found ? std::vector<std::string>() : faces_with(charset),
      narrow(metrics.lfMessageFont.lfFaceName));
  face_ = widen(face.name);
  charset_ = face.program_charset ? charset : static_cast<BYTE>(DEFAULT_CHARSET);
  has_program_face_ = face.program_charset;
}

Win32Toolkit::~Win32Toolkit() = default;

std::unique_ptr<Form> Win32Toolkit::create(const Layout& layout) {
  return std::make_unique<Win32Form>(*this, layout);
}

void Win32Toolkit::show_window(PortableForm& form, PortableForm* owner) {
  static_cast<Win32Form&>(form).show_centred(
      owner != nullptr ? static_cast<Win32Form*>(owner)->hwnd() : nullptr);
}

void Win32Toolkit::begin_modal(PortableForm& form, PortableForm* owner) {
  auto& f = static_cast<Win32Form&>(form);
  // Owned by the window that was active, so that it stays above it, has no taskbar button of
  // its own, and gives the activation back to it when it goes.
  if (owner != nullptr && owner != &f) {
    SetWindowLongPtrW(f.hwnd(), GWLP_HWNDPARENT,
                      reinterpret_cast<LONG_PTR>(static_cast<Win32Form*>(owner)->hwnd()));
  }
  std::vector<HWND> disabled;
  for (PortableForm* other : forms()) {
    const HWND h = static_cast<Win32Form*>(other)->hwnd();
    if (other != &f && other->loaded() && IsWindowEnabled(h)) {
      EnableWindow(h, FALSE);
      disabled.push_back(h);
    }
  }
  // The others take input again before the dialog goes, so that activation returns to them.
  f.set_before_destroy([disabled] {
    for (const HWND h : disabled) {
      if (IsWindow(h)) EnableWindow(h, TRUE);
    }
  });
}

void Win32Toolkit::end_modal(PortableForm& form) {
  auto& f = static_cast<Win32Form&>(form);
  f.destroy();
  f.set_before_destroy(nullptr);
}

std::optional<int> Win32Toolkit::handle_next() {
  MSG msg{};
  const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
  if (got > 0) {
    dispatch(msg);
    return std::nullopt;
  }
  rethrow_failure();
  const int code = got == 0 ? static_cast<int>(msg.wParam) : 1;
  // A dialog's loop passes the quit on to the loop outside it, as the system's own do.
  if (modal_form() != nullptr) PostQuitMessage(code);
  return code;
}

void Win32Toolkit::fail(std::exception_ptr failure) {
  if (!failure_) failure_ = std::move(failure);
  PostQuitMessage(1);
}

void Win32Toolkit::rethrow_failure() {
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void Win32Toolkit::dispatch(const MSG& msg) {
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    last_input_was_key_ = true;
  } else if ((msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MBUTTONDBLCLK) ||
             (msg.message >= WM_NCLBUTTONDOWN && msg.message <= WM_NCMBUTTONDBLCLK)) {
    last_input_was_key_ = false;
  }
  if (!translate_keys(msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  rethrow_failure();
}

HWND Win32Toolkit::active_window() const {
  const PortableForm* active = active_form();
  return active != nullptr ? static_cast<const Win32Form*>(active)->hwnd() : nullptr;
}

Answer Win32Toolkit::show_box(std::string_view prompt, BoxKind kind, std::string_view title,
                              PortableForm* owner) {
  UINT style = MB_OK | MB_ICONWARNING;
  if (kind == BoxKind::ok_information) style = MB_OK | MB_ICONINFORMATION;
  if (kind == BoxKind::ok_cancel_question) style = MB_OKCANCEL | MB_ICONQUESTION;
  const int answer =
      MessageBoxW(owner != nullptr ? static_cast<Win32Form*>(owner)->hwnd() : nullptr,
                  widen(prompt).c_str(), widen(title).c_str(), style);
  return answer == IDOK ? Answer::ok : Answer::cancel;
}

void Win32Toolkit::end_program() { ExitProcess(0); }

// No message is handled while the program is at work, so nothing sets the cursor back meanwhile.
void Win32Toolkit::set_busy(bool busy) {
  if (busy) {
    before_busy_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  } else {
    SetCursor(before_busy_ != nullptr ? before_busy_ : LoadCursorW(nullptr, IDC_ARROW));
    before_busy_ = nullptr;
  }
}

std::string Win32Toolkit::program_folder() const {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return {};
  // A program at the root of a drive lives in "C:\", not "C:".
  if (slash == 2 && path[1] == L':') ++slash;
  return narrow(path.substr(0, slash));
}

std::optional<std::string> Win32Toolkit::set_clipboard_text(std::string_view text) {
  bool open = false;
  // Another program may hold the clipboard for a moment.
  for (int attempt = 0; attempt < 5 && !open; ++attempt) {
    open = OpenClipboard(active_window()) != 0;
    if (!open) Sleep(20);
  }
  if (!open) return system_reason(GetLastError());
  const ClipboardSession session;
  if (!EmptyClipboard()) return system_reason(GetLastError());
  const std::string ansi = narrow(widen(text), CP_ACP);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, ansi.size() + 1);
  if (memory == nullptr) return system_reason(GetLastError());
  auto* bytes = static_cast<char*>(GlobalLock(memory));
  std::memcpy(bytes, ansi.c_str(), ansi.size() + 1);
  GlobalUnlock(memory);
  if (SetClipboardData(CF_TEXT, memory) == nullptr) {
    const DWORD error = GetLastError();
    GlobalFree(memory);
    return system_reason(error);
  }
  return std::nullopt;
}

bool Win32Toolkit::translate_keys(const MSG& msg) {
  // Alt+F4 closes the window from every control, as the close box does: a drop-down list keeps
  // the keys pressed with Alt to itself.
  if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4) {
    for (PortableForm* form : forms()) {
      auto* f = static_cast<Win32Form*>(form);
      if (f->loaded() && f->owns(msg.hwnd) && IsWindowEnabled(f->hwnd())) {
        PostMessageW(f->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      }
    }
    return false;
  }
  if (msg.message != WM_KEYDOWN || !key_of(msg.wParam)) return false;
  for (PortableForm* form : forms()) {
    auto* f = static_cast<Win32Form*>(form);
    if (f->loaded() && f->owns(msg.hwnd) && IsWindowEnabled(f->hwnd())) {
      return f->handle_key(msg.wParam);
    }
  }
  return false;
}

std::vector<std::string> Win32Toolkit::ui_languages() const {
  // The user's display languages, as Windows' own resources are chosen by; on Wine, from LANG.
  ULONG count = 0;
  ULONG size = 0;
  std::vector<std::string> out;
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
    std::wstring names(size, L'\0');
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) {
      for (const wchar_t* at = names.c_str(); *at != L'\0'; at += std::wcslen(at) + 1) {
        out.push_back(narrow(at));
      }
    }
  }
  if (out.empty()) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                         LOCALE_NAME_MAX_LENGTH, 0) > 0) {
      out.push_back(narrow(name));
    }
  }
  return out;
}

void report_fatal(std::string_view prompt, std::string_view title) {
  MessageBoxW(nullptr, widen(prompt).c_str(), widen(title).c_str(), MB_ICONWARNING | MB_OK);
}

}  // namespace tk::win32
