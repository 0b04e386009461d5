// board.cpp: the board set-up and the redraw of one move, shared by the autorun and the play mode.
#include "modes/board.h"

#include "bgi/graphics.h"
#include "game/state.h"
#include "game/towers.h"
#include "screens/chooser.h"
#include "screens/common.h"

namespace {

// Peg x of towers 1 to 3; a base spans 150 pixels either side of its peg at y 550.
const int tija[4] = {0, 250, 650, 1050};

int Culoare(int raza) { return raza % 14 + 1; }

} // namespace

bool Incepe_Mod() {
    w = getmaxx();
    h = getmaxy();
    n = Alege_Numar();
    return n != 0;
}

void Deseneaza_Tabla(bool joc) {
    setcolor(BLACK);
    if (joc)
        bar(0, 0, 1300, 700);
    else
        bar(0, 0, w, h);
    Buton_Meniu();

    setcolor(LIGHTGREEN);
    for (int t = 1; t <= 3; t++) {
        line(tija[t], 250, tija[t], 550);
        line(tija[t] - 150, 550, tija[t] + 150, 550);
        xx[t] = tija[t];
        yy[t] = 550;
    }

    a = 150;
    b = 50;
    nr[1] = n;
    for (int i = 1; i <= n; i++) {
        d[1][i] = a;
        setcolor(Culoare(a));
        bar(xx[1] - a, yy[1] - b, xx[1] + a, yy[1]);
        if (joc)
            Schimbacoord(1, i, xx[1] - a, yy[1] - b, xx[1] + a, yy[1]);
        yy[1] = yy[1] - b;
        a = a - 25;
    }
    setcolor(BLACK);
    delay(200);
}

void Deseneaza_Mutare(int i, int j, bool joc) {
    setcolor(BLACK);
    // The play mode has just written its counters in a smaller size.
    if (joc)
        settextstyle(GOTHIC_FONT, HORIZ_DIR, 7);
    // The moved disk's half-width; this local a hides the global a, which stays as the set-up left it.
    const int a = d[j][nr[j]];

    yy[i] = yy[i] + b;
    bar(xx[i] - a, yy[i] - b, xx[i] + a, yy[i]);
    // The erase took the peg's column from yy[i] - 50 to yy[i] - 1 with it.
    setcolor(LIGHTGREEN);
    line(xx[i], yy[i] - 1, xx[i], yy[i] - 51);

    setcolor(Culoare(a));
    bar(xx[j] - a, yy[j] - b, xx[j] + a, yy[j]);
    if (joc)
        Schimbacoord(j, nr[j], xx[j] - a, yy[j] - b, xx[j] + a, yy[j]);
    yy[j] = yy[j] - b;
}
