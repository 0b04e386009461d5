// font_alert_default.cpp: what every program but hanoi.exe does when typefaces have no font file:
// nothing more than the line the text code has written on standard error. It sits in a static
// library of its own, which the linker draws on only where no other object defines the hook.
#include "bgi/platform/typeface.h"

namespace bgi::platform {

void fonts_missing(bool /*none_found*/) {}

} // namespace bgi::platform
