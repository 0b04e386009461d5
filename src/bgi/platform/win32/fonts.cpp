// win32/fonts.cpp: where the Windows programs look for font files: the fonts folder beside the
// program, which the zip ships, then the system's font folder. Each known file name is looked for
// in both before the next name, so Arial and Times New Roman (arial.ttf, times.ttf, which only
// Windows has) win over the shipped Liberation faces, and the shipped script face wins over any
// copy installed in the system. The paths are in the ANSI code page, which the game's manifest
// makes UTF-8, as the file functions that open them expect.
#include <windows.h>

#include "bgi/platform/typeface.h"

namespace bgi::platform {

std::vector<std::string> font_directories() {
    std::vector<std::string> dirs;
    char path[MAX_PATH * 4];
    const DWORD program = GetModuleFileNameA(nullptr, path, sizeof path);
    if (program > 0 && program < sizeof path) {
        std::string folder(path, program);
        folder.erase(folder.find_last_of("\\/") + 1);
        dirs.push_back(folder + "fonts");
    }
    const UINT windows = GetWindowsDirectoryA(path, sizeof path);
    if (windows > 0 && windows < sizeof path)
        dirs.push_back(std::string(path) + "\\Fonts");
    return dirs;
}

} // namespace bgi::platform
