// SPDX-License-Identifier: MIT
// Draws the program's pictures with cairo. Run by the build to produce the pixel arrays that
// are compiled in, at 1x and 2x (--c-source), and by scripts/gen-images to write the PNG files
// (--png) and the desktop icon at its other sizes (--icons).
#include <cairo.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

void DrawQuit(cairo_t* cr, double size) {
  const double c = size / 2;
  cairo_arc(cr, c, c, size * 0.46, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.80, 0.10, 0.10);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.55, 0.05, 0.05);
  cairo_set_line_width(cr, size / 24);
  cairo_stroke(cr);
  const double arm = size * 0.2;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, size * 0.13);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, c - arm, c - arm);
  cairo_line_to(cr, c + arm, c + arm);
  cairo_move_to(cr, c + arm, c - arm);
  cairo_line_to(cr, c - arm, c + arm);
  cairo_stroke(cr);
}

void DrawStar(cairo_t* cr, double size) {
  const double c = size / 2;
  const double outer = size * 0.48;
  const double inner = outer * 0.40;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    const double a = -kPi / 2 + i * kPi / 5;
    const double x = c + r * std::cos(a);
    const double y = c + 0.04 * size + r * std::sin(a);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1.0, 0.82, 0.10);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.75, 0.55, 0.0);
  cairo_set_line_width(cr, size / 24);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// A path of a rectangle with rounded corners.
void RoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + width - radius, y + radius, radius, -kPi / 2, 0);
  cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, kPi / 2);
  cairo_arc(cr, x + radius, y + height - radius, radius, kPi / 2, kPi);
  cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Green check mark: a darker green edge under the stroke keeps it readable on any button.
void DrawCheck(cairo_t* cr, double size) {
  const double s = size / 24;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 5 * s, 12.5 * s);
  cairo_line_to(cr, 9.5 * s, 17 * s);
  cairo_line_to(cr, 19 * s, 6.5 * s);
  cairo_set_source_rgb(cr, 0.11, 0.37, 0.13);
  cairo_set_line_width(cr, 5.5 * s);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 0.26, 0.66, 0.28);
  cairo_set_line_width(cr, 3.2 * s);
  cairo_stroke(cr);
}

// The program's logo: a white pocket calculator on a dark blue rounded square. Drawn on a
// 64-unit grid with edges on whole pixels so that it stays sharp at its own size.
void DrawLogo(cairo_t* cr, double size) {
  cairo_scale(cr, size / 64, size / 64);

  RoundedRectangle(cr, 2, 2, 60, 60, 12);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 2, 0, 62);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.13, 0.32, 0.62);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.05, 0.16, 0.37);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  RoundedRectangle(cr, 2.5, 2.5, 59, 59, 11.5);
  cairo_set_source_rgb(cr, 0.03, 0.11, 0.27);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  // Soft shadow, then the calculator's white body.
  RoundedRectangle(cr, 19.5, 10, 28, 48, 4);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  RoundedRectangle(cr, 18, 8, 28, 48, 4);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);

  // Display, with a few lit segments standing for a number.
  RoundedRectangle(cr, 21, 12, 22, 10, 1.5);
  cairo_set_source_rgb(cr, 0.14, 0.20, 0.28);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.62, 0.86, 0.72);
  for (const double x : {31.0, 35.0, 39.0}) {
    cairo_rectangle(cr, x, 15, 2, 4);
  }
  cairo_fill(cr);

  // Keys: three columns, four rows; the last one is the equals key.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      RoundedRectangle(cr, 21 + 8 * column, 26 + 7 * row, 6, 5, 1);
      if (row == 3 && column == 2) {
        cairo_set_source_rgb(cr, 0.91, 0.54, 0.11);
      } else {
        cairo_set_source_rgb(cr, 0.13, 0.32, 0.62);
      }
      cairo_fill(cr);
    }
  }
}

