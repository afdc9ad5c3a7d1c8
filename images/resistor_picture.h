// SPDX-License-Identifier: MIT
// A resistor with four colour bands, drawn by the program at the size of its box.
#pragma once

#include <array>
#include <optional>
#include <vector>

namespace Images {

// Bands as the power of ten each colour stands for as a multiplier, which is also its digit:
// -2 silver, -1 gold, 0 black, 1 brown, ... 8 grey, 9 white (IEC 60062).
using TBands = std::array<int, 4>;

class TResistorPicture {
 public:
  // Draws the leads and the body once for this size, in pixels.
  TResistorPicture(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Writes the picture as straight RGBA into rgba, rows rowStride bytes apart: the resistor with
  // the four bands, or nothing (every pixel transparent) when there are none.
  void Paint(const std::optional<TBands>& bands, unsigned char* rgba, int rowStride) const;

 private:
  int width_;
  int height_;
  // A pixel a band covers, and how much of it, in 256ths.
  struct TBandPixel {
    int x, y;
    int weight;
  };

  std::vector<unsigned char> resistor_;  // leads and body, straight RGBA, rows packed
  // The pixels of each band's place on the body's face, worked out once for the size: painting
  // then costs a few operations a pixel (LedChange repaints on every change of the bands).
  std::array<std::vector<TBandPixel>, 4> bandPixels_;
};

}  // namespace Images
