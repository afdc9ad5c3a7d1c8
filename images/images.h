// SPDX-License-Identifier: MIT
// The program's own pictures, compiled in as raw pixels: no image loader runs at start-up.
#pragma once

#include "base/picture.h"

namespace Images {

using TImage = Base::TPicture;

extern const TImage kQuitButtonImage;   // red disc with a white cross, 24 x 24
extern const TImage kAboutButtonImage;  // yellow five-pointed star, 24 x 24
extern const TImage kOkButtonImage;     // green check mark, 24 x 24
extern const TImage kLogoImage;         // white pocket calculator on dark blue, 64 x 64

// The same pictures drawn at twice the size, for screens with larger text.
extern const TImage kQuitButtonImage2x;   // 48 x 48
extern const TImage kAboutButtonImage2x;  // 48 x 48
extern const TImage kOkButtonImage2x;     // 48 x 48
extern const TImage kLogoImage2x;         // 128 x 128

}  // namespace Images
