// FatalError and WriteLog; the sounds are in fatal_sound.cpp, apart, so that a program
// without sound links no backend.
#include "frame/fatal.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "frame/printable.h"
#include "frame/settings.h"
#include "platform/platform.h"

namespace {

struct FatalState {
  std::vector<void (*)()> screenCleanups;
  std::vector<void (*)()> dataCleanups;
  FatalExitHook exitHook = nullptr;
  FatalRescueHook rescueHook = nullptr;
  void (*sound)() = nullptr;
  FILE* messageStream = nullptr;  // null: standard output
  int catching = 0;               // RunCatchingFatal calls under way
  bool inFatal = false;  // a clean-up that fails again must not loop
};

// What FatalError throws to RunCatchingFatal.
struct CatchableFatal {
  CaughtFatal caught;
};

FatalState fatal;

// What InstallOutOfMemoryHandler set aside.
void* memoryReserve = nullptr;

void OnOutOfMemory() {
  if (memoryReserve == nullptr) throw std::bad_alloc();
  free(memoryReserve);
  memoryReserve = nullptr;
  // No caller can carry on without the memory it asked for: the program ends here.
  fatal.catching = 0;
  errno = ENOMEM;
  FatalError("out of memory");
}

// The local time in the 24-character layout "Tue Dec  1 14:05:09 2026".
void WriteLogTime(FILE* log) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  fprintf(log, "%s %s%3d %02d:%02d:%02d %d", kDays[local.tm_wday], kMonths[local.tm_mon],
          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
}

// The whole formatted text, however long the names in it are.
std::string FormatMessage(const char* format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  int length = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string message(static_cast<size_t>(length) + 1, '\0');
  vsnprintf(message.data(), message.size(), format, arguments);
  message.resize(static_cast<size_t>(length));
  return message;
}

void VWriteLog(const char* format, va_list arguments) {
  if (!frameSettings.debug) return;
  FILE* log = fopen(kLogFileName, "a");
  if (log == nullptr) return;
  if (format[0] == ':') WriteLogTime(log);
  fputs(PrintableMessage(FormatMessage(format, arguments)).c_str(), log);
  fclose(log);
}

}  // namespace

void RegisterFatalCleanup(CleanupStage stage, void (*cleanup)()) {
  auto& list = stage == CleanupStage::Screen ? fatal.screenCleanups : fatal.dataCleanups;
  for (auto registered : list) {
    if (registered == cleanup) return;
  }
  list.push_back(cleanup);
}

void SetFatalExitHook(FatalExitHook hook) { fatal.exitHook = hook; }

void SetFatalRescueHook(FatalRescueHook hook) { fatal.rescueHook = hook; }

void SetFatalSound(void (*sound)()) { fatal.sound = sound; }

void SetFatalMessageStream(FILE* stream) { fatal.messageStream = stream; }

CaughtFatal RunCatchingFatal(const std::function<void()>& action) {
  ++fatal.catching;
  try {
    action();
  } catch (const CatchableFatal& thrown) {
    --fatal.catching;
    return thrown.caught;
  } catch (...) {
    --fatal.catching;
    throw;
  }
  --fatal.catching;
  return CaughtFatal{};
}

void FatalError(const char* format, ...) {
  const int systemError = errno;  // before formatting or clean-ups can change it
  va_list arguments;
  va_start(arguments, format);
  // Names in the message may hold bytes that steer a terminal.
  std::string message = PrintableMessage(FormatMessage(format, arguments));
  va_end(arguments);
  if (fatal.catching > 0) throw CatchableFatal{CaughtFatal{true, message, systemError}};

  bool nested = fatal.inFatal;
  fatal.inFatal = true;
  if (!nested) {
    if (fatal.sound != nullptr) fatal.sound();
    for (auto cleanup : fatal.screenCleanups) cleanup();
  }
  // The unsaved level is written while it is still whole; whatever goes wrong there, the
  // original message is printed.
  std::string rescued;
  if (!nested && fatal.rescueHook != nullptr) {
    try {
      rescued = fatal.rescueHook();
    } catch (...) {
      rescued = "Your unsaved level could not be written";
    }
  }
  FILE* stream = fatal.messageStream != nullptr ? fatal.messageStream : stdout;
  fflush(stdout);  // what was printed before comes first, whichever stream the message takes
  fprintf(stream, "\nProgram Error: *** %s ***\n", message.c_str());
  if (!rescued.empty()) fprintf(stream, "%s\n", rescued.c_str());
  fflush(stream);
  if (frameSettings.debug) {
    if (FILE* log = fopen(kLogFileName, "a")) {
      fprintf(log, "\nProgram Error: *** %s ***\n", message.c_str());
      if (!rescued.empty()) fprintf(log, "%s\n", rescued.c_str());
      fclose(log);
    }
  }
  if (!nested) {
    for (auto cleanup : fatal.dataCleanups) cleanup();
  }
  fatal.inFatal = false;
  if (fatal.exitHook != nullptr) {
    fatal.exitHook(message);
    abort();  // the hook must not return
  }
  exit(5);
}

void WriteLog(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  VWriteLog(format, arguments);
  va_end(arguments);
}

void InstallOutOfMemoryHandler(size_t reserveBytes) {
  if (memoryReserve == nullptr) memoryReserve = malloc(reserveBytes);
  std::set_new_handler(OnOutOfMemory);
}

void InstallPlatformFailureHandler() {
  SetPlatformFailureHandler([](const std::string& message) { FatalError("%s", message.c_str()); });
  SetPlatformLogHandler([](const std::string& line) { WriteLog(": %s\n", line.c_str()); });
}
