// input.cpp: the input state and the core's side of the backend contract: every backend reports
// its raw events here, and the rules of which of them count are applied once, for all.
#include "bgi/input.h"

#include <cstdio>
#include <cstdlib>

#include "bgi/graphics.h"
#include "bgi/pace.h"
#include "bgi/platform/backend.h"
#include "bgi/present/presenter.h"

namespace bgi {

void Input::reset(int width, int height) {
    *this = Input{};
    width_ = width;
    height_ = height;
}

void Input::button(Button which, bool pressed, int x, int y) {
    if (which != Button::Left && which != Button::Right)
        return;
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    x_ = x;
    y_ = y;
    if (!pressed)
        released_ = true;
}

void Input::key(char ch) {
    if (ch != 0)
        typed_ = true;
}

bool Input::take_release() {
    const bool was = released_;
    released_ = false;
    return was;
}

Input &input() {
    static Input state;
    return state;
}

void report_button(Button button, bool pressed, int x, int y) {
    int area_x = 0, area_y = 0;
    presenter::to_area(x, y, area_x, area_y);
    input().button(button, pressed, area_x, area_y);
    pace::busy();
}

void report_key(char ch) {
    input().key(ch);
    pace::busy();
}

// The game has no way out of its own but a typed key; the move log is written line by line and
// closed by the static destructors that exit runs.
void report_closed() {
    platform::close();
    std::exit(0);
}

void report_open_failed(const char *reason) {
    std::fprintf(stderr, "%s: cannot open the game window: %s\n", program_name(), reason);
    std::exit(1);
}

} // namespace bgi
