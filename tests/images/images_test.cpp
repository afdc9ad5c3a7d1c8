// SPDX-License-Identifier: MIT
// The committed picture files: the same pixels as those compiled into the program, and a logo
// file that carries a sound sRGB colour profile.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include "images/images.h"

namespace {

using TBytes = std::vector<unsigned char>;

// Returns an empty vector when the file cannot be opened, because both iterators are then already
// at the end; Chunks of that yields no chunks and the size assertion of the caller fails.
TBytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a big-endian 32-bit number, the byte order of PNG and ICC data, without a bounds check, so
// at + 3 must lie inside bytes. For example, 00 00 00 40 gives 64.
std::uint32_t U32(const TBytes& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

std::string Tag(const TBytes& bytes, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + at), 4);
}

// A signed 16.16 fixed-point number as ICC stores XYZ values: 0x0000F6D6 is 63190 / 65536, about
// 0.9642, the X of D50.
double S15Fixed16(const TBytes& bytes, std::size_t at) {
  return static_cast<std::int32_t>(U32(bytes, at)) / 65536.0;
}

// The PNG format's CRC-32 (ISO 3309), bit by bit: fast enough for a few small files.
std::uint32_t Crc32(const TBytes& bytes) {
  // The register starts as all ones and the result is inverted at the end, so leading zero bytes
  // still change the sum.
  std::uint32_t crc = 0xffffffffu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // The reflected form of the polynomial: the low bit is shifted out and, when it was set, the
    // polynomial is folded back in.
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
  }
  return ~crc;
}

// Unpacks a zlib stream, with its header and checksum, which is the form an iCCP chunk uses. A
// read error gives an empty result rather than the part read so far.
TBytes Inflate(const TBytes& packed) {
  GZlibDecompressor* zlib = g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB);
  GInputStream* raw = g_memory_input_stream_new_from_data(packed.data(), packed.size(), nullptr);
  GInputStream* in = g_converter_input_stream_new(raw, G_CONVERTER(zlib));
  TBytes out;
  unsigned char buffer[4096];
  gssize got = 0;
  while ((got = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr)) > 0) {
    out.insert(out.end(), buffer, buffer + got);
  }
  g_object_unref(in);
  g_object_unref(raw);
  g_object_unref(zlib);
  return got < 0 ? TBytes{} : out;
}

struct TChunk {
  std::string type;
  TBytes data;
  bool crcOk;
};

// Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC over type and data. For
// example, a 13-byte IHDR at offset 8 takes 25 bytes, so the next chunk starts at 33. A missing
// signature, or a length that runs past the end, ends the list early.
std::vector<TChunk> Chunks(const TBytes& png) {
  std::vector<TChunk> chunks;
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = U32(png, at);
    if (at + 12 + length > png.size()) break;
    // The span the CRC covers: the type and the data, not the length.
    const TBytes typeAndData(png.begin() + at + 4, png.begin() + at + 8 + length);
    chunks.push_back({Tag(png, at + 4), TBytes(typeAndData.begin() + 4, typeAndData.end()),
                      Crc32(typeAndData) == U32(png, at + 8 + length)});
    at += 12 + length;
  }
  return chunks;
}

// Decodes each committed file and compares its pixels with the RGBA arrays compiled into the
// program.
TEST(AboutImages, CommittedFilesHoldTheCompiledInPixels) {
  const struct {
    const char* file;
    const Images::TImage& image;
  } kFiles[] = {
      {"images/quit-24.png", Images::kQuitButtonImage},
      {"images/about-24.png", Images::kAboutButtonImage},
      {"images/ok-24.png", Images::kOkButtonImage},
      {"images/logo-64.png", Images::kLogoImage},
  };
  for (const auto& f : kFiles) {
    SCOPED_TRACE(f.file);
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(f.file, &error);
    ASSERT_NE(pixbuf, nullptr) << (error ? error->message : "");
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), f.image.width);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), f.image.height);
    // The row memcmp below assumes 4 bytes per pixel, which needs alpha and 8 bits per sample.
    ASSERT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf));
    ASSERT_EQ(gdk_pixbuf_get_bits_per_sample(pixbuf), 8);
    int differing = 0;
    for (int y = 0; y < f.image.height; ++y) {
      // A pixbuf row may be padded to its rowstride, while the compiled data is packed at width *
      // 4, so each row is compared on its own.
      const guchar* row = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf);
      differing += std::memcmp(row, f.image.rgba + y * f.image.width * 4, f.image.width * 4) != 0;
    }
    EXPECT_EQ(differing, 0) << "rows differ: run scripts/gen-images and commit the files";
    g_object_unref(pixbuf);
  }
}