struct Picture {
  const char* symbol;  // the TImage's name in the program
  const char* file;    // PNG file name written by --png
  int size;
  bool colourProfile;  // the PNG file carries an sRGB colour profile
  void (*draw)(cairo_t*, double);
};

const Picture kPictures[] = {
    {"kQuitButtonImage", "quit-24.png", 24, false, DrawQuit},
    {"kAboutButtonImage", "about-24.png", 24, false, DrawStar},
    {"kOkButtonImage", "ok-24.png", 24, false, DrawCheck},
    {"kLogoImage", "logo-64.png", 64, true, DrawLogo},
};

// The desktop icon is the logo; its own 64 x 64 file serves that size, these are the others
// that menus and software centres ask the hicolor theme for.
constexpr std::array<int, 3> kIconSizes = {
    48,
    128,
    256,
};
static_assert(kIconSizes.size() == 3, "one entry per extra icon size");
constexpr char kIconFile[] = "velmora-qz.png";

// The picture drawn at its own size times scale.
cairo_surface_t* Render(const Picture& picture, int scale = 1) {
  const int size = picture.size * scale;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  picture.draw(cr, size);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

// Cairo keeps premultiplied native-endian ARGB; GdkPixbuf wants straight RGBA bytes.
std::vector<unsigned char> StraightRgba(cairo_surface_t* surface) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, data + y * stride + x * 4, 4);
      const unsigned a = pixel >> 24;
      unsigned channel[3] = {(pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff};
      for (unsigned& v : channel) v = a == 0 ? 0 : (v * 255 + a / 2) / a;
      rgba.insert(rgba.end(),
                  {static_cast<unsigned char>(channel[0]), static_cast<unsigned char>(channel[1]),
                   static_cast<unsigned char>(channel[2]), static_cast<unsigned char>(a)});
    }
  }
  return rgba;
}

// The compiled-in sizes: each picture at its own size and at twice it, for screens whose text
// is larger than the 96 dpi the windows were drawn for. The double size is named <symbol>2x.
constexpr std::array<int, 2> kCompiledScales = {1, 2};

std::string SymbolAt(const Picture& picture, int scale) {
  return scale == 1 ? picture.symbol : picture.symbol + std::to_string(scale) + "x";
}

int WriteCSource(const char* path) {
  FILE* out = std::fopen(path, "w");
  if (!out) return 1;
  std::fprintf(out,
               "// Generated by make_images: do not edit.\n#include \"images/images.h\"\n\n"
               "namespace Images {\nnamespace {\n");
  for (const Picture& picture : kPictures) {
    for (const int scale : kCompiledScales) {
      cairo_surface_t* surface = Render(picture, scale);
      const std::vector<unsigned char> rgba = StraightRgba(surface);
      cairo_surface_destroy(surface);
      std::fprintf(out, "const unsigned char %sPixels[] = {", SymbolAt(picture, scale).c_str());
      for (std::size_t i = 0; i < rgba.size(); ++i) {
        std::fprintf(out, "%s%u,", i % 16 == 0 ? "\n  " : "", rgba[i]);
      }
      std::fprintf(out, "\n};\n");
    }
  }
  std::fprintf(out, "}  // namespace\n\n");
  for (const Picture& picture : kPictures) {
    for (const int scale : kCompiledScales) {
      const std::string symbol = SymbolAt(picture, scale);
      std::fprintf(out, "const TImage %s = {%d, %d, %sPixels};\n", symbol.c_str(),
                   picture.size * scale, picture.size * scale, symbol.c_str());
    }
  }
  std::fprintf(out, "\n}  // namespace Images\n");
  return std::fclose(out) == 0 ? 0 : 1;
}

// Big-endian writers for the ICC and PNG structures.
void PutU16(std::vector<unsigned char>& out, unsigned value) {
  out.push_back(static_cast<unsigned char>(value >> 8));
  out.push_back(static_cast<unsigned char>(value));
}

