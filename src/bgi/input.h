// input.h: the layer's input state, and the rules of which raw events count. One release flag (not
// a count), the position of the latest left or right press or release, and whether a character has
// been typed: the game never takes one out of the queue, so once one is typed the queue is never
// empty again, and nothing more of it is ever read.
#pragma once

#include "bgi/platform/backend.h"

namespace bgi {

class Input {
  public:
    // Forgets every event; from now on only positions inside width x height count.
    void reset(int width, int height);

    // Raw events from a backend. Only the left and right buttons count, and only inside the
    // drawing area (a held button also reports the pointer outside the window); only keys that
    // type a character count.
    void button(Button which, bool pressed, int x, int y);
    void key(char ch);

    // mouseup: reports and clears the release flag.
    bool take_release();
    int x() const { return x_; }
    int y() const { return y_; }
    bool key_waiting() const { return typed_; }

  private:
    int width_ = 0, height_ = 0;
    bool released_ = false;
    int x_ = 0, y_ = 0;
    bool typed_ = false;
};

// The one input state of the process, which the operations read and the backend's reports write.
Input &input();

} // namespace bgi