// Mean difference per channel between two pictures of one size, colours weighted by opacity.
double MeanDifference(GdkPixbuf* a, GdkPixbuf* b) {
  // Sizes come from a alone, so b must be at least as large, and both must be 8-bit RGBA. Colours
  // are multiplied by alpha, so the hidden colour of a fully transparent pixel counts for nothing.
  // For example, colour 200 at alpha 255 against colour 200 at alpha 0 adds 200 for each colour
  // channel and 255 for alpha.
  const int width = gdk_pixbuf_get_width(a);
  const int height = gdk_pixbuf_get_height(a);
  double sum = 0;
  for (int y = 0; y < height; ++y) {
    const guchar* p = gdk_pixbuf_get_pixels(a) + y * gdk_pixbuf_get_rowstride(a);
    const guchar* q = gdk_pixbuf_get_pixels(b) + y * gdk_pixbuf_get_rowstride(b);
    for (int x = 0; x < width * 4; x += 4) {
      for (int c = 0; c < 3; ++c)
        sum += std::abs(p[x + c] * p[x + 3] - q[x + c] * q[x + 3]) / 255.0;
      sum += std::abs(p[x + 3] - q[x + 3]);
    }
  }
  // Divides by four channels per pixel, so the result is on the 0 to 255 scale of one channel.
  return sum / (width * height * 4.0);
}

// Wraps the compiled pixels without copying them and without a destroy function, so unref frees
// only the wrapper and image must outlive the pixbuf.
GdkPixbuf* Pixbuf(const Images::TImage& image) {
  return gdk_pixbuf_new_from_data(image.rgba, GDK_COLORSPACE_RGB, TRUE, 8, image.width,
                                  image.height, image.width * 4, nullptr, nullptr);
}

// Larger screens get the same pictures drawn at twice the size: halved, each is its small
// picture again; it is not the small picture blown up.
TEST(AboutImages, DoubledPicturesAreTheSameDrawingsAtTwiceTheSize) {
  const struct {
    const char* name;
    const Images::TImage& normal;
    const Images::TImage& doubled;
  } kPairs[] = {
      {"quit", Images::kQuitButtonImage, Images::kQuitButtonImage2x},
      {"about", Images::kAboutButtonImage, Images::kAboutButtonImage2x},
      {"ok", Images::kOkButtonImage, Images::kOkButtonImage2x},
      {"logo", Images::kLogoImage, Images::kLogoImage2x},
  };
  for (const auto& pair : kPairs) {
    SCOPED_TRACE(pair.name);
    ASSERT_EQ(pair.doubled.width, 2 * pair.normal.width);
    ASSERT_EQ(pair.doubled.height, 2 * pair.normal.height);
    GdkPixbuf* normal = Pixbuf(pair.normal);
    GdkPixbuf* doubled = Pixbuf(pair.doubled);
    // Bilinear halving averages each 2 x 2 block, so a real redrawing at double size comes back
    // close to its small picture.
    GdkPixbuf* halved = gdk_pixbuf_scale_simple(doubled, pair.normal.width, pair.normal.height,
                                                GDK_INTERP_BILINEAR);
    // Nearest-neighbour doubling is the blown-up picture; a difference above 0.5 from it shows the
    // doubled image is more than the small one scaled.
    GdkPixbuf* blownUp = gdk_pixbuf_scale_simple(normal, pair.doubled.width, pair.doubled.height,
                                                 GDK_INTERP_NEAREST);
    // Measured: 0.1 to 1.0 apart halved, 1.2 to 7.8 blown up (the logo, drawn on whole
    // pixels, the least).
    EXPECT_LT(MeanDifference(halved, normal), 2.0);
    EXPECT_GT(MeanDifference(blownUp, doubled), 0.5);
    for (GdkPixbuf* p : {normal, doubled, halved, blownUp}) g_object_unref(p);
  }
}

