// SDL2 is loaded when its backend starts, not linked into the programs, so that a run with
// another backend never pays for loading it and its many libraries. SDL.h gives the types.
#pragma once

#include <SDL.h>

#include <string>

// Every SDL2 function the backend calls, named without the SDL_ prefix.
#define VORN_SDL_FUNCTIONS(X) \
  X(ClearQueuedAudio)         \
  X(CloseAudioDevice)         \
  X(CreateRenderer)           \
  X(CreateTexture)            \
  X(CreateWindow)             \
  X(Delay)                    \
  X(DestroyRenderer)          \
  X(DestroyTexture)           \
  X(DestroyWindow)            \
  X(GetCurrentVideoDriver)    \
  X(GetDisplayDPI)            \
  X(GetDisplayUsableBounds)   \
  X(GetError)                 \
  X(GetKeyFromScancode)       \
  X(GetModState)              \
  X(GetRendererOutputSize)    \
  X(GetScancodeFromKey)       \
  X(GetTicks)                 \
  X(GetWindowID)              \
  X(HideWindow)               \
  X(InitSubSystem)            \
  X(LockTexture)              \
  X(OpenAudioDevice)          \
  X(PauseAudioDevice)         \
  X(PollEvent)                \
  X(PushEvent)                \
  X(QueueAudio)               \
  X(Quit)                     \
  X(QuitSubSystem)            \
  X(RaiseWindow)              \
  X(RenderClear)              \
  X(RenderCopy)               \
  X(RenderLogicalToWindow)    \
  X(RenderPresent)            \
  X(RenderReadPixels)         \
  X(RenderSetLogicalSize)     \
  X(SetHint)                  \
  X(SetRelativeMouseMode)     \
  X(SetRenderDrawColor)       \
  X(SetWindowMinimumSize)     \
  X(SetWindowSize)            \
  X(ShowCursor)               \
  X(ShowWindow)               \
  X(UnlockTexture)            \
  X(WaitEventTimeout)         \
  X(WarpMouseInWindow)        \
  X(WasInit)

// The SDL2 functions, each with the type SDL.h declares; valid once LoadSdlLibrary succeeded.
struct SdlLibrary {
#define VORN_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  VORN_SDL_FUNCTIONS(VORN_SDL_POINTER)
#undef VORN_SDL_POINTER
};

// Loads libSDL2 (once) and resolves every function; false with the reason in `error` when
// the library or one of its functions is missing, and then nothing stays loaded.
bool LoadSdlLibrary(std::string* error);
// True once LoadSdlLibrary succeeded.
bool SdlLibraryLoaded();
// The functions resolved by LoadSdlLibrary.
const SdlLibrary& Sdl();
