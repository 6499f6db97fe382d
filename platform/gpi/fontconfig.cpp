/*
 * Finds a sans-serif font file by asking fontconfig, which is opened with dlopen at run time. Load
 * fills a struct of function pointers through Bind, and FontconfigSansFile then builds a pattern,
 * lets fontconfig match it and copies out the path and face index. The library stays open, but the
 * configuration and both patterns are freed on each successful load of the configuration.
 */
#include "fontconfig.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

namespace gpi {
namespace {

// decltype takes each signature from the header without creating a link-time reference to the
// library.
struct Fontconfig {
  decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts;
  decltype(&FcNameParse) nameParse;
  decltype(&FcPatternAddString) patternAddString;
  decltype(&FcPatternAddBool) patternAddBool;
  decltype(&FcConfigSubstitute) configSubstitute;
  decltype(&FcDefaultSubstitute) defaultSubstitute;
  decltype(&FcFontMatch) fontMatch;
  decltype(&FcPatternGetString) patternGetString;
  decltype(&FcPatternGetInteger) patternGetInteger;
  decltype(&FcPatternDestroy) patternDestroy;
  decltype(&FcConfigDestroy) configDestroy;
};

// The result drives the && chain in Load, which stops at the first missing symbol and leaves the
// later pointers unset, so the struct is usable only after Load returns true.
template <typename F>
bool Bind(void* library, const char* name, F* to) {
  *to = reinterpret_cast<F>(dlsym(library, name));
  return *to != nullptr;
}

// The library stays loaded once found: a second font lookup is rare, and
// unloading would not give its pages back sooner.
bool Load(Fontconfig* fc) {
  void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return false;
  return Bind(library, "FcInitLoadConfigAndFonts", &fc->initLoadConfigAndFonts) &&
         Bind(library, "FcNameParse", &fc->nameParse) && Bind(library, "FcPatternAddString", &fc->patternAddString) &&
         Bind(library, "FcPatternAddBool", &fc->patternAddBool) &&
         Bind(library, "FcConfigSubstitute", &fc->configSubstitute) &&
         Bind(library, "FcDefaultSubstitute", &fc->defaultSubstitute) &&
         Bind(library, "FcFontMatch", &fc->fontMatch) && Bind(library, "FcPatternGetString", &fc->patternGetString) &&
         Bind(library, "FcPatternGetInteger", &fc->patternGetInteger) &&
         Bind(library, "FcPatternDestroy", &fc->patternDestroy) && Bind(library, "FcConfigDestroy", &fc->configDestroy);
}

}  // namespace

bool FontconfigSansFile(std::string* path, int* index) {
  Fontconfig fc;
  if (!Load(&fc)) return false;
  FcConfig* config = fc.initLoadConfigAndFonts();
  if (!config) return false;
  bool found = false;
  FcPattern* pattern = fc.nameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
  // Added after the parsed family, so it is the second choice when DejaVu Sans is absent.
  fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  fc.patternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions have to run before the match, which expects a completed pattern.
  fc.configSubstitute(config, pattern, FcMatchPattern);
  fc.defaultSubstitute(pattern);
  FcResult result;
  if (FcPattern* match = fc.fontMatch(config, pattern, &result)) {
    FcChar8* file = nullptr;
    // The string belongs to the match, so it is copied before patternDestroy.
    if (fc.patternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      *path = reinterpret_cast<const char*>(file);
      if (fc.patternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
      found = true;
    }
    fc.patternDestroy(match);
  }
  fc.patternDestroy(pattern);
  fc.configDestroy(config);
  return found;
}

}  // namespace gpi