TEST(AboutImages, LogoFileIsEightBitRgbaWithAnSrgbProfile) {
  const std::vector<TChunk> chunks = Chunks(ReadFile("images/logo-64.png"));
  ASSERT_GE(chunks.size(), 3u);
  for (const TChunk& chunk : chunks) EXPECT_TRUE(chunk.crcOk) << chunk.type;
  ASSERT_EQ(chunks[0].type, "IHDR");
  const TBytes& header = chunks[0].data;
  // IHDR data: the width at 0, the height at 4, the bit depth at 8 and the colour type at 9.
  EXPECT_EQ(U32(header, 0), 64u);
  EXPECT_EQ(U32(header, 4), 64u);
  EXPECT_EQ(header[8], 8) << "bits per channel";
  EXPECT_EQ(header[9], 6) << "colour type: RGB with alpha";

  // The profile comes before the image data, as the format requires.
  ASSERT_EQ(chunks[1].type, "iCCP");
  const TBytes& iccp = chunks[1].data;
  // iCCP data is a profile name ended by NUL, one compression-method byte, then the zlib stream.
  // When there is no NUL, nameEnd equals the size and the assertion stops the test.
  const std::size_t nameEnd = std::find(iccp.begin(), iccp.end(), 0) - iccp.begin();
  ASSERT_LT(nameEnd + 1, iccp.size());
  EXPECT_EQ(std::string(iccp.begin(), iccp.begin() + nameEnd), "sRGB");
  EXPECT_EQ(iccp[nameEnd + 1], 0) << "compression method";
  const TBytes profile = Inflate(TBytes(iccp.begin() + nameEnd + 2, iccp.end()));
  ASSERT_GE(profile.size(), 132u);

  // ICC header: the profile size at 0, the major version at 8, the class at 12, the colour space
  // at 16, the connection space at 20 and the signature at 36.
  EXPECT_EQ(U32(profile, 0), profile.size());
  EXPECT_EQ(profile[8], 2) << "major version";
  EXPECT_EQ(Tag(profile, 12), "mntr");
  EXPECT_EQ(Tag(profile, 16), "RGB ");
  EXPECT_EQ(Tag(profile, 20), "XYZ ");
  EXPECT_EQ(Tag(profile, 36), "acsp");

  // Every tag an RGB display profile needs, inside the profile and on a 4-byte boundary.
  std::map<std::string, std::size_t> offsets;
  // The tag table: a count at 128, then 12-byte entries holding a signature, an offset and a size.
  const std::uint32_t tagCount = U32(profile, 128);
  ASSERT_LE(132 + 12 * tagCount, profile.size());
  for (std::uint32_t i = 0; i < tagCount; ++i) {
    const std::size_t entry = 132 + 12 * i;
    const std::uint32_t offset = U32(profile, entry + 4);
    const std::uint32_t size = U32(profile, entry + 8);
    EXPECT_EQ(offset % 4, 0u) << Tag(profile, entry);
    EXPECT_LE(std::size_t{offset} + size, profile.size()) << Tag(profile, entry);
    offsets[Tag(profile, entry)] = offset;
  }
  for (const char* tag : {"desc", "cprt", "wtpt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"}) {
    EXPECT_EQ(offsets.count(tag), 1u) << tag;
  }
  // A missing tag has already failed above; returning here keeps operator[] from inserting offset
  // 0 and reading the header as tag data.
  if (offsets.size() < 9) return;

  // The primaries add up to the white point, the D50 white of the connection space.
  constexpr std::array<double, 3> kD50 = {0.9642, 1.0, 0.8249};
  for (int axis = 0; axis < 3; ++axis) {
    // XYZType: a signature and 4 reserved bytes, then X, Y and Z at 8, 12 and 16.
    const std::size_t at = 8 + 4 * axis;
    const double sum = S15Fixed16(profile, offsets["rXYZ"] + at) +
                       S15Fixed16(profile, offsets["gXYZ"] + at) +
                       S15Fixed16(profile, offsets["bXYZ"] + at);
    EXPECT_NEAR(sum, S15Fixed16(profile, offsets["wtpt"] + at), 0.001) << "axis " << axis;
    EXPECT_NEAR(S15Fixed16(profile, offsets["wtpt"] + at), kD50[axis], 0.0001);
  }
  // The sRGB transfer curve, one sample per 8-bit code.
  for (const char* trc : {"rTRC", "gTRC", "bTRC"}) {
    SCOPED_TRACE(trc);
    // curveType: 'curv', 4 reserved bytes, the count at 8, then 16-bit samples from 12.
    const std::size_t at = offsets[trc];
    ASSERT_EQ(Tag(profile, at), "curv");
    ASSERT_EQ(U32(profile, at + 8), 256u);
    auto sample = [&](int i) {
      return (profile[at + 12 + 2 * i] << 8 | profile[at + 13 + 2 * i]) / 65535.0;
    };
    EXPECT_EQ(sample(0), 0.0);
    EXPECT_EQ(sample(255), 1.0);
    // 10 / 255 is about 0.039, below the 0.04045 threshold, so the linear branch applies: about
    // 0.00304.
    EXPECT_NEAR(sample(10), 10 / 255.0 / 12.92, 1e-4);  // the linear part near black
    // 128 / 255 is about 0.502; ((0.502 + 0.055) / 1.055) raised to 2.4 gives about 0.216.
    EXPECT_NEAR(sample(128), std::pow((128 / 255.0 + 0.055) / 1.055, 2.4), 1e-4);
  }

  // A real reader sees the profile too.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file("images/logo-64.png", nullptr);
  ASSERT_NE(pixbuf, nullptr);
  // The PNG loader sets this option only when it found an embedded profile in the file.
  EXPECT_NE(gdk_pixbuf_get_option(pixbuf, "icc-profile"), nullptr);
  g_object_unref(pixbuf);
}

}  // namespace
