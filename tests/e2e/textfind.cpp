// textfind IMAGE.ppm FONT PELS TEXT...: finds each TEXT in a screenshot as
// FreeType draws it from FONT at PELS pels per em, one bit per pel, each
// advance rounded to whole pels. A TEXT may offer alternatives separated by
// '|'; any one found is enough. Prints the place of each TEXT found, a line
// each. Exit 0 when some spot of the image holds exactly the ink of every
// TEXT in black, with no other black pel in the text's box; exit 1 when one
// is not there. A test that checks what the user reads compares the screen
// with this drawing of the same text, made apart from the program's own.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool Black(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  }
};

bool ReadPpm(const char* path, Image* im) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> im->width >> im->height >> maxval;
  in.get();
  if (!in || magic != "P6" || maxval != 255 || im->width <= 0 || im->height <= 0) return false;
  im->rgb.resize(static_cast<size_t>(im->width) * im->height * 3);
  in.read(reinterpret_cast<char*>(im->rgb.data()), static_cast<std::streamsize>(im->rgb.size()));
  return bool(in);
}

// The text's ink, y down from the top of the tallest glyph.
struct Ink {
  int width = 0, height = 0;
  std::vector<char> on;
};

std::vector<char32_t> Characters(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t u = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n && i + k < s.size(); ++k) u = u << 6 | (s[i + k] & 0x3F);
    out.push_back(u);
    i += n;
  }
  return out;
}

bool Render(FT_Face face, const std::string& text, Ink* ink) {
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
  struct Dot {
    int x, y;
  };
  std::vector<Dot> dots;
  int pen = 0;
  for (char32_t c : Characters(text)) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) return false;
    const FT_GlyphSlot g = face->glyph;
    for (unsigned r = 0; r < g->bitmap.rows; ++r)
      for (unsigned col = 0; col < g->bitmap.width; ++col)
        if (g->bitmap.buffer[r * g->bitmap.pitch + col / 8] >> (7 - col % 8) & 1)
          dots.push_back({pen + g->bitmap_left + static_cast<int>(col), ascent - g->bitmap_top + static_cast<int>(r)});
    pen += static_cast<int>((g->advance.x + 32) >> 6);
  }
  int left = 0;
  for (const Dot& d : dots) left = std::min(left, d.x);
  ink->width = pen - left;
  ink->height = ascent + descent;
  ink->on.assign(static_cast<size_t>(ink->width) * ink->height, 0);
  for (const Dot& d : dots)
    if (d.y >= 0 && d.y < ink->height) ink->on[static_cast<size_t>(d.y) * ink->width + d.x - left] = 1;
  return !dots.empty();
}

bool MatchesAt(const Image& im, const Ink& ink, int x0, int y0) {
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      if (im.Black(x0 + x, y0 + y) != bool(ink.on[static_cast<size_t>(y) * ink.width + x])) return false;
  return true;
}

std::vector<std::string> Alternatives(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0, bar;
  while ((bar = text.find('|', start)) != std::string::npos)
    out.push_back(text.substr(start, bar - start)), start = bar + 1;
  out.push_back(text.substr(start));
  return out;
}

bool Find(const Image& im, const Ink& ink, int* x0, int* y0) {
  for (int y = 0; y + ink.height <= im.height; ++y)
    for (int x = 0; x + ink.width <= im.width; ++x)
      if (MatchesAt(im, ink, x, y)) return *x0 = x, *y0 = y, true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: textfind IMAGE.ppm FONT PELS TEXT...\n");
    return 2;
  }
  Image im;
  if (!ReadPpm(argv[1], &im)) return std::fprintf(stderr, "textfind: cannot read %s\n", argv[1]), 2;
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[2], 0, &face) || FT_Set_Pixel_Sizes(face, 0, std::atoi(argv[3])))
    return std::fprintf(stderr, "textfind: cannot load %s at %s pels\n", argv[2], argv[3]), 2;
  int result = 0;
  for (int i = 4; i < argc; ++i) {
    bool found = false;
    for (const std::string& text : Alternatives(argv[i])) {
      Ink ink;
      if (!Render(face, text, &ink)) return std::fprintf(stderr, "textfind: cannot draw\n"), 2;
      int x, y;
      if ((found = Find(im, ink, &x, &y))) {
        std::printf("%d %d\n", x, y);
        break;
      }
    }
    if (!found) std::fprintf(stderr, "textfind: \"%s\" is not there\n", argv[i]), result = 1;
  }
  return result;
}
