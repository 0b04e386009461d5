// help.cpp: the rules page with its MENIU button, and the victory screen.
#include "screens/help.h"

#include "bgi/graphics.h"
#include "screens/common.h"

void Ajutor() {
    Buton_Meniu();
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 7);
    setcolor(LIGHTGRAY);
    outtextxy(10, 10, "AJUTOR");
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 4);
    outtextxy(10, 200, "+ Misiunea ta este sa aduci toate discurile de pe prima ");
    outtextxy(10, 240, "   tija pe a doua, in aceeasi ordine(de la mare la mic");
    outtextxy(10, 330, "+ Te poti folosi de tija 3 pentru a indeplini misiunea.");
    outtextxy(10, 420, "+ Nu ai voie sa pui o tija mai mare pe o tija mai mica!!!");
    outtextxy(10, 510, "+ Poti alege numarul de discuri cu care sa te joci.");
    outtextxy(10, 600, "Succes! (Vei avea nevoie)");
    // Back to the button's size, so that its highlight covers the yellow label exactly.
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 7);

    while (!kbhit()) {
        int xp, yp;
        Citeste_Click(xp, yp);
        if (Click_Meniu(xp, yp)) {
            Lumineaza_Meniu();
            setcolor(BLACK);
            break;
        }
    }
}

void Bravo() {
    Curata_Ecran();
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 6);
    setcolor(YELLOW);
    outtextxy(50, 300, "Bravo!!! Ti-ai indeplinit misiunea!");
    delay(3000);
}
