// entry.cpp: the game from its start: the title and credits screens, the main loop and the
// command dispatch. Any typed key ends the program at the loop's next test.
#include "entry/entry.h"

#include "bgi/graphics.h"
#include "game/move_log.h"
#include "game/state.h"
#include "modes/autorun.h"
#include "modes/play.h"
#include "screens/common.h"
#include "screens/help.h"
#include "screens/menu.h"

namespace {

void Ecran_Titlu() {
    settextstyle(5, HORIZ_DIR, 11);
    setcolor(YELLOW);
    outtextxy(10, 270, "Turnurile din Hanoi");
    delay(3000);
}

// The credits, with a decorative tower of six disks built one by one.
void Ecran_Credite() {
    Curata_Ecran();
    settextstyle(6, HORIZ_DIR, 5);
    setcolor(LIGHTGREEN);
    delay(200);
    outtextxy(100, 150, "Xado Brumi");
    outtextxy(900, 150, "Kelto Flumo");
    line(100, 200, 380, 200);
    line(900, 200, 1220, 200);
    line(650, 250, 650, 550);
    line(500, 550, 800, 550);
    delay(200);

    int x = 650, y = 550;
    n = 6;
    a = 150;
    b = 50;
    for (int i = 1; i <= n; i++) {
        setcolor(a % 14 + 1);
        bar(x - a, y - b, x + a, y);
        delay(200);
        y = y - b;
        a = a - 25;
    }
    setcolor(BLACK);
    delay(2500);
}

// Runs the command chosen in the menu; with none chosen it only clears the screen.
void Comenzi() {
    Curata_Ecran();
    if (comanda == 1)
        Comanda_Autorun();
    if (comanda == 2)
        Comanda_Joc();
    if (comanda == 3)
        Ajutor();
}

} // namespace

int run_game(const char *program) {
    set_program_name(program);
    int driver = 0, mod = 0;
    initgraph(&driver, &mod, "", 1300, 700);
    fout.open();
    Ecran_Titlu();
    Ecran_Credite();

    while (!kbhit()) {
        Goleste_TOT();
        Meniu();
        Comenzi();
        comanda = 0;
    }
    closegraph();
    return 0;
}
