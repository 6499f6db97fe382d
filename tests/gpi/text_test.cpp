// Text in the system font: metrics, placement by alignment, the text box,
// the positioned form's options, and life without a font.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "canvas.h"
#include "gpi/font.h"
#include "gpi/fontconfig.h"
#include "gpi/testing.h"

namespace {

// The text calls take a non-const pointer, so the cast lets literals through; nothing may write
// through the result.
PCH Text(const char* s) { return const_cast<PCH>(s); }

// Rows and columns holding ink of one colour, y up.
struct Ink {
  // The limits start inside out so that the first pel found sets all four. With no ink they keep
  // these extreme values, so check pels before trusting them.
  LONG left = INT_MAX, right = INT_MIN, bottom = INT_MAX, top = INT_MIN;
  int pels = 0;
};

Ink InkOf(const Canvas& c, uint32_t rgb) {
  Ink ink;
  const gpi::Surface& s = c.Surface();
  for (LONG y = 0; y < s.height; ++y)
    for (LONG x = 0; x < s.width; ++x)
      if (s.At(x, y) == rgb) {
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.bottom = std::min(ink.bottom, y), ink.top = std::max(ink.top, y);
        ++ink.pels;
      }
  return ink;
}

// Each call draws on a fresh white canvas, so no alignment or position carries over from one draw
// to the next. The length comes from strlen, so the text cannot hold a zero byte.
Ink Draw(LONG horiz, LONG vert, LONG x, LONG y, const char* text) {
  Canvas c(160, 60);
  c.Fill(CLR_WHITE);
  GpiSetColor(c.hps, CLR_BLACK);
  GpiSetTextAlignment(c.hps, horiz, vert);
  POINTL at{x, y};
  GpiCharStringAt(c.hps, &at, LONG(std::strlen(text)), Text(text));
  return InkOf(c, kBlack);
}

TEST(GpiFont, MetricsAreSaneAndAgreeWithTheSystemFont) {
  Canvas c(1, 1);
  FONTMETRICS fm;
  // The filler makes a field the query leaves unwritten show up as a wild value instead of a
  // plausible zero.
  std::memset(&fm, 0xEE, sizeof fm);
  ASSERT_TRUE(GpiQueryFontMetrics(c.hps, sizeof fm, &fm));
  EXPECT_GT(fm.lAveCharWidth, 0);
  EXPECT_GT(fm.lEmHeight, 0);
  EXPECT_GT(fm.lMaxAscender, 0);
  EXPECT_GT(fm.lMaxDescender, 0);
  EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
  EXPECT_EQ(fm.lInternalLeading, fm.lMaxBaselineExt - fm.lEmHeight);
  EXPECT_GE(fm.lMaxCharInc, fm.lAveCharWidth);
  EXPECT_GT(fm.lXHeight, 0);
  EXPECT_LT(fm.lXHeight, fm.lMaxAscender);
  EXPECT_GT(std::strlen(fm.szFamilyname), 0u);
  EXPECT_LT(std::strlen(fm.szFacename), sizeof fm.szFacename);
  // The exact names are checked just where this font file is readable; elsewhere another face may
  // have been picked.
  if (access("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", R_OK) == 0) {
    EXPECT_STREQ(fm.szFamilyname, "DejaVu Sans");
    EXPECT_STREQ(fm.szFacename, "DejaVu Sans");
  }
  const gpi::FontInfo& f = gpi::SystemFont();
  EXPECT_EQ(f.ascent, fm.lMaxAscender);
  EXPECT_EQ(f.descent, fm.lMaxDescender);
  EXPECT_EQ(f.height, fm.lMaxBaselineExt);
  EXPECT_EQ(f.aveCharWidth, fm.lAveCharWidth);
  EXPECT_EQ(f.emHeight, fm.lEmHeight);
  // The average is the mean width of the printable ASCII characters as text
  // takes them up, to the pel.
  std::string printable;
  for (char ch = 0x20; ch < 0x7F; ++ch) printable += ch;
  const int32_t n = int32_t(printable.size());
  // Adding n / 2 before dividing rounds to the nearest pel. There are 95 characters from 0x20 to
  // 0x7E, so a total of 810 gives (810 + 47) / 95 = 9, where plain division would give 8.
  EXPECT_EQ(f.aveCharWidth, (gpi::TextWidth(printable.data(), n) + n / 2) / n);
  // A short buffer gets only its own length.
  FONTMETRICS part;
  std::memset(&part, 0xEE, sizeof part);
  // The family name fits in the first 32 bytes and the face name starts right after them, so its
  // first byte must still hold the filler.
  ASSERT_TRUE(GpiQueryFontMetrics(c.hps, 32, &part));
  EXPECT_STREQ(part.szFamilyname, fm.szFamilyname);
  EXPECT_EQ(static_cast<unsigned char>(part.szFacename[0]), 0xEE);
  EXPECT_FALSE(GpiQueryFontMetrics(0xBAD, sizeof fm, &fm));
}

// The bottom of an 'H' stands in for the baseline. With an ascent of 12 and a descent of 3, a
// point at y 30 puts it at 30 for TA_BASE, 33 for TA_BOTTOM, 18 for TA_TOP and 30 + 3 - 15 / 2 =
// 26 for TA_HALF.
TEST(GpiText, VerticalAlignmentMovesTheBaselineByWholeRows) {
  const gpi::FontInfo& f = gpi::SystemFont();
  // The lowest row of an 'H' sits on the baseline.
  const Ink base = Draw(TA_LEFT, TA_BASE, 10, 30, "H");
  EXPECT_EQ(base.bottom, 30);
  EXPECT_EQ(Draw(TA_NORMAL_HORIZ, TA_NORMAL_VERT, 10, 30, "H").bottom, 30);
  // The cell's lowest row is the point.
  EXPECT_EQ(Draw(TA_LEFT, TA_BOTTOM, 10, 30, "H").bottom, 30 + f.descent);
  // The 'H' stops at the baseline, descent rows above the point; a letter with a descender is
  // needed to show where the cell itself ends.
  EXPECT_EQ(Draw(TA_LEFT, TA_BOTTOM, 10, 30, "g").bottom, 30) << "a descender reaches the cell's bottom";
  // The cell lies below the point.
  const Ink top = Draw(TA_LEFT, TA_TOP, 10, 30, "H");
  EXPECT_EQ(top.bottom, 30 - f.ascent);
  // The point's own row lies just outside the cell, so the ink must stay strictly below it.
  EXPECT_LT(top.top, 30);
  // The middle of the cell is the point.
  EXPECT_EQ(Draw(TA_LEFT, TA_HALF, 10, 30, "H").bottom, 30 + f.descent - f.height / 2);
  // Columns do not move vertically.
  EXPECT_EQ(base.left, top.left);
}

// The three points are chosen so that each alignment should start the string at x 20. For a width
// of 51 they are 20, 71 and 45, the centre using the rounded-down half, and the ink must then
// match exactly.
TEST(GpiText, HorizontalAlignmentPutsThePointAtStartMiddleOrEnd) {
  const LONG w = gpi::TextWidth("Lodestat", 8);
  ASSERT_GT(w, 0);
  const Ink left = Draw(TA_LEFT, TA_BASE, 20, 20, "Lodestat");
  const Ink right = Draw(TA_RIGHT, TA_BASE, 20 + w, 20, "Lodestat");
  const Ink centre = Draw(TA_CENTER, TA_BASE, 20 + w / 2, 20, "Lodestat");
  EXPECT_GE(left.left, 20);
  EXPECT_LT(left.right, 20 + w);
  for (const Ink& other : {right, centre}) {
    EXPECT_EQ(other.left, left.left);
    EXPECT_EQ(other.right, left.right);
    EXPECT_EQ(other.pels, left.pels);
  }
}

TEST(GpiText, OnlyTheCurrentColourIsDrawn) {
  Canvas c(120, 30);
  c.Fill(CLR_DARKGRAY);
  GpiSetColor(c.hps, CLR_YELLOW);
  POINTL at{2, 10};
  GpiCharStringAt(c.hps, &at, 20, Text("Drive Status for C:"));
  c.Dump("text");
  EXPECT_GT(c.Count(0xFFFF00), 40);
  // The two colours must account for the whole canvas, which rules out blended edge pels from
  // smoothing.
  EXPECT_EQ(c.Count(0xFFFF00) + c.Count(0x808080), 120 * 30);
  POINTL end;
  GpiQueryCurrentPosition(c.hps, &end);
  // Drawing moves the current position along the baseline by the text's width and leaves y alone.
  EXPECT_EQ(end.x, 2 + gpi::TextWidth("Drive Status for C:", 20));
  EXPECT_EQ(end.y, 10);
}

// Box corners are relative to the point the text is drawn at, so they can be negative. At first
// that point is the start of the baseline; with TA_CENTER and TA_TOP it is the middle of the
// cell's top edge, and the box hangs below it.
TEST(GpiText, TextBoxFollowsWidthMetricsAndAlignment) {
  Canvas c(1, 1);
  const gpi::FontInfo& f = gpi::SystemFont();
  POINTL box[TXTBOX_COUNT];
  ASSERT_TRUE(GpiQueryTextBox(c.hps, 5, Text("Wide!"), TXTBOX_COUNT, box));
  const LONG w = gpi::TextWidth("Wide!", 5);
  EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].x, 0);
  EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].y, -f.descent);
  EXPECT_EQ(box[TXTBOX_TOPLEFT].y, f.ascent);
  EXPECT_EQ(box[TXTBOX_TOPRIGHT].x, w);
  EXPECT_EQ(box[TXTBOX_CONCAT].x, w);
  EXPECT_EQ(box[TXTBOX_CONCAT].y, 0);
  GpiSetTextAlignment(c.hps, TA_CENTER, TA_TOP);
  ASSERT_TRUE(GpiQueryTextBox(c.hps, 5, Text("Wide!"), TXTBOX_COUNT, box));
  // Division truncates towards zero, so a width of 41 gives -20, the same half that centring uses.
  EXPECT_EQ(box[TXTBOX_TOPLEFT].x, -w / 2);
  EXPECT_EQ(box[TXTBOX_TOPLEFT].y, 0);
  EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].y, -f.height);
  EXPECT_FALSE(GpiSetTextAlignment(c.hps, 9, TA_BASE));
  EXPECT_LT(gpi::TextWidth("ii", 2), gpi::TextWidth("WW", 2));
  // Widths simply add up, with no kerning between neighbours.
  EXPECT_EQ(gpi::TextWidth("ab", 2), gpi::TextWidth("a", 1) + gpi::TextWidth("b", 1));
  EXPECT_EQ(gpi::TextWidth("", 0), 0);
}

