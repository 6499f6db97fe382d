// libblkid, opened at the first volume probe: a label is asked for by the
// drive dialogs, long after the window has painted, so the library is not
// loaded and relocated at every start.
#pragma once
#include <blkid.h>

namespace dos {

struct BlkidCalls {
  decltype(&blkid_new_probe_from_filename) newProbeFromFilename;
  decltype(&blkid_probe_enable_superblocks) probeEnableSuperblocks;
  decltype(&blkid_probe_set_superblocks_flags) probeSetSuperblocksFlags;
  decltype(&blkid_do_safeprobe) doSafeprobe;
  decltype(&blkid_probe_lookup_value) probeLookupValue;
  decltype(&blkid_free_probe) freeProbe;
};

// The calls, or null where libblkid cannot be loaded. Thread-safe.
const BlkidCalls* Blkid();

}  // namespace dos
