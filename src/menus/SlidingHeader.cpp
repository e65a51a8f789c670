#include "menus/SlidingHeader.h"

SlidingHeader::SlidingHeader(int y_) : y(y_) {}

void SlidingHeader::LoadHeader(const wchar_t* path) {
    image.Load(path, true, false);
}

void SlidingHeader::UnloadHeader() {
    image.Free();
}

void SlidingHeader::BeginSlideIn() {
    // Start entirely beyond the left edge with the speed that, slowing by 1 a frame, stops it at x = 0.
    acceleration = -1;
    x = 0;
    speed = 0;
    const int width = static_cast<int>(image.Surface().GetWidth());
    while (x + width > 0) {
        speed -= 1;
        x += speed;
    }
    speed = -speed;
    phase = 1;
}

void SlidingHeader::BeginSlideOut() {
    phase = 3;
}

void SlidingHeader::Draw(CGapiSurface& target, DWORD) {
    image.Draw(target, x, y, nullptr);
    if (phase == 1) {
        x += speed;
        speed += acceleration;
        if (x >= 0) {
            x = 0;
            speed = 0;
            phase = 2;
        }
    } else if (phase == 3) {
        speed += acceleration;
        x += speed;
    }
}