TEST(GpiText, PositionedStringOpaqueClipAndIncrements) {
  Canvas c(100, 30);
  c.Fill(CLR_WHITE);
  GpiSetColor(c.hps, CLR_BLUE);
  GpiSetBackColor(c.hps, CLR_YELLOW);
  RECTL rect{10, 5, 40, 25};
  // The text starts left of the rectangle, so ink before x 10 would show that clipping failed.
  POINTL at{4, 10};
  GpiMove(c.hps, &at);
  ASSERT_EQ(GpiCharStringPos(c.hps, &rect, CHS_OPAQUE | CHS_CLIP, 6, Text("MMMMMM"), nullptr), GPI_OK);
  const Ink text = InkOf(c, kBlue), back = InkOf(c, 0xFFFF00);
  EXPECT_GE(text.left, 10);
  EXPECT_LE(text.right, 39);
  EXPECT_EQ(back.left, 10);
  // The rectangle's right and top edges are exclusive: 10 to 40 fills columns 10 to 39, and 5 to
  // 25 fills rows 5 to 24.
  EXPECT_EQ(back.right, 39);
  EXPECT_EQ(back.bottom, 5);
  EXPECT_EQ(back.top, 24);
  // Without a rectangle, options none: plain text at the current position.
  c.Fill(CLR_WHITE);
  GpiSetColor(c.hps, CLR_BLUE);
  GpiMove(c.hps, &at);
  ASSERT_EQ(GpiCharStringPos(c.hps, nullptr, 0, 2, Text("II"), nullptr), GPI_OK);
  const Ink plain = InkOf(c, kBlue);
  ASSERT_GT(plain.pels, 0);
  c.Fill(CLR_WHITE);
  GpiSetColor(c.hps, CLR_BLUE);
  // Each entry replaces the advance of its own character. The second 'I' therefore starts 30 pels
  // after the first instead of one 'I' width, which moves the right edge of the ink by the
  // difference.
  LONG spread[2] = {30, 30};
  GpiMove(c.hps, &at);
  ASSERT_EQ(GpiCharStringPos(c.hps, nullptr, CHS_VECTOR, 2, Text("II"), spread), GPI_OK);
  const Ink spaced = InkOf(c, kBlue);
  EXPECT_EQ(spaced.left, plain.left);
  EXPECT_EQ(spaced.right - plain.right, 30 - gpi::TextWidth("I", 1));
  POINTL end;
  GpiQueryCurrentPosition(c.hps, &end);
  // The last increment counts too, though no character follows it: 4 + 30 + 30 = 64.
  EXPECT_EQ(end.x, 4 + 60);
  // Clipping needs a rectangle, so asking for it with a null one is an error, as is a negative
  // length below.
  EXPECT_EQ(GpiCharStringPos(c.hps, nullptr, CHS_CLIP, 2, Text("II"), nullptr), GPI_ERROR);
  EXPECT_EQ(GpiCharString(c.hps, -1, Text("x")), GPI_ERROR);
}

