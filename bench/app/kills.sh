#!/usr/bin/env bash
# 1000 runs (or RUNS) of Lodestat on a private Xvfb, each killed whole with
# SIGKILL at a random moment of its exit writes or of a Save from the Disk
# Display Settings dialog (KILL_AT=exit, save or both, alternating; both by
# default); every profile left behind must load with each key whole and old
# or new. ./test runs ten of them.
# usage: bench/app/kills.sh BUILD_DIR [RUNS]
. "$(dirname "$0")/lib.sh"
RUNS=${2:-1000} LODESTAT=$build/lodestat INI_TOOL=$build/lodestat-ini bash "$(dirname "$0")/../../tests/prf/kills.sh"
