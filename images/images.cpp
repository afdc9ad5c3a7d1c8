// SPDX-License-Identifier: MIT
// Pixbufs over the compiled-in pixels.
#include "images/images.h"

namespace Images {

GdkPixbuf* NewPixbuf(const TImage& image) {
  return gdk_pixbuf_new_from_data(image.rgba, GDK_COLORSPACE_RGB, TRUE, 8, image.width,
                                  image.height, image.width * 4, nullptr, nullptr);
}

}  // namespace Images
