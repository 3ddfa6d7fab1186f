/*
 * Keeps the last data error in one shared buffer: SetDataError overwrites it, cutting long text to
 * fit, and DataError returns the buffer itself.
 */
#include "data/data_error.h"

#include <cstdarg>
#include <cstdio>

#include "data/data.h"

namespace orvik {

namespace {

char lastError[768];

}  // namespace

bool SetDataError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(lastError, sizeof lastError, format, args);
  va_end(args);
  return false;
}

const char* DataError() {
  return lastError;
}

}  // namespace orvik
