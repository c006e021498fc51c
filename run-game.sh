#!/usr/bin/env bash
# Installs what is missing, builds the game and its data archives, and starts
# it in the player's folder, $XDG_DATA_HOME/quorvane (~/.local/share/quorvane).
# Arguments are passed to the game.
set -euo pipefail
QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tools/setup.sh
source "$QV_ROOT/tools/setup.sh"

qv_install_deps
# Only the game: the tests and benchmarks are run-tests.sh's to build.
qv_build "$QV_ROOT/build" --target quorvane -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Settings, saved games and logs live outside the build, so that cleaning the
# build never takes a player's games. The game finds its archives beside itself.
data_home="${XDG_DATA_HOME:-}"
case "$data_home" in
/*) ;;
*) data_home="$HOME/.local/share" ;;
esac
player_dir="$data_home/quorvane"
mkdir -p "$player_dir"
cd "$player_dir"
game="$QV_ROOT/build/run/quorvane"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the game under a virtual display (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$game" "$@"
fi
exec "$game" "$@"
