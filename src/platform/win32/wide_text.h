// Text between our UTF-8 strings and the wide strings of Windows' calls, and the system's
// own words for its last error.
#pragma once

#include <string>

namespace orvik {

std::wstring WideOf(const std::string& utf8);
std::string Utf8Of(const std::wstring& wide);
// What GetLastError() says, as a message fragment without a closing full stop.
std::string LastErrorText();

}  // namespace orvik
