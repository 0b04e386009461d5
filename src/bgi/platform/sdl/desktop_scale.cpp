// sdl/desktop_scale.cpp: the desktop's scale factor, the Xft.dpi resource that desktops and xrdb put
// into the RESOURCE_MANAGER property of the screen, read through the window's connection. Xlib's
// calls are looked up in the libX11 that SDL has loaded for its window: the game links no X11.
#include "bgi/platform/sdl/desktop_scale.h"

#include <X11/Xresource.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>

#include "bgi/platform/sdl/library.h"

namespace bgi::platform::sdl {
namespace {

template <typename F> bool look_up(void *library, const char *name, F &function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// Xft.dpi, or 0 where it is not set (or Xlib is not loaded).
double x11_dpi(Display *display) {
    void *x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    decltype(&XResourceManagerString) resource_manager_string = nullptr;
    decltype(&XrmInitialize) initialize = nullptr;
    decltype(&XrmGetStringDatabase) get_string_database = nullptr;
    decltype(&XrmGetResource) get_resource = nullptr;
    decltype(&XrmDestroyDatabase) destroy_database = nullptr;
    if (x11 == nullptr || !look_up(x11, "XResourceManagerString", resource_manager_string) ||
        !look_up(x11, "XrmInitialize", initialize) || !look_up(x11, "XrmGetStringDatabase", get_string_database) ||
        !look_up(x11, "XrmGetResource", get_resource) || !look_up(x11, "XrmDestroyDatabase", destroy_database))
        return 0;
    const char *resources = resource_manager_string(display);
    if (resources == nullptr)
        return 0;
    initialize();
    XrmDatabase database = get_string_database(resources);
    char *type = nullptr;
    XrmValue value{};
    double dpi = 0;
    if (get_resource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
        dpi = std::strtod(value.addr, nullptr);
    destroy_database(database);
    return dpi;
}

} // namespace

double desktop_scale(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info))
        return 1;
    const double dpi = info.subsystem == SDL_SYSWM_X11 ? x11_dpi(info.info.x11.display) : 0;
    const long scale = std::lround(dpi / 96);
    return scale >= 1 && scale <= 16 ? static_cast<double>(scale) : 1;
}

} // namespace bgi::platform::sdl