void PutU32(std::vector<unsigned char>& out, std::uint32_t value) {
  PutU16(out, value >> 16);
  PutU16(out, value & 0xffff);
}

void PutTag(std::vector<unsigned char>& out, const char (&signature)[5]) {
  out.insert(out.end(), signature, signature + 4);
}

void PutS15Fixed16(std::vector<unsigned char>& out, double value) {
  PutU32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(value * 65536))));
}

struct Xyz {
  double x, y, z;
};

std::vector<unsigned char> XyzElement(const Xyz& value) {
  std::vector<unsigned char> out;
  PutTag(out, "XYZ ");
  PutU32(out, 0);
  PutS15Fixed16(out, value.x);
  PutS15Fixed16(out, value.y);
  PutS15Fixed16(out, value.z);
  return out;
}

// textDescriptionType: the ASCII text, then empty Unicode and ScriptCode parts.
std::vector<unsigned char> DescriptionElement(const std::string& text) {
  std::vector<unsigned char> out;
  PutTag(out, "desc");
  PutU32(out, 0);
  PutU32(out, static_cast<std::uint32_t>(text.size() + 1));
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  PutU32(out, 0);    // Unicode language code
  PutU32(out, 0);    // Unicode character count
  PutU16(out, 0);    // ScriptCode code
  out.push_back(0);  // ScriptCode count
  out.insert(out.end(), 67, 0);
  return out;
}

std::vector<unsigned char> TextElement(const std::string& text) {
  std::vector<unsigned char> out;
  PutTag(out, "text");
  PutU32(out, 0);
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  return out;
}

// The sRGB transfer curve sampled at every 8-bit code, so that 8-bit pictures need no
// interpolation between samples.
std::vector<unsigned char> SrgbCurveElement() {
  std::vector<unsigned char> out;
  PutTag(out, "curv");
  PutU32(out, 0);
  constexpr int kSamples = 256;
  PutU32(out, kSamples);
  for (int i = 0; i < kSamples; ++i) {
    const double v = i / double(kSamples - 1);
    const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    PutU16(out, static_cast<unsigned>(std::lround(linear * 65535)));
  }
  return out;
}

// A version 2 display profile for sRGB: primaries adapted to the D50 connection space with
// the Bradford transform (IEC 61966-2-1), hence a D50 white point, and the sRGB curve.
std::vector<unsigned char> SrgbProfile() {
  constexpr Xyz kD50 = {0.9642, 1.0, 0.8249};
  const std::vector<unsigned char> curve = SrgbCurveElement();
  struct Tag {
    const char* signature;
    std::vector<unsigned char> element;
  };
  const std::array<Tag, 9> tags = {{
      {"desc", DescriptionElement("sRGB IEC61966-2.1")},
      {"cprt", TextElement("No copyright, use freely")},
      {"wtpt", XyzElement(kD50)},
      {"rXYZ", XyzElement({0.4360747, 0.2225045, 0.0139322})},
      {"gXYZ", XyzElement({0.3850649, 0.7168786, 0.0971045})},
      {"bXYZ", XyzElement({0.1430804, 0.0606169, 0.7141733})},
      {"rTRC", curve},
      {"gTRC", curve},
      {"bTRC", curve},
  }};

  // Tag data follows the header and the tag table, each element on a 4-byte boundary; the
  // three curves share one element.
  std::vector<unsigned char> data;
  std::vector<std::uint32_t> offsets;
  const std::uint32_t dataStart = 128 + 4 + 12 * tags.size();
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (i > 0 && tags[i].element == tags[i - 1].element) {
      offsets.push_back(offsets.back());
      continue;
    }
    offsets.push_back(dataStart + static_cast<std::uint32_t>(data.size()));
    data.insert(data.end(), tags[i].element.begin(), tags[i].element.end());
    while (data.size() % 4 != 0) data.push_back(0);
  }

  std::vector<unsigned char> profile;
  PutU32(profile, dataStart + static_cast<std::uint32_t>(data.size()));
  PutU32(profile, 0);           // preferred colour management module: none
  PutU32(profile, 0x02100000);  // version 2.1
  PutTag(profile, "mntr");
  PutTag(profile, "RGB ");
  PutTag(profile, "XYZ ");
  for (unsigned field : {2024u, 1u, 1u, 0u, 0u, 0u}) PutU16(profile, field);  // a fixed date
  PutTag(profile, "acsp");
  profile.insert(profile.end(), 24, 0);  // platform, flags, maker, model, attributes
  PutU32(profile, 0);                    // perceptual rendering intent
  PutS15Fixed16(profile, kD50.x);
  PutS15Fixed16(profile, kD50.y);
  PutS15Fixed16(profile, kD50.z);
  profile.insert(profile.end(), 48, 0);  // creator and reserved bytes
  PutU32(profile, static_cast<std::uint32_t>(tags.size()));
  for (std::size_t i = 0; i < tags.size(); ++i) {
    profile.insert(profile.end(), tags[i].signature, tags[i].signature + 4);
    PutU32(profile, offsets[i]);
    PutU32(profile, static_cast<std::uint32_t>(tags[i].element.size()));
  }
  profile.insert(profile.end(), data.begin(), data.end());
  return profile;
}

