// Loading libSDL2 at run time and resolving the functions of the SDL2 backend by name.
#include "platform/sdl/sdl_library.h"

#include <dlfcn.h>

namespace {

// The run-time library of SDL 2.0 and later 2.x releases.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

struct LibraryState {
  void* handle = nullptr;
  SdlLibrary functions;
};

LibraryState library;

template <typename Function>
bool Resolve(void* handle, const char* name, Function* function, std::string* error) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    *error = std::string(kLibraryName) + " has no function " + name;
    return false;
  }
  // The one conversion from an object pointer: dlsym hands functions back as void*.
  *function = reinterpret_cast<Function>(symbol);
  return true;
}

}  // namespace

bool LoadSdlLibrary(std::string* error) {
  // Never unloaded once in use: SDL and the system libraries it pulls in keep exit handlers.
  if (library.handle != nullptr) return true;
  void* handle = dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    *error = reason != nullptr ? reason : std::string("cannot load ") + kLibraryName;
    return false;
  }
  SdlLibrary functions;
  bool complete = true;
#define VORN_SDL_RESOLVE(name) \
  complete = complete && Resolve(handle, "SDL_" #name, &functions.name, error);
  VORN_SDL_FUNCTIONS(VORN_SDL_RESOLVE)
#undef VORN_SDL_RESOLVE
  if (!complete) {
    dlclose(handle);
    return false;
  }
  library.functions = functions;
  library.handle = handle;
  return true;
}

bool SdlLibraryLoaded() { return library.handle != nullptr; }

const SdlLibrary& Sdl() { return library.functions; }
