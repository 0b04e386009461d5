// sdl/library.cpp: SDL2 loaded by its soname. Loaded into the global scope and looked up there, so
// that a library preloaded to watch the window (the benchmarks' present probe) still sees its calls.
#include "bgi/platform/sdl/library.h"

#include <dlfcn.h>

namespace bgi::platform::sdl {

#define HANOI_SDL_DEFINE(name) decltype(&::name) name = nullptr; // NOLINT(bugprone-macro-parentheses)
HANOI_SDL_FUNCTIONS(HANOI_SDL_DEFINE)
#undef HANOI_SDL_DEFINE

namespace {

template <typename F> bool look_up(const char *symbol, F &function) {
    function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, symbol));
    return function != nullptr;
}

} // namespace

bool load(std::string &reason) {
    static bool loaded = false;
    if (loaded)
        return true;
    if (dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL) == nullptr) {
        reason = std::string("cannot load SDL: ") + dlerror();
        return false;
    }
#define HANOI_SDL_LOOK_UP(name)                                                                                        \
    if (!look_up(#name, name)) {                                                                                       \
        reason = "cannot load SDL: no " #name;                                                                         \
        return false;                                                                                                  \
    }
    HANOI_SDL_FUNCTIONS(HANOI_SDL_LOOK_UP)
#undef HANOI_SDL_LOOK_UP
    loaded = true;
    return true;
}

} // namespace bgi::platform::sdl
