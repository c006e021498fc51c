#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# QV_SANITIZE=1 builds the tests with AddressSanitizer and UBSan in build-asan/.
# QV_SANITIZE=thread builds the tests of the threaded parts with ThreadSanitizer
# in build-tsan/ and runs them.
set -euo pipefail
QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tools/setup.sh
source "$QV_ROOT/tools/setup.sh"

qv_install_deps
dir="$QV_ROOT/build"
target=()
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${QV_SANITIZE:-0}" = "1" ]; then
    dir="$QV_ROOT/build-asan"
    opts+=(-DQV_SANITIZE=ON -DQV_BUILD_BENCH=OFF)
elif [ "${QV_SANITIZE:-0}" = "thread" ]; then
    dir="$QV_ROOT/build-tsan"
    target=(--target qv_thread_tests)
    opts+=(-DQV_SANITIZE=thread -DQV_BUILD_BENCH=OFF)
fi
qv_build "$dir" ${target[@]+"${target[@]}"} "${opts[@]}"

export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd "$dir"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 600