// An iCCP chunk holding the profile under the name "sRGB", zlib-compressed.
std::vector<unsigned char> IccpChunk(const std::vector<unsigned char>& profile) {
  uLongf packedSize = compressBound(static_cast<uLong>(profile.size()));
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, profile.data(), static_cast<uLong>(profile.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return {};
  }
  packed.resize(packedSize);
  std::vector<unsigned char> body = {'i', 'C', 'C', 'P', 's', 'R', 'G', 'B', 0, 0};
  body.insert(body.end(), packed.begin(), packed.end());
  std::vector<unsigned char> chunk;
  PutU32(chunk, static_cast<std::uint32_t>(body.size() - 4));
  chunk.insert(chunk.end(), body.begin(), body.end());
  PutU32(chunk, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  return chunk;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Cairo writes 8-bit RGBA for an ARGB32 surface but no colour profile: the iCCP chunk goes in
// right after IHDR, where the PNG format wants it (before any image data).
bool WritePng(const Picture& picture, const std::string& path) {
  cairo_surface_t* surface = Render(picture);
  std::vector<unsigned char> png;
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, AppendBytes, &png);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return false;
  constexpr std::size_t kAfterIhdr = 8 + 4 + 4 + 13 + 4;  // signature, IHDR chunk
  if (png.size() < kAfterIhdr || std::memcmp(png.data() + 12, "IHDR", 4) != 0) return false;
  if (picture.colourProfile) {
    const std::vector<unsigned char> chunk = IccpChunk(SrgbProfile());
    if (chunk.empty()) return false;
    png.insert(png.begin() + kAfterIhdr, chunk.begin(), chunk.end());
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  return !out.fail();
}

int WritePngs(const std::string& dir) {
  for (const Picture& picture : kPictures) {
    const std::string path = dir + "/" + picture.file;
    if (!WritePng(picture, path)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

// The icons in the layout of an icon theme: DIR/<n>x<n>/apps/velmora-qz.png.
int WriteIcons(const std::string& dir) {
  for (const int size : kIconSizes) {
    const std::string folder =
        dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const Picture icon = {"", kIconFile, size, true, DrawLogo};
    const std::string path = folder + "/" + icon.file;
    if (error || !WritePng(icon, path)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--c-source") == 0) return WriteCSource(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--png") == 0) return WritePngs(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) return WriteIcons(argv[2]);
  std::fprintf(stderr, "usage: %s --c-source FILE | --png DIR | --icons DIR\n", argv[0]);
  return 2;
}
