// state.cpp: the game's process-wide state and its reset.
#include "game/state.h"

int xx[5];
int yy[5];
int nr[5];
int d[5][10];
coordonate c[5][10];

int n;
int a;
int b;
int comanda;
int ok;
int nr_auto;
int nr_mutari;
int mx, my;
int w, h;

// Indexed by disk count, so mutari[3] is 7; 6 is the largest valid index.
const int mutari[7] = {0, 1, 3, 7, 15, 31, 63};

void Goleste_TOT() {
    for (int i = 0; i <= 4; i++) {
        nr[i] = 0;
        yy[i] = 0;
        xx[i] = 0;
        // Clears all ten levels because Muta_Disc leaves old half-widths above the top.
        for (int k = 0; k <= 9; k++)
            d[i][k] = 0;
    }
}
