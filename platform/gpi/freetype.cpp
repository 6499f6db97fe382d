/*
 * Looks up the FreeType functions by name with dlopen and dlsym and keeps them in one table of
 * typed pointers. LoadFreeType runs Load once and keeps the outcome, so a failed first attempt
 * stays null for the life of the process.
 */
#include "freetype.h"

#include <dlfcn.h>

namespace gpi {
namespace {

template <typename F>
bool Bind(void* library, const char* name, F* to) {
  *to = reinterpret_cast<F>(dlsym(library, name));
  return *to != nullptr;
}

bool Load(FreeType* ft) {
  void* library = dlopen("libfreetype.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return false;
  return Bind(library, "FT_Init_FreeType", &ft->initFreeType) && Bind(library, "FT_Done_FreeType", &ft->doneFreeType) &&
         Bind(library, "FT_New_Face", &ft->newFace) && Bind(library, "FT_Done_Face", &ft->doneFace) &&
         Bind(library, "FT_Set_Pixel_Sizes", &ft->setPixelSizes) &&
         Bind(library, "FT_Get_Char_Index", &ft->getCharIndex) && Bind(library, "FT_Load_Char", &ft->loadChar) &&
         Bind(library, "FT_Get_Advance", &ft->getAdvance) && Bind(library, "FT_Get_Sfnt_Table", &ft->getSfntTable) &&
         Bind(library, "FT_MulFix", &ft->mulFix);
}

}  // namespace

const FreeType* LoadFreeType() {
  // A function-local static: C++ makes its first initialisation thread-safe.
  static const FreeType* loaded = [] {
    static FreeType ft{};
    // Load stops at the first missing name and leaves the table partly filled, so its address is
    // given out only on success.
    return Load(&ft) ? &ft : nullptr;
  }();
  return loaded;
}

}  // namespace gpi
