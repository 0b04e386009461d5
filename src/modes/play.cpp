// play.cpp: the player's game: the click loop, the selection of a top disk and one move.
#include "modes/play.h"

#include <cstdio>

#include "bgi/graphics.h"
#include "game/move_log.h"
#include "game/state.h"
#include "game/towers.h"
#include "modes/board.h"
#include "screens/common.h"
#include "screens/help.h"

namespace {

// The square click area of tower t around its peg: 300 x 300, bounds inclusive.
bool Zona_Tija(int t, int x, int y) {
    const int stanga = 100 + 400 * (t - 1);
    return x >= stanga && x <= stanga + 300 && y >= 250 && y <= 550;
}

} // namespace

void Comanda_Joc() {
    if (!Incepe_Mod())
        return;
    nr_mutari = 0;
    Deseneaza_Tabla(true);

    while (!kbhit()) {
        Citeste_Click(mx, my);
        if (mx == 0 || my == 0)
            continue;
        for (int t = 1; t <= 3; t++)
            if (Zona_Tija(t, mx, my)) {
                Verificatija(t);
                break;
            }
        if (nr[2] == n) {
            delay(500);
            Bravo();
            break;
        }
        // mx and my now hold the destination click if a disk was selected.
        if (Click_Meniu(mx, my)) {
            Lumineaza_Meniu();
            setcolor(BLACK);
            break;
        }
    }
}

void Verificatija(int t) {
    const int p = nr[t];
    if (p == 0)
        return;
    const coordonate &disc = c[t][p];
    if (mx < disc.x1 || mx > disc.x2 || my < disc.y1 || my > disc.y2)
        return;

    // Only a click ends the wait: a key typed meanwhile is seen by the click loop afterwards.
    do
        Citeste_Click(mx, my);
    while (mx == 0 || my == 0);

    for (int j = 1; j <= 3; j++)
        if (j != t && Zona_Tija(j, mx, my)) {
            Schimba(t, j);
            return;
        }
}

void Schimba(int i, int j) {
    if (!Mutare_Permisa(i, j)) {
        settextstyle(GOTHIC_FONT, HORIZ_DIR, 5);
        setcolor(YELLOW);
        outtextxy(10, 100, "Nu trisa...");
        setcolor(BLACK);
        settextstyle(GOTHIC_FONT, HORIZ_DIR, 7);
        return;
    }
    Scrie_Mutare(i, j);
    Muta_Disc(i, j);
    nr_mutari = nr_mutari + 1;

    // Clears the message area, and with it an earlier "Nu trisa...".
    setcolor(BLACK);
    bar(0, 100, 400, 200);
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 5);
    setcolor(LIGHTGRAY);
    char vect[sizeof "Minimul de mutari: -2147483648"];
    std::snprintf(vect, sizeof vect, "Mutari facute: %d", nr_mutari);
    outtextxy(10, 0, vect);
    std::snprintf(vect, sizeof vect, "Minimul de mutari: %d", mutari[n]);
    outtextxy(10, 40, vect);

    Deseneaza_Mutare(i, j, true);
}
