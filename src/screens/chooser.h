// chooser.h: the disk-count chooser.
#pragma once

// Shows the digits 1 to 6 and the MENIU button; returns the digit clicked, or 0 after a click
// on MENIU or when a key is waiting. Leaves the window black.
int Alege_Numar();
