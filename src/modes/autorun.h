// autorun.h: the autorun, in which the program solves the puzzle itself, one move every 300 ms.
#pragma once

// The autorun command: asks for the disk count, draws the board, solves it from tower 1 to
// tower 2 and logs the number of moves made.
void Comanda_Autorun();

// Moves the top x disks from tower i to tower j through the third tower; unwinds, clearing the
// screen, once a key is waiting or the MENIU button has been clicked.
void Muta_Discuri(int x, int i, int j);

// One automatic move of the top disk of tower i onto tower j, with its pause, counter, redraw
// and a poll for the MENIU button.
void Schimba_auto(int i, int j);
