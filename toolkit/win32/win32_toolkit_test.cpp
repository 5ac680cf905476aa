#include "toolkit/win32/win32_toolkit.h"

#include <gtest/gtest.h>

#include "main_window/main_layout.h"
#include "toolkit/win32/win32_form.h"

namespace tk::win32 {
namespace {

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

TEST(Win32Frames, OnlyTheFrameInFrontIsShown) {
  Win32Toolkit toolkit(GetModuleHandleW(nullptr), 1);
  auto form = toolkit.create(vq::main_layout);
  auto& f = static_cast<Win32Form&>(*form);
  toolkit.show(f);
  pump();
  f.bring_to_front("frame_data");
  pump();
  EXPECT_TRUE(IsWindowVisible(f.child("frame_data")));
  EXPECT_FALSE(IsWindowVisible(f.child("frame_home")));
  EXPECT_FALSE(IsWindowVisible(f.child("frame_about")));
  EXPECT_FALSE(IsWindowVisible(f.child("frame_data_man")));
  HWND top = GetWindow(f.hwnd(), GW_CHILD);
  EXPECT_EQ(top, f.child("frame_data"));
}

}  // namespace
}  // namespace tk::win32
