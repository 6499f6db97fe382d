// System values. The millisecond counter is read tens of millions of times a
// second by the sampler, so it is answered before anything else is looked at.
#include <climits>
#include <cstring>

#include "dos/affinity.h"
#include "dos/clock.h"

namespace {

constexpr ULONG kLastIndex = QSV_NUMPROCESSORS;

ULONG Value(ULONG index) {
  switch (index) {
    case QSV_MAX_PATH_LENGTH:
      return PATH_MAX;
    case QSV_MS_COUNT:
      return dos::MsCount();
    case QSV_NUMPROCESSORS:
      return dos::UsableProcessors();
    default:  // values the program never asks for
      return 0;
  }
}

}  // namespace

extern "C" APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
  if (iStart == QSV_MS_COUNT && iLast == QSV_MS_COUNT && cbBuf >= sizeof(ULONG) && pBuf != nullptr) [[likely]] {
    ULONG now = dos::MsCount();
    std::memcpy(pBuf, &now, sizeof now);
    return NO_ERROR;
  }
  if (pBuf == nullptr || iStart == 0 || iStart > iLast || iLast > kLastIndex) return ERROR_INVALID_PARAMETER;
  if (cbBuf / sizeof(ULONG) < iLast - iStart + 1) return ERROR_BUFFER_OVERFLOW;
  for (ULONG index = iStart; index <= iLast; ++index) {
    ULONG value = Value(index);
    std::memcpy(static_cast<BYTE*>(pBuf) + (index - iStart) * sizeof value, &value, sizeof value);
  }
  return NO_ERROR;
}
