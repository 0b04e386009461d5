// help.h: the two fixed text screens: the rules page and the victory screen.
#pragma once

// Shows the rules page until the MENIU button is clicked or a key is waiting.
void Ajutor();

// Shows the victory message for 3 s.
void Bravo();
