#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from build/run/.
# Arguments are passed to the game.
set -euo pipefail
QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tools/setup.sh
source "$QV_ROOT/tools/setup.sh"

qv_install_deps
qv_build "$QV_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

cd "$QV_ROOT/build/run"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the game under a virtual display (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" ./quorvane "$@"
fi
exec ./quorvane "$@"
