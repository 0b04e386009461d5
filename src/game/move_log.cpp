// move_log.cpp: the move log stream and its two line kinds.
#include "move_log.h"

std::ofstream fout("test.out");

// Each line is flushed at once, so a killed process or a closed window loses none.
void Scrie_Mutare(int i, int j) { fout << i << ' ' << j << '\n' << std::flush; }

void Scrie_Total(int k) { fout << k << '\n' << std::flush; }
