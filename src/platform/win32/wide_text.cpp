/*
 * Converts text between UTF-8 and UTF-16 and puts the calling thread's last Windows error into
 * words. Both conversions ask the system twice, first without a buffer to learn the length and
 * then to fill a string of that length. The error's text is fetched wide, trimmed, and returned
 * through the same conversion to UTF-8.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace orvik {

std::wstring WideOf(const std::string& utf8) {
  const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(size_t(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), count);
  return wide;
}

std::string Utf8Of(const std::wstring& wide) {
  const int count =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(size_t(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), count, nullptr,
                      nullptr);
  return utf8;
}

std::string LastErrorText() {
  // Read first, since a later system call could replace the thread's code.
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L'.' || message.back() == L' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(code) : Utf8Of(message);
}

}  // namespace orvik
