#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "patch/data_file.h"
#include "winapi/handle.h"
#include "winapi/text.h"

namespace vq {

using winapi::UniqueHandle;
using winapi::widen;

namespace {

FileError error_from_code(DWORD code) {
  FileFault fault = FileFault::other;
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      fault = FileFault::not_found;
      break;
    case ERROR_ACCESS_DENIED:
      fault = FileFault::access_denied;
      break;
    case ERROR_WRITE_PROTECT:
      fault = FileFault::read_only;
      break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      fault = FileFault::in_use;
      break;
    default:
      break;
  }
  return {fault, winapi::system_reason(code)};
}

FileError last_error() { return error_from_code(GetLastError()); }

FileError injected() { return {FileFault::other, "Simulated failure."}; }

}  // namespace

FileStatus read_whole_file(const std::string& path, std::string& contents) {
  contents.clear();
  UniqueHandle file(CreateFileW(widen(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) return last_error();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return last_error();
  // One byte more than the size, so that meeting the end needs no second allocation.
  contents.resize(static_cast<std::size_t>(size.QuadPart) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == contents.size()) contents.resize(contents.size() + 65536);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(contents.size() - filled, 1 << 24));
    DWORD got = 0;
    if (!ReadFile(file.get(), contents.data() + filled, want, &got, nullptr)) {
      const FileError error = last_error();
      contents.clear();
      return error;
    }
    if (got == 0) break;
    filled += got;
  }
  contents.resize(filled);
  return std::nullopt;
}

struct FileReplacement::Impl {
  std::wstring target;
  std::wstring temp;
  FaultInjector inject;
  UniqueHandle file;
  bool committed = false;

  bool fails(WriteStep step) const { return inject && inject(step); }
};

FileReplacement::FileReplacement(std::string path, FaultInjector inject)
    : impl_(std::make_unique<Impl>()) {
  impl_->target = widen(path);
  impl_->inject = std::move(inject);
}

FileReplacement::~FileReplacement() {
  impl_->file.reset();
  if (!impl_->committed && !impl_->temp.empty()) DeleteFileW(impl_->temp.c_str());
}

FileStatus FileReplacement::open() {
  Impl& d = *impl_;
  if (d.fails(WriteStep::check)) return injected();
  const DWORD attributes = GetFileAttributesW(d.target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      return FileError{FileFault::read_only, "The file is read-only."};
    }
    // A handle held elsewhere without write or delete sharing (the game running) would make the
    // final replace fail; find out now, before anything is written.
    UniqueHandle probe(CreateFileW(d.target.c_str(), GENERIC_WRITE | DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.valid()) return last_error();
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    return last_error();
  }
  if (d.fails(WriteStep::create)) return injected();
  const std::uint64_t stamp = (std::uint64_t{GetCurrentProcessId()} << 32) ^ GetTickCount64();
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = d.target + L"." + std::to_wstring(stamp + attempt) + L".tmp";
    d.file = UniqueHandle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (d.file.valid()) {
      d.temp = std::move(name);
      return std::nullopt;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return last_error();
  }
  return last_error();
}

FileStatus FileReplacement::write(std::string_view bytes) {
  Impl& d = *impl_;
  if (d.fails(WriteStep::write)) return injected();
  while (!bytes.empty()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 24));
    DWORD put = 0;
    if (!WriteFile(d.file.get(), bytes.data(), want, &put, nullptr)) return last_error();
    bytes.remove_prefix(put);
  }
  return std::nullopt;
}

FileStatus FileReplacement::commit() {
  Impl& d = *impl_;
  if (d.fails(WriteStep::flush)) return injected();
  if (!FlushFileBuffers(d.file.get())) return last_error();
  if (d.fails(WriteStep::close)) return injected();
  if (!d.file.reset()) return last_error();
  if (d.fails(WriteStep::replace)) return injected();
  if (!MoveFileExW(d.temp.c_str(), d.target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return last_error();
  }
  d.committed = true;
  return std::nullopt;
}

}  // namespace vq
