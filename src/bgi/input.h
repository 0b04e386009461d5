// input.h: the layer's input state. One release flag (not a count), the position of the latest
// left or right press or release, and the queue of typed characters, which the game never reads.
#pragma once

namespace bgi {

class Input {
  public:
    // Left or right button; the backend passes positions inside the drawing area.
    void press(int x, int y);
    void release(int x, int y);
    // A key that produced a character.
    void type(char ch);

    // mouseup: reports and clears the release flag.
    bool take_release();
    int x() const { return x_; }
    int y() const { return y_; }
    bool key_waiting() const { return count_ > 0; }

  private:
    static constexpr int kQueueSize = 32;

    bool released_ = false;
    int x_ = 0, y_ = 0;
    char queue_[kQueueSize] = {};
    int head_ = 0, count_ = 0; // when full, a new character pushes out the oldest
};

} // namespace bgi
