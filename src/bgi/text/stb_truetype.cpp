// stb_truetype.cpp: the one translation unit holding stb_truetype's implementation (the header
// comes from libstb-dev); font_face.cpp alone calls it.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
