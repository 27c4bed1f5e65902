// How the platform layer reports a failure it cannot recover from, and notes for the debug
// log: through the handlers that start-up installs, so that the layer needs nothing from the
// program frame.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend.h"

namespace {

struct FailureState {
  PlatformFailureHandler handler = nullptr;
  PlatformLogHandler log = nullptr;
};

FailureState failure;

std::string Format(const char* format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  int length = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string message(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
  if (length > 0) vsnprintf(message.data(), message.size(), format, arguments);
  message.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return message;
}

}  // namespace

void SetPlatformFailureHandler(PlatformFailureHandler handler) { failure.handler = handler; }
void SetPlatformLogHandler(PlatformLogHandler handler) { failure.log = handler; }

void PlatformLog(const char* format, ...) {
  if (failure.log == nullptr) return;
  va_list arguments;
  va_start(arguments, format);
  std::string line = Format(format, arguments);
  va_end(arguments);
  failure.log(line);
}

void PlatformFailure(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string message = Format(format, arguments);
  va_end(arguments);

  if (failure.handler != nullptr) failure.handler(message);
  // No handler, or one that returned: the program still ends as a fatal error would.
  printf("\nProgram Error: *** %s ***\n", message.c_str());
  fflush(stdout);
  exit(5);
}
