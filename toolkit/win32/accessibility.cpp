/*
 * Gives windows a role and a name that the system's accessibility proxy can report. describe()
 * records the name, creates the annotation service on its first real request, then sets the
 * properties. name_given() reads only that record, so it answers even where the service could not
 * be had.
 */
#include "toolkit/win32/accessibility.h"

#include "winapi/text.h"

namespace tk::win32 {

namespace {

long role_id(look::Role role) {
  switch (role) {
    case look::Role::grouping:
      return ROLE_SYSTEM_GROUPING;
    case look::Role::link:
      return ROLE_SYSTEM_LINK;
    case look::Role::none:
      break;
  }
  return 0;
}

}  // namespace

bool Accessibility::describe(HWND hwnd, const look::Accessible& what) {
  if (what.role == look::Role::none && what.name.empty()) return true;
  if (!what.name.empty()) names_[hwnd] = what.name;
  if (!tried_) {
    // Set before the attempt, so a failure is final: later calls return false without asking COM
    // again.
    tried_ = true;
    if (!com_.begin() ||
        FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(services_.put())))) {
      services_.reset();
    }
  }
  if (services_.get() == nullptr) return false;
  bool done = true;
  if (what.role != look::Role::none) {
    VARIANT role{};
    role.vt = VT_I4;
    role.lVal = role_id(what.role);
    done =
        SUCCEEDED(services_->SetHwndProp(hwnd, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE, role));
  }
  if (!what.name.empty()) {
    const std::wstring name = winapi::widen(what.name);
    // The call stands before done, so a failed role does not keep the name from being set.
    done = SUCCEEDED(services_->SetHwndPropStr(hwnd, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME,
                                               name.c_str())) &&
           done;
  }
  return done;
}

std::string Accessibility::name_given(HWND hwnd) const {
  const auto it = names_.find(hwnd);
  return it == names_.end() ? std::string() : it->second;
}

}  // namespace tk::win32
