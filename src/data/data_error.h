// The data subsystem's last error message, set by its readers and writers.
#pragma once

namespace orvik {

// printf-style; the text should name the file and the fault. Always returns false.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((format(printf, 1, 2)))
#endif
bool SetDataError(const char* format, ...);

}  // namespace orvik
