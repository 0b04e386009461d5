// board_model.cpp: the screens' rectangles and the disk slots of board_model.h.
#include "board_model.h"

namespace monkey {

// The entry must be 1 to 3, as it indexes the table directly.
Rect menu_entry(int entry) {
    static const Rect entries[] = {{311, 251, 999, 349}, {331, 371, 799, 469}, {331, 531, 899, 599}};
    return entries[entry - 1];
}

Rect digit_box(int count) {
    // Three boxes to a row: count 5 gives x 600 and y 450, so the inside is 601 451 to 699 549.
    const int x = 200 + 400 * ((count - 1) % 3);
    const int y = count <= 3 ? 150 : 450;
    return {x + 1, y + 1, x + 99, y + 99};
}

Rect peg_area(int tower) { return {peg_x(tower) - 150, 250, peg_x(tower) + 150, 550}; }

Rect disk_slot(int tower, int level, int half_width) {
    // Level 1 spans y 500 to 550, level 2 450 to 500.
    return {peg_x(tower) - half_width, 550 - 50 * level, peg_x(tower) + half_width, 600 - 50 * level};
}

} // namespace monkey
