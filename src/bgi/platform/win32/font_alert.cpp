// win32/font_alert.cpp: hanoi.exe with no font file for any typeface. A window program has no
// standard error to read, and its window would stay black: the window is hidden, a message box
// names the fonts folder the zip brings, and the program ends with status 1.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "bgi/platform/backend.h"
#include "bgi/platform/typeface.h"

namespace bgi::platform {

namespace {

// The paths come in the ANSI code page (UTF-8 under the game's manifest); the box takes UTF-16.
std::wstring wide(const std::string &text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

BOOL CALLBACK hide(HWND window, LPARAM /*unused*/) {
    ShowWindow(window, SW_HIDE);
    return TRUE;
}

} // namespace

void fonts_missing(bool none_found) {
    if (!none_found)
        return;
    const std::vector<std::string> dirs = font_directories();
    const std::wstring folder = dirs.empty() ? L"fonts" : wide(dirs.front());
    const std::wstring text = L"Turnurile din Hanoi found none of its fonts and cannot show its texts.\n\n"
                              L"The fonts folder is missing or incomplete:\n" +
                              folder +
                              L"\n\nUnpack the whole zip again and keep the fonts folder beside hanoi.exe.\n\n"
                              L"Jocul nu își găsește fonturile: păstrați dosarul fonts din arhivă lângă hanoi.exe.";
    EnumThreadWindows(GetCurrentThreadId(), hide, 0);
    MessageBoxW(nullptr, text.c_str(), L"Turnurile din Hanoi", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    std::exit(1);
}

} // namespace bgi::platform
