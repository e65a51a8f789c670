#pragma once
// Enlarges a picture of 5-6-5 pixels by a whole factor, nearest-neighbour, into a window's own pixels: 16 or
// 32 bits a pixel, in whatever channel layout the window has. This is how the desktop shows the game without
// a GPU renderer: straight into the window's shared-memory picture.

#include <cstdint>
#include <vector>

namespace platform {

// The rows from first to first + count - 1 are the only ones in which two pictures of the same size differ.
struct RowSpan {
    int first = 0;
    int count = 0;
};
RowSpan ChangedRows(const std::uint16_t* before, const std::uint16_t* after, int width, int height);

struct PixelLayout {
    int bytesPerPixel = 4;  // 2 or 4
    std::uint32_t redMask = 0x00FF0000;
    std::uint32_t greenMask = 0x0000FF00;
    std::uint32_t blueMask = 0x000000FF;
    std::uint32_t alphaMask = 0;  // set to opaque in every pixel
};

class FrameScaler {
  public:
    // False (and no change) for a layout it cannot write: other sizes, or channels of more than eight bits.
    bool SetLayout(const PixelLayout& layout);
    const PixelLayout& Layout() const { return layout_; }
    bool Ready() const { return !table_.empty(); }

    // The target pixel of one 5-6-5 pixel.
    std::uint32_t Convert(std::uint16_t pixel) const { return table_[pixel]; }

    // source: width x height, sourcePitch bytes between rows; target: at least width*scale x height*scale
    // pixels from its first byte, targetPitch bytes between rows.
    void Scale(const std::uint16_t* source, int width, int height, int sourcePitch, void* target,
               int targetPitch, int scale) const;

  private:
    PixelLayout layout_;
    std::vector<std::uint32_t> table_;  // 65536 entries: every 5-6-5 value in the target layout
};

}  // namespace platform
