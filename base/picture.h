// SPDX-License-Identifier: MIT
// A picture compiled into the program as raw pixels: no image loader runs at start-up.
#pragma once

namespace Base {

// Straight (not premultiplied) RGBA, rows top to bottom, no padding.
struct TPicture {
  int width;
  int height;
  const unsigned char* rgba;
};

}  // namespace Base
