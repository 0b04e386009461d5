// early_start.h: runs a function before any of the program's static objects are constructed, so
// a tool linked with the game can act before any of the game's own start-up. GCC and Clang, on
// every platform we build for, run constructors of priority 101 first.
// Used by the replay tool's start-up hook (src/replay/boot.cpp) alone.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define HANOI_EARLY_START(function) __attribute__((constructor(101))) static void function()
#else
#error "no way known to run code before static initialisation with this compiler"
#endif
