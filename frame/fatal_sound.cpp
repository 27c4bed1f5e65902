// ErrorBeep, PlayTone and the beeps of a fatal error: the frame's only calls on the sound
// device, kept out of fatal.cpp so that a program that never beeps links no backend.
#include "frame/fatal.h"
#include "frame/settings.h"
#include "platform/platform.h"

namespace {

void TwoErrorBeeps() {
  ErrorBeep();
  ErrorBeep();
}

}  // namespace

void ErrorBeep() {
  if (frameSettings.quieter) return;
  SoundNoteErrorBeep();
  SoundTone(640, 100);
}

void PlayTone(int16_t frequency, int16_t milliseconds) {
  if (frameSettings.quiet) return;
  SoundTone(frequency, milliseconds);
}

void InstallFatalBeeps() { SetFatalSound(TwoErrorBeeps); }
