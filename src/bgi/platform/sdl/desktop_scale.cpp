// sdl/desktop_scale.cpp: the desktop's scale factor, the Xft.dpi resource that desktops and xrdb put
// into the RESOURCE_MANAGER property of the screen, read through the window's connection.
#include "bgi/platform/sdl/desktop_scale.h"

#include <SDL_syswm.h>

#include <cmath>
#include <cstdlib>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xresource.h>
#endif

namespace bgi::platform {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Xft.dpi, or 0 where it is not set.
double x11_dpi(Display *display) {
    const char *resources = XResourceManagerString(display);
    if (resources == nullptr)
        return 0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    char *type = nullptr;
    XrmValue value{};
    double dpi = 0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
        dpi = std::strtod(value.addr, nullptr);
    XrmDestroyDatabase(database);
    return dpi;
}
#endif

} // namespace

double desktop_scale(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info))
        return 1;
    double dpi = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11)
        dpi = x11_dpi(info.info.x11.display);
#endif
    const long scale = std::lround(dpi / 96);
    return scale >= 1 && scale <= 16 ? static_cast<double>(scale) : 1;
}

} // namespace bgi::platform
