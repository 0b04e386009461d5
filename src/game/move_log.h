// move_log.h: the move log "test.out": one line per accepted player move and one line with the
// move total of each autorun.
#pragma once

#include <fstream>

// Opened, and the file emptied, before main runs. A log that cannot be written is ignored.
extern std::ofstream fout;

// Writes "i j": a player's move from tower i to tower j.
void Scrie_Mutare(int i, int j);

// Writes "k": the moves made by an autorun.
void Scrie_Total(int k);
