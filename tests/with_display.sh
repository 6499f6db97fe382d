#!/usr/bin/env bash
# with_display.sh PROGRAM ARGS...: runs a test program on an X server of its
# own, as every end-to-end script runs (tests/e2e/lib.sh).
LODESTAT=${LODESTAT:-unused}
INI_TOOL=${INI_TOOL:-unused}
. "$(dirname "$0")/e2e/lib.sh"
"$@"
