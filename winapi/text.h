/*
 * Converts text between the API's UTF-16 and UTF-8, or another code page on the way out, and words
 * system error codes through the same conversion.
 */
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "words/words.h"

namespace winapi {

inline std::wstring widen(std::string_view utf8) {
  // The API takes a length of 0 as an error, so empty text returns early.
  if (utf8.empty()) return {};
  // This call only measures. With an explicit length no terminating null is counted: "é!" is 3
  // bytes and gives n = 2.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

inline std::string narrow(std::wstring_view wide, UINT code_page = CP_UTF8) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

// The system's own words for an error code, without the trailing line end.
inline std::string system_reason(DWORD code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own memory in buffer, hence the cast
  // and the LocalFree below.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n != 0 && buffer != nullptr ? std::wstring(buffer, n) : std::wstring();
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  // Also reached when the message was nothing but blanks and line ends.
  if (text.empty()) return words::format("System error {code}.", {{"code", std::to_string(code)}});
  return narrow(text);
}

}  // namespace winapi
