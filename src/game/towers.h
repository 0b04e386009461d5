// towers.h: the one change of the towers (moving a top disk), the rule a player's move must pass,
// and the recording of a disk's hit rectangle.
#pragma once

// Puts the top disk of tower i on top of tower j. The level it leaves keeps its stale value.
void Muta_Disc(int i, int j);

// True when the top disk of tower i may go onto tower j: j is empty or its top disk is larger.
bool Mutare_Permisa(int i, int j);

// Stores the hit rectangle of the disk at level i of tower t.
void Schimbacoord(int t, int i, int xx1, int yy1, int xx2, int yy2);
