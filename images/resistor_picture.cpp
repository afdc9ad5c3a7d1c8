// SPDX-License-Identifier: MIT
// A resistor with four colour bands: shapes worked out per pixel, edges smoothed by the share
// of each pixel a shape covers, so that the picture is as sharp at any scale.
#include "images/resistor_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Images {
namespace {

struct TColour {
  unsigned char r, g, b;
};

// Band colours by band value + 2 (silver first).
constexpr std::array<TColour, 12> kBandColours = {{
    {0xC0, 0xC0, 0xC0},  // silver
    {0xB8, 0x86, 0x0B},  // gold
    {0x00, 0x00, 0x00},  // black
    {0x7B, 0x3F, 0x00},  // brown
    {0xE0, 0x00, 0x00},  // red
    {0xFF, 0x80, 0x00},  // orange
    {0xFF, 0xE0, 0x00},  // yellow
    {0x00, 0xA0, 0x30},  // green
    {0x00, 0x50, 0xDC},  // blue
    {0x8A, 0x2B, 0xE2},  // violet
    {0x80, 0x80, 0x80},  // grey
    {0xFF, 0xFF, 0xFF},  // white
}};
static_assert(kBandColours.size() == 12, "silver, gold and the ten digits");

constexpr TColour kLead = {0x8C, 0x8C, 0x8C};
constexpr TColour kBody = {0xE3, 0xC9, 0x9A};     // a carbon-film resistor's beige
constexpr TColour kOutline = {0x8A, 0x6D, 0x3E};  // keeps it apart from any background

// Where things lie, as shares of the picture's width or height.
constexpr float kBodyLeft = 0.18f;
constexpr float kBodyRight = 0.82f;
constexpr float kBodyHeight = 0.64f;
constexpr float kLeadThickness = 0.09f;
constexpr float kBandWidth = 0.055f;
// Band centres: three close together from the left, the tolerance apart near the right.
constexpr std::array<float, 4> kBandCentres = {0.31f, 0.40f, 0.49f, 0.68f};

// How much of the pixel column [x, x + 1) the span [from, to) covers.
float SpanCover(int x, float from, float to) {
  return std::clamp(std::min(to, x + 1.0f) - std::max(from, float(x)), 0.0f, 1.0f);
}

// How much of the pixel at (x, y) a rectangle with round ends covers, from the distance of the
// pixel's centre to its edge.
float RoundedCover(int x, int y, float left, float top, float right, float bottom, float radius) {
  const float px = x + 0.5f;
  const float py = y + 0.5f;
  const float dx = std::max({left + radius - px, px - (right - radius), 0.0f});
  const float dy = std::max({top + radius - py, py - (bottom - radius), 0.0f});
  const float distance = std::hypot(dx, dy) - radius;
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

unsigned char Mix(unsigned char under, unsigned char over, float share) {
  return static_cast<unsigned char>(std::lround(under + (over - under) * share));
}

}  // namespace

TResistorPicture::TResistorPicture(int width, int height)
    : width_(width),
      height_(height),
      resistor_(static_cast<std::size_t>(width) * height * 4, 0),
      inside_(static_cast<std::size_t>(width) * height, 0.0f) {
  const float middle = height / 2.0f;
  const float lead = std::max(1.0f, kLeadThickness * height);
  const float top = middle - kBodyHeight * height / 2;
  const float bottom = middle + kBodyHeight * height / 2;
  const float left = kBodyLeft * width;
  const float right = kBodyRight * width;
  const float radius = (bottom - top) * 0.45f;
  const float outline = std::max(1.0f, height / 23.0f);
  for (int y = 0; y < height; ++y) {
    const float leadCover = SpanCover(y, middle - lead / 2, middle + lead / 2);
    for (int x = 0; x < width; ++x) {
      const float body = RoundedCover(x, y, left, top, right, bottom, radius);
      const float face = RoundedCover(x, y, left + outline, top + outline, right - outline,
                                      bottom - outline, radius - outline);
      inside_[static_cast<std::size_t>(y) * width + x] = face;
      // The body over its outline, over the lead.
      TColour colour = kOutline;
      colour = {Mix(colour.r, kBody.r, face), Mix(colour.g, kBody.g, face),
                Mix(colour.b, kBody.b, face)};
      float alpha = body;
      if (body < 1.0f && leadCover > 0.0f) {
        const float leadShown = leadCover * (1.0f - body);
        alpha = body + leadShown;
        const float share = leadShown / alpha;
        colour = {Mix(colour.r, kLead.r, share), Mix(colour.g, kLead.g, share),
                  Mix(colour.b, kLead.b, share)};
      }
      unsigned char* pixel = &resistor_[(static_cast<std::size_t>(y) * width + x) * 4];
      pixel[0] = colour.r;
      pixel[1] = colour.g;
      pixel[2] = colour.b;
      pixel[3] = static_cast<unsigned char>(std::lround(alpha * 255));
    }
  }
}

void TResistorPicture::Paint(const std::optional<TBands>& bands, unsigned char* rgba,
                             int rowStride) const {
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    unsigned char* to = rgba + static_cast<std::size_t>(y) * rowStride;
    if (bands) {
      std::memcpy(to, &resistor_[y * row], row);
    } else {
      std::memset(to, 0, row);
    }
  }
  if (!bands) return;
  const float half = kBandWidth * width_ / 2;
  for (std::size_t band = 0; band < bands->size(); ++band) {
    const TColour colour = kBandColours[static_cast<std::size_t>((*bands)[band] + 2)];
    const float centre = kBandCentres[band] * width_;
    const int first = std::max(0, static_cast<int>(centre - half));
    const int last = std::min(width_ - 1, static_cast<int>(centre + half));
    for (int x = first; x <= last; ++x) {
      const float column = SpanCover(x, centre - half, centre + half);
      for (int y = 0; y < height_; ++y) {
        const float share = column * inside_[static_cast<std::size_t>(y) * width_ + x];
        if (share <= 0.0f) continue;
        unsigned char* pixel = rgba + static_cast<std::size_t>(y) * rowStride + x * 4;
        pixel[0] = Mix(pixel[0], colour.r, share);
        pixel[1] = Mix(pixel[1], colour.g, share);
        pixel[2] = Mix(pixel[2], colour.b, share);
      }
    }
  }
}

}  // namespace Images
