// menu.cpp: the main menu's three entries, their click rectangles and the choice.
#include "screens/menu.h"

#include "bgi/graphics.h"
#include "game/state.h"
#include "screens/common.h"

namespace {

// One entry: its text at (335, y) and its click rectangle, all bounds strict.
struct Intrare {
    int y;
    const char *text;
    int x_min, x_max, y_min, y_max;
};

const Intrare intrari[] = {
    {270, ">> AUTORUN", 310, 1000, 250, 350},
    {400, ">> PLAY", 330, 800, 370, 470},
    {530, ">> AJUTOR", 330, 900, 530, 600},
};

} // namespace

void Meniu() {
    Curata_Ecran();
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 7);
    setcolor(YELLOW);
    outtextxy(335, 100, "MENIU");
    for (const Intrare &e : intrari) {
        settextstyle(GOTHIC_FONT, HORIZ_DIR, 7);
        setcolor(LIGHTGRAY);
        outtextxy(335, e.y, e.text);
    }

    while (comanda == 0 && !kbhit()) {
        int xmouse, ymouse;
        Citeste_Click(xmouse, ymouse);
        // Every entry is tested; the rectangles are disjoint, so at most one matches.
        for (int k = 0; k < 3; k++) {
            const Intrare &e = intrari[k];
            if (xmouse > e.x_min && xmouse < e.x_max && ymouse > e.y_min && ymouse < e.y_max) {
                setcolor(BLUE);
                outtextxy(335, e.y, e.text);
                delay(500);
                Curata_Ecran();
                comanda = k + 1;
            }
        }
    }
}
