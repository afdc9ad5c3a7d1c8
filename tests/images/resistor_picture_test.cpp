// SPDX-License-Identifier: MIT
// The resistor picture drawn at run time: its bands where they belong, at every size the
// layout gives it, nothing left of an earlier picture, nothing written past a row.
#include "images/resistor_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace {

using Images::TBands;
using Images::TResistorPicture;

struct TRgba {
  int r, g, b, a;
  bool operator==(const TRgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const TRgba& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& out, const TRgba& c) {
  return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// A picture painted into a buffer whose rows have padding after them, as a pixbuf's may.
struct TCanvas {
  static constexpr int kPadding = 12;
  static constexpr unsigned char kUntouched = 0xAB;
  int width, height, stride;
  std::vector<unsigned char> bytes;
  TCanvas(int w, int h)
      : width(w), height(h), stride(w * 4 + kPadding), bytes(std::size_t(stride) * h, kUntouched) {}
  TRgba At(double across, int y) const { return At(static_cast<int>(across * width), y); }
  TRgba At(int x, int y) const {
    const unsigned char* p = &bytes[std::size_t(y) * stride + std::size_t(x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  bool PaddingUntouched() const {
    for (int y = 0; y < height; ++y) {
      for (int i = width * 4; i < stride; ++i) {
        if (bytes[std::size_t(y) * stride + i] != kUntouched) return false;
      }
    }
    return true;
  }
};

// Widths and heights the layout gives the 83 x 23 box at the factors it uses.
constexpr std::array<std::array<int, 2>, 5> kSizes = {
    {{83, 23}, {103, 29}, {116, 32}, {125, 35}, {166, 46}}};

// A resistor 560 Ω, 5 %: green, blue, brown, gold.
constexpr TBands k560 = {5, 6, 1, -1};
constexpr TRgba kGreen = {0x00, 0xA0, 0x30, 255};
constexpr TRgba kBlue = {0x00, 0x50, 0xDC, 255};
constexpr TRgba kBrown = {0x7B, 0x3F, 0x00, 255};
constexpr TRgba kGold = {0xB8, 0x86, 0x0B, 255};
constexpr TRgba kBody = {0xE3, 0xC9, 0x9A, 255};

TEST(ResistorPicture, BandsBodyAndLeadsAtEverySize) {
  for (const auto& [width, height] : kSizes) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    const TResistorPicture picture(width, height);
    TCanvas canvas(width, height);
    picture.Paint(k560, canvas.bytes.data(), canvas.stride);
    const int middle = height / 2;
    EXPECT_EQ(canvas.At(0.31, middle), kGreen);
    EXPECT_EQ(canvas.At(0.40, middle), kBlue);
    EXPECT_EQ(canvas.At(0.49, middle), kBrown);
    EXPECT_EQ(canvas.At(0.68, middle), kGold);
    // The body between the multiplier and the tolerance, and beside the first band.
    EXPECT_EQ(canvas.At(0.585, middle), kBody);
    EXPECT_EQ(canvas.At(0.25, middle), kBody);
    // The leads: grey and opaque on the axis, nothing above them.
    const TRgba lead = canvas.At(1, middle);
    EXPECT_EQ(lead.r, lead.g);
    EXPECT_EQ(lead.g, lead.b);
    EXPECT_GT(lead.a, 200);
    EXPECT_EQ(canvas.At(1, 0).a, 0);
    EXPECT_EQ(canvas.At(width - 2, 1).a, 0);
    // Bands stay on the body: nothing drawn above or below it.
    EXPECT_EQ(canvas.At(0.31, 0).a, 0);
    EXPECT_EQ(canvas.At(0.68, height - 1).a, 0);
    EXPECT_TRUE(canvas.PaddingUntouched());
  }
}

TEST(ResistorPicture, NoBandsIsABlankPicture) {
  for (const auto& [width, height] : kSizes) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    const TResistorPicture picture(width, height);
    TCanvas canvas(width, height);
    picture.Paint(std::nullopt, canvas.bytes.data(), canvas.stride);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(canvas.At(x, y), (TRgba{0, 0, 0, 0})) << x << "," << y;
    }
    EXPECT_TRUE(canvas.PaddingUntouched());
  }
}

// The same buffer painted over and over (the handler reuses one picture) shows only the last
// bands, exactly as a fresh paint of them.
TEST(ResistorPicture, RepaintingLeavesNothingOfTheLastPicture) {
  const TResistorPicture picture(83, 23);
  const std::optional<TBands> sequence[] = {
      TBands{9, 9, 9, -1}, TBands{1, 0, -2, -1}, std::nullopt, k560, TBands{4, 7, 0, -1}, k560};
  TCanvas reused(83, 23);
  for (const std::optional<TBands>& bands : sequence) {
    picture.Paint(bands, reused.bytes.data(), reused.stride);
    TCanvas fresh(83, 23);
    picture.Paint(bands, fresh.bytes.data(), fresh.stride);
    EXPECT_EQ(reused.bytes, fresh.bytes);
  }
}

// Each of the twelve band colours is drawn, and no two alike.
TEST(ResistorPicture, EveryColourHasItsOwn) {
  const TResistorPicture picture(83, 23);
  std::set<std::array<int, 3>> seen;
  for (int colour = -2; colour <= 9; ++colour) {
    SCOPED_TRACE(colour);
    TCanvas canvas(83, 23);
    picture.Paint(TBands{colour, colour, colour, colour}, canvas.bytes.data(), canvas.stride);
    const TRgba first = canvas.At(0.31, 11);
    EXPECT_EQ(canvas.At(0.68, 11), first);
    EXPECT_EQ(first.a, 255);
    EXPECT_NE(first, kBody);
    seen.insert({first.r, first.g, first.b});
  }
  EXPECT_EQ(seen.size(), 12u);
}

}  // namespace
