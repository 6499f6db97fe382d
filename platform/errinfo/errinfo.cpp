/*
 * Keeps one error record per thread, replaced whole by each Set or Clear.
 */
#include "errinfo.h"

namespace errinfo {
namespace {

thread_local LastError last;

}  // namespace

void Set(ERRORID id, std::string text) { last = LastError{id, std::move(text)}; }
const LastError& Last() { return last; }
void Clear() { last = LastError{}; }

}  // namespace errinfo
