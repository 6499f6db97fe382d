/*
 * Finds font files by calling fontconfig through function pointers looked up at run time; its
 * header supplies only types and constants. Both public lookups build the same sans-serif pattern,
 * have fontconfig match it, and copy the file path and face index out of the match. The system
 * font lookup loads a configuration for one call and destroys it, while the per-character lookup
 * adds the wanted character to the pattern and reuses one configuration kept in static state.
 */
#include "fontconfig.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

namespace gpi {
namespace {

// decltype takes each signature from the header without referring to the symbol, so nothing here
// needs linking. A new entry needs a matching Bind in Load.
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
  decltype(&FcCharSetCreate) charSetCreate;
  decltype(&FcCharSetAddChar) charSetAddChar;
  decltype(&FcCharSetHasChar) charSetHasChar;
  decltype(&FcCharSetDestroy) charSetDestroy;
  decltype(&FcPatternAddCharSet) patternAddCharSet;
  decltype(&FcPatternGetCharSet) patternGetCharSet;
};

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
  // The chain stops at the first missing symbol and leaves the later pointers unset, so none may
  // be called after false.
  return Bind(library, "FcInitLoadConfigAndFonts", &fc->initLoadConfigAndFonts) &&
         Bind(library, "FcNameParse", &fc->nameParse) && Bind(library, "FcPatternAddString", &fc->patternAddString) &&
         Bind(library, "FcPatternAddBool", &fc->patternAddBool) &&
         Bind(library, "FcConfigSubstitute", &fc->configSubstitute) &&
         Bind(library, "FcDefaultSubstitute", &fc->defaultSubstitute) && Bind(library, "FcFontMatch", &fc->fontMatch) &&
         Bind(library, "FcPatternGetString", &fc->patternGetString) &&
         Bind(library, "FcPatternGetInteger", &fc->patternGetInteger) &&
         Bind(library, "FcPatternDestroy", &fc->patternDestroy) &&
         Bind(library, "FcConfigDestroy", &fc->configDestroy) && Bind(library, "FcCharSetCreate", &fc->charSetCreate) &&
         Bind(library, "FcCharSetAddChar", &fc->charSetAddChar) &&
         Bind(library, "FcCharSetHasChar", &fc->charSetHasChar) &&
         Bind(library, "FcCharSetDestroy", &fc->charSetDestroy) &&
         Bind(library, "FcPatternAddCharSet", &fc->patternAddCharSet) &&
         Bind(library, "FcPatternGetCharSet", &fc->patternGetCharSet);
}

// The sans-serif pattern, substituted as fontconfig's configuration says.
FcPattern* SansPattern(const Fontconfig& fc, FcConfig* config, FcCharSet* needed) {
  // The family added next is appended, so DejaVu Sans is preferred and sans-serif comes second.
  // The caller destroys the returned pattern.
  FcPattern* pattern = fc.nameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
  fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  fc.patternAddBool(pattern, FC_SCALABLE, FcTrue);
  if (needed) fc.patternAddCharSet(pattern, FC_CHARSET, needed);
  // fontMatch expects both substitutions to have been applied, the configuration's rules before
  // the defaults.
  fc.configSubstitute(config, pattern, FcMatchPattern);
  fc.defaultSubstitute(pattern);
  return pattern;
}

bool FileOf(const Fontconfig& fc, FcPattern* match, std::string* path, int* index) {
  // The string belongs to match, so it is copied into path before the caller destroys the pattern.
  // On false, path and index are untouched.
  FcChar8* file = nullptr;
  if (fc.patternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
  *path = reinterpret_cast<const char*>(file);
  if (fc.patternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  return true;
}

// Lookups for characters the system font lacks come in runs (a label in
// another script): the configuration is loaded once and kept.
struct Loaded {
  Fontconfig fc{};
  FcConfig* config = nullptr;
  // fontconfig keeps parts of a configuration where a leak checker cannot
  // see them: given back at exit, so only real leaks are reported.
  ~Loaded() {
    // config is null if loading failed, and then configDestroy may be null as well.
    if (config) fc.configDestroy(config);
  }
};

Loaded* LoadedForFallback() {
  static Loaded loaded;
  static bool tried = false;
  // Set before the attempt, so a failure is remembered too: without fontconfig, later characters
  // get null at once instead of another dlopen.
  if (!tried) {
    tried = true;
    if (Load(&loaded.fc)) loaded.config = loaded.fc.initLoadConfigAndFonts();
  }
  return loaded.config ? &loaded : nullptr;
}

}  // namespace

bool FontconfigSansFile(std::string* path, int* index) {
  Fontconfig fc;
  if (!Load(&fc)) return false;
  FcConfig* config = fc.initLoadConfigAndFonts();
  if (!config) return false;
  bool found = false;
  FcPattern* pattern = SansPattern(fc, config, nullptr);
  FcResult result;
  if (FcPattern* match = fc.fontMatch(config, pattern, &result)) {
    found = FileOf(fc, match, path, index);
    fc.patternDestroy(match);
  }
  fc.patternDestroy(pattern);
  fc.configDestroy(config);
  return found;
}

bool FontconfigFileFor(char32_t c, std::string* path, int* index) {
  Loaded* l = LoadedForFallback();
  if (!l) return false;
  const Fontconfig& fc = l->fc;
  FcCharSet* needed = fc.charSetCreate();
  fc.charSetAddChar(needed, c);
  FcPattern* pattern = SansPattern(fc, l->config, needed);
  bool found = false;
  FcResult result;
  if (FcPattern* match = fc.fontMatch(l->config, pattern, &result)) {
    // The best match may still lack c when no face has it.
    FcCharSet* has = nullptr;
    // has belongs to match and is not destroyed separately. If DejaVu Sans is the only face and c
    // is U+4E2D, fontMatch still answers DejaVu Sans, charSetHasChar is false and found stays
    // false.
    if (fc.patternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && has && fc.charSetHasChar(has, c))
      found = FileOf(fc, match, path, index);
    fc.patternDestroy(match);
  }
  fc.patternDestroy(pattern);
  // The pattern holds its own reference to the set, so this one is released separately.
  fc.charSetDestroy(needed);
  return found;
}

}  // namespace gpi
