// menu.h: the main menu.
#pragma once

// Draws the menu and waits for an entry or a key; stores the chosen command (1 autorun, 2 play,
// 3 help) in comanda, which stays 0 when a key ended the wait.
void Meniu();
