// Fatal errors, the log file and the two sound helpers that every part of VORN uses.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Makes its sound (two beeps once InstallFatalBeeps ran), leaves graphics mode, prints "Program Error: *** message ***", logs it in
// debug mode, runs the registered clean-ups and ends the program with exit code 5.
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends a message to VORN.LOG when `debug` is on; a format starting with ':' is preceded
// by the local time as 24 characters. A log that cannot be opened drops the message.
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 640 Hz for 100 ms, unless `quieter` is on.
void ErrorBeep();
// A tone of the given frequency and length, unless `quiet` is on.
void PlayTone(int16_t frequency, int16_t milliseconds);

// The sound FatalError makes before its clean-ups; nullptr (the default) for none.
void SetFatalSound(void (*sound)());
// Makes FatalError beep twice with ErrorBeep. The editor installs it first thing; a program
// that makes no sound (the command-line builder) leaves it out and so links no backend.
void InstallFatalBeeps();

// Clean-ups that FatalError runs: screen ones before the message is printed (leaving
// graphics mode), data ones after it (freeing the level, closing WAD files, removing
// unfinished output files). Each must be harmless when there is nothing to clean up.
enum class CleanupStage { Screen, Data };
void RegisterFatalCleanup(CleanupStage stage, void (*cleanup)());

// The rescue of unsaved work that FatalError runs after the screen clean-ups and before its
// message: it returns a line that FatalError prints after the message ("" for none). A
// failure inside it must come back as that line, never as another fatal error. nullptr: none.
using FatalRescueHook = std::string (*)();
void SetFatalRescueHook(FatalRescueHook hook);

// Running out of memory anywhere ends the program through FatalError ("out of memory"), with
// its rescue of the unsaved level, also inside RunCatchingFatal: `reserveBytes` are set
// aside now and given back first, so that the rescue has memory to work with. A second
// failure, once the reserve is spent, throws std::bad_alloc.
void InstallOutOfMemoryHandler(size_t reserveBytes);

// Makes the platform layer report its failures through FatalError and its notes through
// WriteLog; start-up installs it before the platform starts.
void InstallPlatformFailureHandler();

// For tests: instead of ending the process, FatalError calls this after the clean-ups
// with the formatted message; it must not return (tests throw FatalErrorThrown).
struct FatalErrorThrown {
  std::string message;
};
using FatalExitHook = void (*)(const std::string& message);
void SetFatalExitHook(FatalExitHook hook);

// Where FatalError prints its message: standard output unless a program that keeps
// standard output for its results chooses another stream.
void SetFatalMessageStream(FILE* stream);

// What RunCatchingFatal saw of a fatal error.
struct CaughtFatal {
  bool failed = false;   // the action raised a fatal error
  std::string message;   // its message
  int systemError = 0;   // errno when it was raised: the reason when a system call failed
};
// Runs `action`; a FatalError inside it comes back here instead of ending the program. It
// then prints nothing, beeps not and runs no clean-up, so only an action that leaves
// nothing behind when it fails (such as reading a level, which is built aside) or whose
// caller ends the program itself may run this way.
CaughtFatal RunCatchingFatal(const std::function<void()>& action);
// The name of the log file, relative to the current folder.
inline constexpr const char* kLogFileName = "VORN.LOG";
