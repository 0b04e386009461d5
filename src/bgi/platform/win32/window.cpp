// win32/window.cpp: the backend for a Windows desktop window. The framebuffer is shown as a top-down 32-bit
// DIB (its rows already are one), input comes from the window's messages, and the waits sleep in
// MsgWaitForMultipleObjectsEx: idle polls never spin, a delay only in its last 1.5 ms. The process is
// per-monitor DPI aware (see windows/hanoi.manifest): on a screen scaled to 200 % or more the
// drawing area is enlarged by a whole factor, pixel for pixel, so that it stays sharp. The window's
// icons are the game's picture, drawn at the sizes the system asks for.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/platform/backend.h"
#include "bgi/icon.h"

namespace bgi::platform {
namespace {

// Empty polls keep spinning for this long after the last sign of activity, so that the few polls a
// screen makes in a row between two steps never block.
constexpr int64_t kSpinMicros = 2000;
// How long one idle poll may block; any message ends it at once.
constexpr DWORD kIdleWaitMs = 1000;
// The last part of a delay, which is not slept.
constexpr int64_t kFinishMicros = 1500;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr wchar_t kClassName[] = L"HanoiBgiWindow";
// Windows 10 1803 and later; older headers lack the name.
constexpr DWORD kHighResolutionTimer = 0x00000002; // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

struct Window {
    HWND hwnd = nullptr;
    HDC dc = nullptr; // the class keeps one device context per window
    HANDLE timer = nullptr;
    const Framebuffer *fb = nullptr;
    int scale = 1;         // device pixels per drawing-area pixel, each way
    int64_t last_busy = 0; // performance counter at the last wait, presentation or input event
    wchar_t high_surrogate = 0;
};

Window win;

int64_t counter() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

int64_t ticks_per_second() {
    static const int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return frequency;
}

const int64_t program_start = counter();

// Whole seconds and the rest apart, so that the product cannot overflow however long the game runs.
int64_t micros_since(int64_t start) {
    const int64_t ticks = counter() - start, frequency = ticks_per_second();
    return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
}

void mark_busy() { win.last_busy = counter(); }

// ---- DPI --------------------------------------------------------------------------------------

// The per-monitor functions exist from Windows 10 on; older systems get the system-wide DPI.
template <typename Function> Function user32_function(const char *name) {
    return reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT dpi_of(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI *)(HWND);
    static const auto get_dpi = user32_function<GetDpiForWindowFn>("GetDpiForWindow");
    if (get_dpi != nullptr)
        return get_dpi(hwnd);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

// Whole factors only: 100 % to 199 % show the drawing area as it is, 200 % to 299 % doubled, and so on.
int scale_for(UINT dpi) { return std::max(1, static_cast<int>(dpi / USER_DEFAULT_SCREEN_DPI)); }

// The outer size of a window whose client area is the drawing area at the current scale.
SIZE outer_size(UINT dpi) {
    using AdjustForDpiFn = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = user32_function<AdjustForDpiFn>("AdjustWindowRectExForDpi");
    RECT r{0, 0, win.fb->width() * win.scale, win.fb->height() * win.scale};
    if (adjust != nullptr)
        adjust(&r, kStyle, FALSE, 0, dpi);
    else
        AdjustWindowRectEx(&r, kStyle, FALSE, 0);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Sizes the window for its monitor's DPI, keeping its top-left corner at (x, y).
void fit_window(int x, int y) {
    const UINT dpi = dpi_of(win.hwnd);
    win.scale = scale_for(dpi);
    const SIZE size = outer_size(dpi);
    SetWindowPos(win.hwnd, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- icons ------------------------------------------------------------------------------------

// The game's picture as an icon of size x size pixels: a top-down 32-bit DIB with straight alpha
// (0xAARRGGBB is B, G, R, A in memory, as the DIB wants it) and an all-opaque mask, which the
// alpha channel overrides.
HICON make_icon(int size) {
    const Icon icon = draw_icon(icon_svg, size);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = icon.width;
    info.bmiHeader.biHeight = -icon.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (colour == nullptr)
        return nullptr;
    std::memcpy(bits, icon.pixels.data(), icon.pixels.size() * sizeof icon.pixels[0]);
    const std::vector<BYTE> opaque(static_cast<std::size_t>((icon.width + 15) / 16 * 2) * icon.height, 0);
    HBITMAP mask = CreateBitmap(icon.width, icon.height, 1, 1, opaque.data());
    ICONINFO parts{TRUE, 0, 0, mask, colour};
    HICON result = mask != nullptr ? CreateIconIndirect(&parts) : nullptr;
    DeleteObject(mask);
    DeleteObject(colour);
    return result;
}

// Gives the window its large (Alt+Tab) and small (title bar) icons at the sizes for its
// monitor's DPI, destroying the ones they replace.
void set_icons() {
    using MetricsForDpiFn = int(WINAPI *)(int, UINT);
    static const auto metrics_for_dpi = user32_function<MetricsForDpiFn>("GetSystemMetricsForDpi");
    const UINT dpi = dpi_of(win.hwnd);
    for (const auto &[kind, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
        const int size = metrics_for_dpi != nullptr ? metrics_for_dpi(metric, dpi) : GetSystemMetrics(metric);
        HICON icon = make_icon(size);
        if (icon == nullptr)
            continue;
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message returns the icon it replaces
        HICON old = reinterpret_cast<HICON>(SendMessageW(win.hwnd, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon)));
        if (old != nullptr)
            DestroyIcon(old);
    }
}

// ---- drawing ----------------------------------------------------------------------------------

// Copies r of the framebuffer to the window: its rows as a DIB of their own (top-down, negative
// height), enlarged by the scale when there is one.
void blit(Rect r) {
    const Framebuffer &fb = *win.fb;
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, fb.width());
    r.y1 = std::min(r.y1, fb.height());
    if (r.empty())
        return;
    const int width = r.x1 - r.x0, height = r.y1 - r.y0, s = win.scale;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = fb.width();
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const void *bits = fb.row(r.y0);
    if (s == 1)
        SetDIBitsToDevice(win.dc, r.x0, r.y0, width, height, r.x0, 0, 0, height, bits, &info, DIB_RGB_COLORS);
    else
        StretchDIBits(win.dc, r.x0 * s, r.y0 * s, width * s, height * s, r.x0, 0, width, height, bits, &info,
                      DIB_RGB_COLORS, SRCCOPY);
}

// The part of the window that needs painting again, in drawing-area pixels.
void paint() {
    PAINTSTRUCT ps;
    BeginPaint(win.hwnd, &ps);
    const int s = win.scale;
    blit(
        Rect{ps.rcPaint.left / s, ps.rcPaint.top / s, (ps.rcPaint.right + s - 1) / s, (ps.rcPaint.bottom + s - 1) / s});
    EndPaint(win.hwnd, &ps);
}

// ---- input ------------------------------------------------------------------------------------

// Device pixels to drawing-area pixels, rounding down also left of and above the window (a held
// button reports the pointer there).
int to_area(int device) { return device >= 0 ? device / win.scale : -((-device + win.scale - 1) / win.scale); }

void button(Button which, bool pressed, LPARAM position, WPARAM held) {
    // While a button is held the window keeps the mouse, so that a release off it is reported too.
    if (pressed)
        SetCapture(win.hwnd);
    else if ((held & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON | MK_XBUTTON1 | MK_XBUTTON2)) == 0)
        ReleaseCapture();
    const int x = static_cast<short>(LOWORD(position)), y = static_cast<short>(HIWORD(position));
    report_button(which, pressed, to_area(x), to_area(y));
    mark_busy();
}

// WM_CHAR brings UTF-16 units; the layer takes characters as bytes, so each one goes as its
// UTF-8 bytes, as the other backends report them.
void typed(wchar_t unit) {
    if (unit >= 0xD800 && unit < 0xDC00) {
        win.high_surrogate = unit;
        return;
    }
    wchar_t units[2] = {win.high_surrogate, unit};
    const bool pair = win.high_surrogate != 0 && unit >= 0xDC00 && unit < 0xE000;
    win.high_surrogate = 0;
    char bytes[4];
    const int count =
        WideCharToMultiByte(CP_UTF8, 0, pair ? units : units + 1, pair ? 2 : 1, bytes, sizeof bytes, nullptr, nullptr);
    for (int i = 0; i < count; ++i)
        report_key(bytes[i]);
    mark_busy();
}

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND: // the whole client area is painted from the framebuffer
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        button(Button::Left, message == WM_LBUTTONDOWN, lparam, wparam);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        button(Button::Right, message == WM_RBUTTONDOWN, lparam, wparam);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        button(Button::Middle, message == WM_MBUTTONDOWN, lparam, wparam);
        return 0;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
        button(Button::Other, message == WM_XBUTTONDOWN, lparam, GET_KEYSTATE_WPARAM(wparam));
        return TRUE;
    case WM_CHAR:
        typed(static_cast<wchar_t>(wparam));
        return 0;
    case WM_KEYDOWN: // keys that type a character also bring a WM_CHAR
        report_key(0);
        mark_busy();
        return 0;
    case WM_SYSCOMMAND:
        // Alt or F10 alone would enter the menu mode, which takes the next key typed; Alt+Space
        // still opens the window menu and Alt+F4 still closes the window.
        if ((wparam & 0xFFF0) == SC_KEYMENU && lparam == 0)
            return 0;
        break;
    case WM_DPICHANGED: {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries the new rectangle's address
        const RECT *suggested = reinterpret_cast<const RECT *>(lparam);
        fit_window(suggested->left, suggested->top);
        set_icons();
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_CLOSE:
        report_closed();
    case WM_ENDSESSION: // the user logs off: the log is complete already, line by line
        if (wparam != 0)
            report_closed();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

void handle_pending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

[[noreturn]] void cannot_open(const char *what) {
    char text[160];
    std::snprintf(text, sizeof text, "hanoi: cannot open the game window: %s failed (error %lu)", what,
                  static_cast<unsigned long>(GetLastError()));
    std::fprintf(stderr, "%s\n", text);
    MessageBoxA(nullptr, text, "Turnurile din Hanoi", MB_OK | MB_ICONERROR);
    std::exit(1);
}

} // namespace

void open(const Framebuffer &fb) {
    win.fb = &fb;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_OWNDC;
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = kClassName;
    if (RegisterClassExW(&window_class) == 0)
        cannot_open("RegisterClassEx");

    // The top-left corner of the primary screen's work area, clear of a taskbar placed at the top.
    RECT work{0, 0, 0, 0};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    win.hwnd = CreateWindowExW(0, kClassName, L"Windows BGI", kStyle, work.left, work.top, fb.width(), fb.height(),
                               nullptr, nullptr, instance, nullptr);
    if (win.hwnd == nullptr)
        cannot_open("CreateWindowEx");
    win.dc = GetDC(win.hwnd);
    fit_window(work.left, work.top);
    set_icons(); // before the window is shown, so that the system has them from the start

    // Delays end on a timer of a tenth of a millisecond where the system has one, and on the
    // 1 ms timer period otherwise.
    timeBeginPeriod(1);
    win.timer = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    if (win.timer == nullptr)
        win.timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    if (win.timer == nullptr)
        cannot_open("CreateWaitableTimer");

    ShowWindow(win.hwnd, SW_SHOWNORMAL);
}

int64_t now_ms() { return micros_since(program_start) / 1000; }

void present(const Framebuffer & /*fb*/, Rect r) {
    blit(r);
    mark_busy();
}

void pump() { handle_pending(); }

// A poll found nothing. Right after a wait, a presentation or an input event the game is between
// two steps and polls again at once; only once polls have come back empty for a while does the
// process sleep, until the next message or for at most kIdleWaitMs.
void idle() {
    if (micros_since(win.last_busy) < kSpinMicros)
        return;
    MsgWaitForMultipleObjectsEx(0, nullptr, kIdleWaitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    handle_pending();
}

// The delay is measured on the performance counter; messages are handled as they arrive. The
// process sleeps on the timer until kFinishMicros before the end and gives the processor away
// in turns for the rest, as a wake-up from a sleep may come late by about that much.
void wait(unsigned ms) {
    const int64_t frequency = ticks_per_second();
    const int64_t end = counter() + static_cast<int64_t>(ms) * frequency / 1000;
    const int64_t finish = end - kFinishMicros * frequency / 1000000;
    for (int64_t now = counter(); now < finish; now = counter()) {
        // In units of 100 ns, negative for a time relative to now.
        LARGE_INTEGER due;
        due.QuadPart = -((finish - now) * 10000000 / frequency);
        SetWaitableTimer(win.timer, &due, 0, nullptr, nullptr, FALSE);
        MsgWaitForMultipleObjectsEx(1, &win.timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        handle_pending();
    }
    while (counter() < end) {
        handle_pending();
        Sleep(0);
    }
    mark_busy();
}

void close() {
    if (win.hwnd == nullptr)
        return;
    DestroyWindow(win.hwnd);
    win.hwnd = nullptr;
    timeEndPeriod(1);
}

} // namespace bgi::platform
