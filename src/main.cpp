// main.cpp: the game's program.
#include "entry/entry.h"

int main() { return run_game("hanoi"); }
