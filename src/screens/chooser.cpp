// chooser.cpp: the disk-count chooser's six digit boxes and the MENIU button.
#include "screens/chooser.h"

#include "bgi/graphics.h"
#include "screens/common.h"

namespace {

// Digit k is written at (x, y); its box is x < X < x + 100, y < Y < y + 100, edges excluded.
struct Cifra {
    int x, y;
    const char *text;
};

const Cifra cifre[] = {
    {200, 150, "1"}, {600, 150, "2"}, {1000, 150, "3"}, {200, 450, "4"}, {600, 450, "5"}, {1000, 450, "6"},
};

} // namespace

int Alege_Numar() {
    Curata_Ecran();
    Buton_Meniu();
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 9);
    setcolor(LIGHTGRAY);
    for (const Cifra &k : cifre)
        outtextxy(k.x, k.y, k.text);

    int numar = 0;
    while (numar == 0 && !kbhit()) {
        int xmouse, ymouse;
        Citeste_Click(xmouse, ymouse);
        if (Click_Meniu(xmouse, ymouse)) {
            // The digits' size 9 is in force; the highlight must cover the size 7 label.
            settextstyle(GOTHIC_FONT, HORIZ_DIR, 7);
            Lumineaza_Meniu();
            break;
        }
        for (int i = 0; i < 6; i++) {
            const Cifra &k = cifre[i];
            if (xmouse > k.x && xmouse < k.x + 100 && ymouse > k.y && ymouse < k.y + 100) {
                setcolor(BLUE);
                outtextxy(k.x, k.y, k.text);
                delay(500);
                setcolor(BLACK);
                bar(k.x, k.y, k.x + 100, k.y + 100);
                numar = i + 1;
                break;
            }
        }
    }
    Curata_Ecran();
    return numar;
}
