// autorun.cpp: the recursive solver on screen, with its move counter and its stop by MENIU or key.
#include "modes/autorun.h"

#include <cstdio>

#include "bgi/graphics.h"
#include "game/move_log.h"
#include "game/state.h"
#include "game/towers.h"
#include "modes/board.h"
#include "screens/common.h"

void Comanda_Autorun() {
    if (!Incepe_Mod())
        return;
    nr_auto = 0;
    Deseneaza_Tabla(false);
    ok = 0;
    Muta_Discuri(n, 1, 2);
    Scrie_Total(nr_auto);
    delay(1000);
}

void Muta_Discuri(int x, int i, int j) {
    if (kbhit()) {
        Curata_Ecran();
        return;
    }
    if (x > 1) {
        Muta_Discuri(x - 1, i, 6 - i - j);
        if (ok == 1) {
            Curata_Ecran();
            return;
        }
        Schimba_auto(i, j);
        if (ok == 1) {
            Curata_Ecran();
            return;
        }
        Muta_Discuri(x - 1, 6 - i - j, j);
        if (ok == 1) {
            Curata_Ecran();
            return;
        }
    } else {
        Schimba_auto(i, j);
        if (ok == 1)
            Curata_Ecran();
    }
}

void Schimba_auto(int i, int j) {
    if (kbhit()) {
        Curata_Ecran();
        return;
    }
    delay(300);
    nr_auto = nr_auto + 1;

    // Written over the previous count: text is drawn on an opaque black box.
    setcolor(LIGHTGRAY);
    char vect[sizeof "Mutari: -2147483648"];
    std::snprintf(vect, sizeof vect, "Mutari: %d", nr_auto);
    outtextxy(10, 10, vect);

    Muta_Disc(i, j);
    Deseneaza_Mutare(i, j, false);

    int xp, yp;
    Citeste_Click(xp, yp);
    if (Click_Meniu(xp, yp)) {
        Lumineaza_Meniu();
        ok = 1;
    }
}
