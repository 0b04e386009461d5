// play.h: the play mode, in which the player moves the disks with two clicks each.
#pragma once

// The play command: asks for the disk count, draws the board and handles clicks until the
// stack stands on tower 2, the MENIU button is clicked or a key is waiting.
void Comanda_Joc();

// Handles the click (mx, my) in the peg area of tower t: if it is on the top disk, waits for a
// destination click and moves the disk there when it lies in another tower's peg area.
void Verificatija(int t);

// A player's move from tower i to tower j: refused with a message, or logged, made, counted on
// screen and redrawn. Leaves the button's text style in force.
void Schimba(int i, int j);
