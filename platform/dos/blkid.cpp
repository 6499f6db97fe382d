/*
 * Binds libblkid at run time through dlopen, so the program can start without it; callers get a
 * table of entry points, or null when the library or one of the functions is missing.
 */
#include "dos/blkid.h"

#include <dlfcn.h>

namespace dos {
namespace {

template <typename F>
bool Bind(void* library, const char* name, F* to) {
  *to = reinterpret_cast<F>(dlsym(library, name));
  return *to != nullptr;
}

// Loaded once and kept: the probes of later polls use it again.
const BlkidCalls* Load() {
  void* library = dlopen("libblkid.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return nullptr;
  static BlkidCalls calls;
  bool bound = Bind(library, "blkid_new_probe_from_filename", &calls.newProbeFromFilename) &&
               Bind(library, "blkid_probe_enable_superblocks", &calls.probeEnableSuperblocks) &&
               Bind(library, "blkid_probe_set_superblocks_flags", &calls.probeSetSuperblocksFlags) &&
               Bind(library, "blkid_do_safeprobe", &calls.doSafeprobe) &&
               Bind(library, "blkid_probe_lookup_value", &calls.probeLookupValue) &&
               Bind(library, "blkid_free_probe", &calls.freeProbe);
  return bound ? &calls : nullptr;
}

}  // namespace

const BlkidCalls* Blkid() {
  // The static initialiser runs Load once, even if threads race here; a null result is kept too,
  // so a failed load is not retried.
  static const BlkidCalls* calls = Load();
  return calls;
}

}  // namespace dos
