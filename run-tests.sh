#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# QV_SANITIZE=1 builds the tests with AddressSanitizer and UBSan in build-asan/.
set -euo pipefail
QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tools/setup.sh
source "$QV_ROOT/tools/setup.sh"

qv_install_deps
dir="$QV_ROOT/build"
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${QV_SANITIZE:-0}" = "1" ]; then
    dir="$QV_ROOT/build-asan"
    opts+=(-DQV_SANITIZE=ON -DQV_BUILD_BENCH=OFF)
fi
qv_build "$dir" "${opts[@]}"

export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd "$dir"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 600
