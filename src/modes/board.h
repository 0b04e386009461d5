// board.h: the board drawing both game modes share, and their common start.
#pragma once

// Reads the drawing area's size into w and h and asks for the disk count into n; false when the
// player chose none.
bool Incepe_Mod();

// Clears the window, draws the MENIU button, the three pegs and the stack of n disks on tower 1,
// and fills in the tower arrays. joc: play mode, which also records every disk's hit rectangle.
void Deseneaza_Tabla(bool joc);

// Redraws the disk the move step has just taken from tower i to tower j: erases it, mends the
// peg behind it and draws it on j. joc: play mode, which selects the button's text style first
// and records the disk's new hit rectangle.
void Deseneaza_Mutare(int i, int j, bool joc);
