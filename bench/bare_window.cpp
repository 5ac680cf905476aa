// The baseline of the start benchmark: a window written by hand that shows as much as the main
// window's first page (the four pages, four page buttons, the line, three labels and the picture's
// box), at the same places, in the same face, with a timer blinking a label's colour and no
// other: a program idle on its first page needs no more. What Velquist takes beyond it is the
// toolkit's own cost.
#include <windows.h>

namespace {

constexpr UINT_PTR blink = 2;

// The label that blinks, and its colour now; the window and its pages carry it.
struct Blink {
  HWND label = nullptr;
  bool red = true;
};

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* b = reinterpret_cast<Blink*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_TIMER:
      if (wp == blink && b->label != nullptr) {
        b->red = !b->red;
        InvalidateRect(b->label, nullptr, TRUE);
      }
      return 0;
    case WM_CTLCOLORSTATIC: {
      const auto dc = reinterpret_cast<HDC>(wp);
      SetBkMode(dc, TRANSPARENT);
      if (reinterpret_cast<HWND>(lp) == b->label) {
        SetTextColor(dc, b->red ? RGB(255, 0, 0) : RGB(0, 0, 255));
      }
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DESTROY:
      if (GetParent(hwnd) == nullptr) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

HFONT face(int points_x100, bool bold) {
  return CreateFontW(-MulDiv(points_x100, 96, 7200), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                     FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Microsoft YaHei");
}

// A child at a place given in twips, as the layout tables give it.
HWND child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w,
           int h, HFONT font) {
  const HWND hwnd = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x / 15, y / 15,
                                    w == 0 ? 1 : w / 15, h / 15, parent, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
  if (font != nullptr) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return hwnd;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = L"BareWindow";
  RegisterClassExW(&wc);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  RECT rc{0, 0, 498, 322};
  AdjustWindowRect(&rc, style, FALSE);
  Blink b;
  const HWND hwnd =
      CreateWindowExW(0, L"BareWindow", L"Bare window", style, CW_USEDEFAULT, CW_USEDEFAULT,
                      rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, instance, &b);
  // The pages, the last in front; the first page's controls on it.
  HWND page = nullptr;
  for (int i = 0; i < 4; ++i) {
    page = CreateWindowExW(WS_EX_CONTROLPARENT, L"BareWindow", L"",
                           WS_CHILD | WS_CLIPCHILDREN | (i == 3 ? WS_VISIBLE : 0), 0, 0, 407, 323,
                           hwnd, nullptr, instance, &b);
  }
  const HFONT buttons = face(975, false);
  const wchar_t* names[] = {L"Data", L"Home", L"About", L"Exit"};
  for (int i = 0; i < 4; ++i) {
    child(hwnd, L"BUTTON", names[i],
          WS_TABSTOP | (i == 3 ? BS_PUSHBUTTON : BS_RADIOBUTTON | BS_PUSHLIKE), 6300,
          735 + 840 * i + (i == 3 ? 105 : 0), 1065, 540, buttons);
  }
  child(hwnd, L"STATIC", L"", SS_BLACKRECT, 6195, 105, 0, 4620, nullptr);
  child(page, L"STATIC", L"Tarnovel", SS_CENTER | SS_NOPREFIX, 105, 630, 5895, 435,
        face(1500, true));
  const HFONT labels = face(1275, false);
  child(page, L"STATIC", L"Thank you for using my mod!", SS_NOPREFIX, 1260, 1365, 3900, 645,
        labels);
  b.label =
      child(page, L"STATIC", L"Contact me first if you want to reupload this file to other sites.",
            SS_NOPREFIX, 630, 1995, 4950, 750, labels);
  child(page, L"STATIC", L"", 0, 0, 3990, 885, 870, nullptr);
  SetTimer(hwnd, blink, 500, nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(hwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
