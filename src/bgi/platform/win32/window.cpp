// win32/window.cpp: the backend for a Windows desktop window. The canvas is a top-down 32-bit DIB
// section of the client area's size, blitted to the window where the core has drawn and wherever
// the window needs painting; input comes from the window's messages and the waits sleep in
// MsgWaitForMultipleObjectsEx (win32/wait.h). The process is per-monitor DPI aware (see
// windows/hanoi.manifest): the window opens at the core's start size for its monitor's DPI, fitted
// into the work area with its frame, and the player may resize or maximise it, or make it full
// screen with F11 (the monitor's whole area, no frame; F11 again puts it back); a move to a monitor
// of another DPI scales it with the system's suggestion. The window's icons are the game's picture,
// drawn at the sizes the system asks for.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/graphics.h"
#include "bgi/platform/backend.h"
#include "bgi/platform/icon/icon.h"
#include "bgi/platform/win32/wait.h"

namespace bgi::platform {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr wchar_t kClassName[] = L"HanoiBgiWindow";
// Windows 10 1803 and later; older headers lack the name.
constexpr DWORD kHighResolutionTimer = 0x00000002; // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

struct Window {
    HWND hwnd = nullptr;
    HDC dc = nullptr;        // the class keeps one device context per window
    HDC canvas_dc = nullptr; // holds the canvas's DIB section
    HBITMAP bitmap = nullptr;
    HGDIOBJ no_canvas = nullptr; // canvas_dc's own bitmap
    Canvas canvas;
    HANDLE timer = nullptr; // nullptr once it has failed: delays sleep on the message wait
    int area_width = 0, area_height = 0;
    bool opened = false;      // sizes are reported from now on
    bool show_failed = false; // reported, and the next show shows all
    wchar_t high_surrogate = 0;
    bool full_screen = false;
    WINDOWPLACEMENT windowed{}; // the window's place before it was made full screen
};

Window win;

// Reports a failure on stderr the first time only.
void report_once(bool &told, const char *text) {
    if (!told)
        std::fprintf(stderr, "%s: %s\n", program_name(), text);
    told = true;
}

// Delays do without the waitable timer from now on.
void drop_timer() {
    static bool told = false;
    report_once(told, "no waitable timer: delays sleep on the message wait instead");
    if (win.timer != nullptr)
        CloseHandle(win.timer);
    win.timer = nullptr;
}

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

// The frame's width and height around a client area at the given DPI.
SIZE frame_size(UINT dpi) {
    using AdjustForDpiFn = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = user32_function<AdjustForDpiFn>("AdjustWindowRectExForDpi");
    RECT r{0, 0, 0, 0};
    if (adjust != nullptr)
        adjust(&r, kStyle, FALSE, 0, dpi);
    else
        AdjustWindowRectEx(&r, kStyle, FALSE, 0);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Sizes the window at the core's start size for its monitor's DPI, framed, at the top-left corner
// of the monitor's work area (clear of a taskbar placed at the top or the left).
void place_at_start() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(win.hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor) == 0)
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
    const RECT work = monitor.rcWork;
    const UINT dpi = dpi_of(win.hwnd);
    const SIZE frame = frame_size(dpi);
    const Size size = start_size(win.area_width, win.area_height, static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI,
                                 work.right - work.left, work.bottom - work.top, frame.cx, frame.cy);
    SetWindowPos(win.hwnd, nullptr, work.left, work.top, size.width + frame.cx, size.height + frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The player may shrink the window down to a quarter of the drawing area's size.
void limit_size(MINMAXINFO &limits) {
    const SIZE frame = frame_size(dpi_of(win.hwnd));
    limits.ptMinTrackSize.x = win.area_width / 4 + frame.cx;
    limits.ptMinTrackSize.y = win.area_height / 4 + frame.cy;
}

// F11: the window without its frame over the whole of its monitor, above the taskbar; or back to
// its frame and the place, size and state (maximised or not) it had before.
void toggle_full_screen() {
    const LONG_PTR style = GetWindowLongPtrW(win.hwnd, GWL_STYLE);
    if (win.full_screen) {
        win.full_screen = false;
        SetWindowLongPtrW(win.hwnd, GWL_STYLE, style | WS_OVERLAPPEDWINDOW);
        SetWindowPlacement(win.hwnd, &win.windowed);
        SetWindowPos(win.hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        return;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    win.windowed.length = sizeof win.windowed;
    if (GetWindowPlacement(win.hwnd, &win.windowed) == 0 ||
        GetMonitorInfoW(MonitorFromWindow(win.hwnd, MONITOR_DEFAULTTONEAREST), &monitor) == 0)
        return;
    win.full_screen = true;
    const RECT whole = monitor.rcMonitor;
    SetWindowLongPtrW(win.hwnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
    SetWindowPos(win.hwnd, HWND_TOP, whole.left, whole.top, whole.right - whole.left, whole.bottom - whole.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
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

// ---- the canvas -------------------------------------------------------------------------------

// A canvas of width x height in place of the old one; none where the system cannot make it.
void make_canvas(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The device context's own bitmap stands in while there is no canvas.
    const HGDIOBJ replaced = SelectObject(win.canvas_dc, bitmap != nullptr ? bitmap : win.no_canvas);
    if (win.bitmap != nullptr)
        DeleteObject(win.bitmap);
    else
        win.no_canvas = replaced;
    win.bitmap = bitmap;
    win.canvas = bitmap != nullptr
                     ? Canvas{static_cast<uint32_t *>(bits), static_cast<std::size_t>(width), width, height}
                     : Canvas{};
    if (bitmap == nullptr) {
        static bool told = false;
        report_once(told, "cannot make the window's picture at its new size");
    }
}

// Copies r of the canvas to the window's device context dc; black where there is no canvas. GDI
// may batch the blit: only the flush tells whether it reached the window, and after it the core may
// draw into the canvas again.
bool blit(HDC dc, const RECT &r) {
    const BOOL done = win.bitmap == nullptr ? FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)))
                                            : BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                                     win.canvas_dc, r.left, r.top, SRCCOPY);
    return done != 0 && GdiFlush() != 0;
}

// The client area is the canvas's size: a canvas of a new size, and the core told.
void report_size() {
    RECT client{0, 0, 0, 0};
    GetClientRect(win.hwnd, &client);
    const int width = client.right, height = client.bottom;
    // A minimised window has no client area; it keeps its picture for when it comes back.
    if (width <= 0 || height <= 0)
        return;
    if (width != win.canvas.width || height != win.canvas.height)
        make_canvas(width, height);
    report_resized(width, height);
}

void paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(win.hwnd, &ps);
    if (!blit(dc, ps.rcPaint))
        win.show_failed = true;
    EndPaint(win.hwnd, &ps);
}

// ---- input ------------------------------------------------------------------------------------

void button(Button which, bool pressed, LPARAM position, WPARAM held) {
    // While a button is held the window keeps the mouse, so that a release off it is reported too.
    if (pressed)
        SetCapture(win.hwnd);
    else if ((held & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON | MK_XBUTTON1 | MK_XBUTTON2)) == 0)
        ReleaseCapture();
    report_button(which, pressed, static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)));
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
}

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Only while the window is the game's: none of this while it is made or taken down.
    if (!win.opened)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND: // the whole client area is painted from the canvas
        return 1;
    case WM_SIZE:
        report_size();
        return 0;
    case WM_GETMINMAXINFO:
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries the limits' address
        limit_size(*reinterpret_cast<MINMAXINFO *>(lparam));
        return 0;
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
    case WM_KEYDOWN:
        // F11 types no character; held, it toggles once (bit 30: the key was down already).
        if (wparam == VK_F11) {
            if ((lparam & (1 << 30)) == 0)
                toggle_full_screen();
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // Alt or F10 alone would enter the menu mode, which takes the next key typed; Alt+Space
        // still opens the window menu and Alt+F4 still closes the window.
        if ((wparam & 0xFFF0) == SC_KEYMENU && lparam == 0)
            return 0;
        break;
    case WM_DPICHANGED: {
        // The system's suggestion keeps the window's size on the screen, so the picture scales with
        // the new DPI; the WM_SIZE it brings redraws it.
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries the new rectangle's address
        const RECT *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        set_icons();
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

// A window program's standard error is seldom seen: the reason goes to a message box as well.
[[noreturn]] void cannot_open(const char *what) {
    char reason[120], text[200];
    std::snprintf(reason, sizeof reason, "%s failed (error %lu)", what, static_cast<unsigned long>(GetLastError()));
    std::snprintf(text, sizeof text, "%s: cannot open the game window: %s", program_name(), reason);
    MessageBoxA(nullptr, text, "Turnurile din Hanoi", MB_OK | MB_ICONERROR);
    report_open_failed(reason);
}

} // namespace

void open(int width, int height) {
    win.area_width = width;
    win.area_height = height;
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

    // Made on the primary monitor, whose DPI then gives its size.
    const std::wstring title(std::begin(kWindowTitle), std::end(kWindowTitle) - 1); // ASCII
    win.hwnd =
        CreateWindowExW(0, kClassName, title.c_str(), kStyle, 0, 0, width, height, nullptr, nullptr, instance, nullptr);
    if (win.hwnd == nullptr)
        cannot_open("CreateWindowEx");
    win.dc = GetDC(win.hwnd);
    win.canvas_dc = CreateCompatibleDC(win.dc);
    if (win.canvas_dc == nullptr)
        cannot_open("CreateCompatibleDC");
    place_at_start();
    set_icons(); // before the window is shown, so that the system has them from the start

    // Delays end on a timer of a tenth of a millisecond where the system has one, and on the
    // 1 ms timer period otherwise.
    timeBeginPeriod(1);
    win.timer = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    if (win.timer == nullptr)
        win.timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    if (win.timer == nullptr)
        drop_timer();

    win.opened = true;
    ShowWindow(win.hwnd, SW_SHOWNORMAL);
    report_size();
}

uint64_t ticks() { return static_cast<uint64_t>(win32::counter()); }

uint64_t tick_rate() { return static_cast<uint64_t>(win32::counter_rate()); }

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void wait_event(int timeout_ms) {
    if (timeout_ms > 0)
        win32::wait_message(static_cast<DWORD>(timeout_ms));
}

void wait_until(int64_t deadline_us) {
    const int64_t left = deadline_us - now_us(), rate = win32::counter_rate();
    if (left <= 0)
        return;
    // Rounded up, so that the wait never ends before the deadline.
    const int64_t deadline = win32::counter() + left / 1000000 * rate + (left % 1000000 * rate + 999999) / 1000000;
    if (!win32::wait_for_counter(win.timer, deadline))
        drop_timer();
}

Canvas canvas() { return win.canvas; }

// After a failure the next show brings the whole window up to date.
bool show(Rect r, std::string &reason) {
    RECT shown{r.x0, r.y0, r.x1, r.y1};
    if (win.show_failed)
        GetClientRect(win.hwnd, &shown);
    win.show_failed = !blit(win.dc, shown);
    if (win.show_failed)
        reason = "error " + std::to_string(GetLastError());
    return !win.show_failed;
}

void close() {
    if (win.hwnd == nullptr)
        return;
    win.opened = false;
    DestroyWindow(win.hwnd);
    win.hwnd = nullptr;
    DeleteDC(win.canvas_dc);
    DeleteObject(win.bitmap);
    if (win.timer != nullptr)
        CloseHandle(win.timer);
    timeEndPeriod(1);
}

} // namespace bgi::platform
