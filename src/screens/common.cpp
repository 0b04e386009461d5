// common.cpp: the screen clear, the click poll and the MENIU button.
#include "screens/common.h"

#include "bgi/graphics.h"

void Curata_Ecran() {
    // Black stays the current colour afterwards, so callers set their own before drawing text.
    setcolor(BLACK);
    bar(0, 0, 1300, 700);
}

void Citeste_Click(int &x, int &y) {
    // With no release the point stays (0, 0), which Click_Meniu's strict bounds reject.
    x = 0;
    y = 0;
    if (mouseup()) {
        x = mouseclickx();
        y = mouseclicky();
    }
}

void Buton_Meniu() {
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 7);
    setcolor(YELLOW);
    outtextxy(900, 0, "MENIU");
}

bool Click_Meniu(int x, int y) { return x > 900 && y > 0 && y < 100; }

void Lumineaza_Meniu() {
    // Blue stays in force after the return.
    setcolor(BLUE);
    outtextxy(900, 0, "MENIU");
    delay(500);
}
