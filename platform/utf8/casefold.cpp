// Simple case folding for the scripts a drive label or a help search is
// likely to hold; other characters compare as they are.
#include "utf8.h"

namespace utf8 {
namespace {

// Latin Extended-A pairs an upper-case letter with the lower-case one after
// it, the upper on even code points in two runs and on odd ones in between.
char32_t FoldLatinExtendedA(char32_t c) {
  if (c == 0x0130) return 0x0069;  // I with dot above folds to i
  if (c == 0x0178) return 0x00FF;
  if ((c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177))
    return (c % 2 == 0) ? c + 1 : c;
  if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) return (c % 2 == 1) ? c + 1 : c;
  return c;
}

}  // namespace

char32_t Fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c < 0x00C0) return c;
  if (c <= 0x00DE) return c == 0x00D7 ? c : c + 0x20;
  if (c >= 0x0100 && c <= 0x017F) return FoldLatinExtendedA(c);
  if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return c + 0x20;
  if (c == 0x03C2) return 0x03C3;  // final sigma
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
  return c;
}

}  // namespace utf8
