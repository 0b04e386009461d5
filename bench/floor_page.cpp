// floor_page.cpp: the floor of the page's first picture (bench/browser.js): the smallest program on
// the page's backend, whose main fills the canvas once and waits, on a page of its own.
#include "bgi/graphics.h"

int main() {
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "", 1300, 700);
    setcolor(YELLOW);
    bar(0, 0, 1300, 700);
    delay(60000); // the picture reaches the canvas as the program waits
    closegraph();
    return 0;
}
