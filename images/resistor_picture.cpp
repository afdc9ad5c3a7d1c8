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

// How much of each pixel a rectangle with round ends covers, from the distance of the pixel's
// centre to its edge. The distances across and down are worked out once per column and row:
// the picture is drawn at start-up, where every instruction counts.
class TRoundedBox {
 public:
  TRoundedBox(int width, int height, float left, float top, float right, float bottom, float radius)
      : radius_(radius), across_(width), down_(height) {
    for (int x = 0; x < width; ++x) {
      const float centre = x + 0.5f;
      across_[x] = std::max({left + radius - centre, centre - (right - radius), 0.0f});
    }
    for (int y = 0; y < height; ++y) {
      const float centre = y + 0.5f;
      down_[y] = std::max({top + radius - centre, centre - (bottom - radius), 0.0f});
    }
  }

  float Cover(int x, int y) const {
    const float dx = across_[x];
    const float dy = down_[y];
    if (dx == 0.0f && dy == 0.0f) return std::min(1.0f, 0.5f + radius_);
    if (dx > radius_ + 0.5f || dy > radius_ + 0.5f) return 0.0f;
    return std::clamp(0.5f + radius_ - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
  }

 private:
  float radius_;
  std::vector<float> across_;
  std::vector<float> down_;
};

// The share rounded to the nearest level between two levels (never negative: adding a half and
// truncating rounds).
unsigned char Mix(unsigned char under, unsigned char over, float share) {
  return static_cast<unsigned char>(under + (over - under) * share + 0.5f);
}

// The same with the share in 256ths.
unsigned char Mix256(unsigned char under, unsigned char over, int weight) {
  return static_cast<unsigned char>((under * (256 - weight) + over * weight + 128) >> 8);
}

}  // namespace

TResistorPicture::TResistorPicture(int width, int height)
    : width_(width), height_(height), resistor_(static_cast<std::size_t>(width) * height * 4, 0) {
  const float middle = height / 2.0f;
  const float lead = std::max(1.0f, kLeadThickness * height);
  const float top = middle - kBodyHeight * height / 2;
  const float bottom = middle + kBodyHeight * height / 2;
  const float left = kBodyLeft * width;
  const float right = kBodyRight * width;
  const float radius = (bottom - top) * 0.45f;
  const float outline = std::max(1.0f, height / 23.0f);
  const TRoundedBox body(width, height, left, top, right, bottom, radius);
  const TRoundedBox face(width, height, left + outline, top + outline, right - outline,
                         bottom - outline, radius - outline);
  for (int y = 0; y < height; ++y) {
    const float leadCover = SpanCover(y, middle - lead / 2, middle + lead / 2);
    unsigned char* pixel = &resistor_[static_cast<std::size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x, pixel += 4) {
      const float bodyCover = body.Cover(x, y);
      // The body's face inside its outline, with the lead showing where the body does not.
      TColour colour = kOutline;
      float alpha = bodyCover;
      if (bodyCover > 0.0f) {
        const float faceCover = face.Cover(x, y);
        colour = {Mix(kOutline.r, kBody.r, faceCover), Mix(kOutline.g, kBody.g, faceCover),
                  Mix(kOutline.b, kBody.b, faceCover)};
      }
      if (bodyCover < 1.0f && leadCover > 0.0f) {
        const float leadShown = leadCover * (1.0f - bodyCover);
        alpha = bodyCover + leadShown;
        const float share = leadShown / alpha;
        colour = {Mix(colour.r, kLead.r, share), Mix(colour.g, kLead.g, share),
                  Mix(colour.b, kLead.b, share)};
      }
      pixel[0] = colour.r;
      pixel[1] = colour.g;
      pixel[2] = colour.b;
      pixel[3] = static_cast<unsigned char>(alpha * 255 + 0.5f);
    }
  }
  const float half = kBandWidth * width / 2;
  for (std::size_t band = 0; band < kBandCentres.size(); ++band) {
    const float centre = kBandCentres[band] * width;
    const int first = std::max(0, static_cast<int>(centre - half));
    const int last = std::min(width - 1, static_cast<int>(centre + half));
    for (int x = first; x <= last; ++x) {
      const float column = SpanCover(x, centre - half, centre + half);
      for (int y = 0; y < height; ++y) {
        const int weight = static_cast<int>(column * face.Cover(x, y) * 256 + 0.5f);
        if (weight > 0) bandPixels_[band].push_back({x, y, weight});
      }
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
  for (std::size_t band = 0; band < bands->size(); ++band) {
    const TColour colour = kBandColours[static_cast<std::size_t>((*bands)[band] + 2)];
    for (const TBandPixel& at : bandPixels_[band]) {
      unsigned char* pixel = rgba + static_cast<std::size_t>(at.y) * rowStride + at.x * 4;
      pixel[0] = Mix256(pixel[0], colour.r, at.weight);
      pixel[1] = Mix256(pixel[1], colour.g, at.weight);
      pixel[2] = Mix256(pixel[2], colour.b, at.weight);
    }
  }
}

}  // namespace Images
