// input.cpp: the release flag, the click position and the typed-character queue.
#include "bgi/input.h"

namespace bgi {

void Input::press(int x, int y) {
    x_ = x;
    y_ = y;
}

void Input::release(int x, int y) {
    x_ = x;
    y_ = y;
    released_ = true;
}

void Input::type(char ch) {
    if (count_ == kQueueSize) {
        head_ = (head_ + 1) % kQueueSize;
        --count_;
    }
    queue_[(head_ + count_) % kQueueSize] = ch;
    ++count_;
}

bool Input::take_release() {
    bool was = released_;
    released_ = false;
    return was;
}

} // namespace bgi
