// common.h: the drawing and input idioms every screen shares: the screen clear, the click poll
// and the MENIU button that leads back to the menu.
#pragma once

// Paints the whole drawing area black.
void Curata_Ecran();

// Sets x and y to the position of a button release since the last poll, or to 0 and 0.
void Citeste_Click(int &x, int &y);

// Draws the yellow MENIU button at the top right, in the style it is always drawn in.
void Buton_Meniu();

// True when (x, y) lies on the MENIU button: x > 900 and 0 < y < 100, no right-hand bound.
bool Click_Meniu(int x, int y);

// Redraws the MENIU button in blue, in the style in force, and holds it for 500 ms.
void Lumineaza_Meniu();