// The pels of a string on a fresh canvas, as (x, y) of each black pel.
std::vector<std::pair<LONG, LONG>> PelsOf(const std::string& text) {
  Canvas c(200, 40);
  c.Fill(CLR_WHITE);
  GpiSetColor(c.hps, CLR_BLACK);
  POINTL at{4, 12};
  GpiCharStringAt(c.hps, &at, LONG(text.size()), Text(text.c_str()));
  std::vector<std::pair<LONG, LONG>> pels;
  for (LONG y = 0; y < 40; ++y)
    for (LONG x = 0; x < 200; ++x)
      if (c.At(x, y) == kBlack) pels.emplace_back(x, y);
  return pels;
}

// Bytes drawn as UTF-8: each row's bytes look exactly like the well-formed
// text beside it, so an ill-formed piece is one replacement character and
// never a code page's picture of its bytes.
TEST(GpiText, BytesDrawAsTheirUtf8Characters) {
  const struct {
    const char* name;
    std::string bytes, drawnAs;
  } rows[] = {
      {"label",
       "Donn\xC3\xA9"
       "es-\xD0\xA4",
       "Donn\xC3\xA9"
       "es-\xD0\xA4"},
      {"latin-1 byte", "caf\xE9!", "caf\xEF\xBF\xBD!"},
      {"cut at the end", "ab\xE2\x82", "ab\xEF\xBF\xBD"},
      {"cut before a letter", "\xF0\x9F\x98x", "\xEF\xBF\xBDx"},
      {"stray continuations", "a\x80\x80z", "a\xEF\xBF\xBD\xEF\xBF\xBDz"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(PelsOf(r.bytes), PelsOf(r.drawnAs)) << r.name;
    EXPECT_EQ(gpi::TextWidth(r.bytes.data(), int32_t(r.bytes.size())),
              gpi::TextWidth(r.drawnAs.data(), int32_t(r.drawnAs.size())))
        << r.name;
  }
  // The two bytes of an e acute are one character, not the two a code page
  // would draw, and it is not the plain e.
  const std::string acute = "\xC3\xA9", mojibake = "\xE2\x94\x9C\xE2\x8C\x90";  // ├⌐
  EXPECT_NE(PelsOf(acute), PelsOf(mojibake));
  EXPECT_NE(PelsOf(acute), PelsOf("e"));
  EXPECT_EQ(gpi::TextWidth(acute.data(), 2), gpi::AdvanceOf(0xE9));
  EXPECT_GT(gpi::TextWidth("\xD0\xA4", 2), 0);
  EXPECT_EQ(Draw(TA_LEFT, TA_BASE, 10, 20, "\x01\t").pels, 0);
  EXPECT_EQ(gpi::TextWidth("\x01", 1), 0);
  EXPECT_EQ(gpi::TextWidth("\xC2\x85", 2), 0);  // a C1 control
}

// A character the system font lacks comes from the face fontconfig names
// for it: Hebrew is in DejaVu Sans and not in DejaVu Sans Mono.
TEST(GpiText, ACharacterTheFontLacksComesFromAnotherFace) {
  const std::string alef = "\xD7\x90", unassigned = "\xF3\xBF\xBF\xBD";  // U+FFFFD, in no face
  gpi::testing::UseFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const auto fromSans = PelsOf(alef);
  gpi::testing::UseFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  const auto fromFallback = PelsOf(alef), missing = PelsOf(unassigned);
  gpi::testing::UseFontFile(nullptr);
  ASSERT_FALSE(fromSans.empty());
  EXPECT_EQ(fromFallback, fromSans);
  EXPECT_NE(fromFallback, missing);
}

// Where the font is not at Debian's place, fontconfig, opened at run time,
// names a sans-serif face (the test machines have DejaVu installed).
TEST(GpiFont, FontconfigNamesAReadableSansFile) {
  std::string path;
  // Starting at -1 makes the last check prove that the call stored an index.
  int index = -1;
  ASSERT_TRUE(gpi::FontconfigSansFile(&path, &index));
  EXPECT_EQ(access(path.c_str(), R_OK), 0) << path;
  EXPECT_GE(index, 0);
}

// A missing font is not an error for the drawing call: it answers GPI_OK and leaves the canvas
// untouched. Widths fall back to one average width per character, so four characters measure four
// averages.
TEST(GpiText, WithoutAFontTextDrawsNothingAndMetricsStaySane) {
  gpi::testing::UseFontFile("/nonexistent/font.ttf");
  Canvas c(50, 20);
  c.Fill(CLR_WHITE);
  GpiSetColor(c.hps, CLR_BLACK);
  POINTL at{1, 5};
  EXPECT_EQ(GpiCharStringAt(c.hps, &at, 4, Text("Test")), GPI_OK);
  EXPECT_EQ(c.Count(kBlack), 0);
  FONTMETRICS fm;
  ASSERT_TRUE(GpiQueryFontMetrics(c.hps, sizeof fm, &fm));
  EXPECT_GT(fm.lAveCharWidth, 0);
  EXPECT_GT(fm.lEmHeight, 0);
  EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
  EXPECT_EQ(gpi::TextWidth("Test", 4), 4 * fm.lAveCharWidth);
  // The override outlives the canvas, so it must be lifted for later tests; the draw below
  // confirms that ink is back.
  gpi::testing::UseFontFile(nullptr);
  EXPECT_GT(Draw(TA_LEFT, TA_BASE, 1, 5, "Test").pels, 0);
}


// With or without a face, the metrics are of the size in use and tell the
// resolution it was made for; without one they are the 96-dpi set scaled.
TEST(GpiText, MetricsFollowTheScale) {
  struct {
    int32_t pels, dpi;
    LONG ascent, descent, aveCharWidth;
  } cases[] = {{12, 96, 10, 3, 6}, {18, 144, 15, 5, 9}, {24, 192, 20, 6, 12}};
  for (const char* file : {"/nonexistent/font.ttf", static_cast<const char*>(nullptr)})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (file ? "no face" : "the face") << " at " << c.dpi);
      gpi::testing::UseFontFile(file);
      gpi::UseFontSize(c.pels, c.dpi);
      FONTMETRICS fm;
      gpi::FillFontMetrics(&fm);
      EXPECT_EQ(fm.lEmHeight, c.pels);
      EXPECT_EQ(fm.sXDeviceRes, c.dpi);
      EXPECT_EQ(fm.sYDeviceRes, c.dpi);
      EXPECT_EQ(fm.sNominalPointSize, 90) << "12 pels at 96 dpi are 9 points";
      if (!file) continue;
      EXPECT_EQ(fm.lMaxAscender, c.ascent);
      EXPECT_EQ(fm.lMaxDescender, c.descent);
      EXPECT_EQ(fm.lMaxBaselineExt, c.ascent + c.descent);
      EXPECT_EQ(fm.lAveCharWidth, c.aveCharWidth);
      EXPECT_EQ(gpi::SystemFont().height, c.ascent + c.descent);
      EXPECT_EQ(fm.lUnderscoreSize, (c.pels + 6) / 12) << "a line of the scale";
    }
  gpi::testing::UseFontFile(nullptr);
  gpi::UseFontSize(gpi::kFontPixelSize, gpi::kFontDpi);
}

}  // namespace
