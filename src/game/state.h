// state.h: the game's process-wide state, shared by every screen and mode, and its reset.
#pragma once

// A disk's hit rectangle in window pixels; all four edges count as inside.
struct coordonate {
    int x1, y1, x2, y2;
};

// Per tower, indexed by tower number 1..3 (slots 0 and 4 unused); levels 1..nr[t] bottom to top.
extern int xx[5];           // peg x
extern int yy[5];           // top of the stack: bottom edge of the next disk put there
extern int nr[5];           // disks on the tower
extern int d[5][10];        // half-width of the disk at each level
extern coordonate c[5][10]; // hit rectangle of the disk at each level, play mode only

extern int n;         // disks in the current game
extern int a;         // half-width of the disk being stacked
extern int b;         // disk height
extern int comanda;   // menu choice: 0 none, 1 autorun, 2 play, 3 help
extern int ok;        // 1 once the autorun has been asked to stop
extern int nr_auto;   // moves of the current or last autorun
extern int nr_mutari; // accepted player moves in the current game
extern int mx, my;    // the play-mode click being handled, 0 and 0 for none
extern int w, h;      // largest x and y of the drawing area

// Fewest moves that solve k disks: 2^k - 1.
extern const int mutari[7];

// Empties the towers: nr, xx, yy and d of every slot. Leaves c and the scalars alone.
void Goleste_TOT();
