#!/usr/bin/env bash
# 1000 runs (or RUNS) of Lodestat on a private Xvfb, each killed whole with
# SIGKILL at a random moment of its exit writes; every profile left behind
# must load with each key whole and old or new. ./test runs ten of them.
# usage: bench/app/kills.sh BUILD_DIR [RUNS]
. "$(dirname "$0")/lib.sh"
RUNS=${2:-1000} LODESTAT=$build/lodestat INI_TOOL=$build/lodestat-ini bash "$(dirname "$0")/../../tests/prf/kills.sh"
