#pragma once

#include <oleacc.h>
#include <windows.h>

#include <map>
#include <string>

#include "toolkit/look.h"
#include "toolkit/win32/com.h"

namespace tk::win32 {

// Tells the system's accessibility proxies what a window's text and class do not: that a
// captioned frame is a group of that name, that a label is a link, what a list is for. The
// service is asked for when a screen reader first looks, so a run without one never loads it.
class Accessibility {
 public:
  explicit Accessibility(ComSession& com) : com_(com) {}
  Accessibility(const Accessibility&) = delete;
  Accessibility& operator=(const Accessibility&) = delete;

  // False when the system has no such service; nothing is lost then but the extra names.
  bool describe(HWND hwnd, const look::Accessible& what);
  // The name this gave the system for hwnd, which Windows' proxy then reads to a screen reader
  // (Wine's proxy does not read such names); empty where it gave none.
  std::string name_given(HWND hwnd) const;

 private:
  std::map<HWND, std::string> names_;
  ComSession& com_;
  ComPtr<IAccPropServices> services_;
  bool tried_ = false;
};

}  // namespace tk::win32
