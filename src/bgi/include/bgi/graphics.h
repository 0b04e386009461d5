// graphics.h: the game's whole view of the graphics layer. Fourteen BGI-style operations on a
// fixed drawing area, the sixteen colour numbers and the text-style constants the game uses.
// The layer is used from one thread: every operation is called from the thread that called
// initgraph, and the window handles its events only inside delay, mouseup, kbhit and closegraph.
#pragma once

enum {
    BLACK,
    BLUE,
    GREEN,
    CYAN,
    RED,
    MAGENT,
    BROWN,
    LIGHTGRAY,
    DARKGRAY,
    LIGHTBLUE,
    LIGHTGREEN,
    LIGHTCYAN,
    LIGHTRED,
    LIGHTMAGENTA,
    YELLOW,
    WHITE
};

constexpr int GOTHIC_FONT = 4;
constexpr int HORIZ_DIR = 0;

// Window.
void initgraph(int *device, int *mode, const char *path, int size_width, int size_height);
void closegraph();

// Drawing state.
void setcolor(int c);
void settextstyle(int font, int direction, int char_size);

// Drawing: opaque text with its box's top-left at (x, y); a solid bar without its right column and
// bottom row; a one-pixel line without its end point. All clipped to the drawing area.
void outtextxy(int x, int y, const char *str);
void bar(int left, int top, int right, int bottom);
void line(int x0, int y0, int x1, int y1);

// Waiting: handles window events meanwhile, so clicks and keys made during it are kept.
void delay(unsigned int msec);

// Input: a single release flag (left or right button), the click position, the typed-key queue.
bool mouseup();
int mouseclickx();
int mouseclicky();
int kbhit();

// Queries: the largest x and y of the drawing area.
int getmaxx();
int getmaxy();

// Not of the BGI: the program's name, which every message of the layer (and of the game) on
// standard error starts with; set by each program before initgraph, "hanoi" until then.
void set_program_name(const char *name);
const char *program_name();
