// towers.cpp: the move step, the move rule and the hit rectangles on the tower arrays.
#include "game/towers.h"

#include "game/state.h"

void Muta_Disc(int i, int j) {
    nr[j] = nr[j] + 1;
    d[j][nr[j]] = d[i][nr[i]];
    nr[i] = nr[i] - 1;
}

bool Mutare_Permisa(int i, int j) {
    if (d[j][nr[j]] > d[i][nr[i]])
        return true;
    // An empty tower's level 0 holds 0, which the test above cannot pass.
    return nr[j] == 0;
}

void Schimbacoord(int t, int i, int xx1, int yy1, int xx2, int yy2) {
    c[t][i].x1 = xx1;
    c[t][i].y1 = yy1;
    c[t][i].x2 = xx2;
    c[t][i].y2 = yy2;
}
