# Shared set-up for the run and test scripts: installs the Debian packages the
# project needs (only those missing) and configures and builds with CMake/Ninja.
# Sourced, not run.

QV_PACKAGES="build-essential cmake ninja-build ccache pkg-config git
 libgtest-dev libgmock-dev libbenchmark-dev
 libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 xvfb xauth
 libopenal-dev libopenal1 libenet-dev liblua5.1-0-dev lua5.1 libtolua++5.1-dev
 zlib1g-dev libminizip-dev libogg-dev libvorbis-dev libfreetype-dev libstb-dev
 fonts-liberation2 libfontconfig-dev libepoxy-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev libsodium-dev libcurl4-openssl-dev libsquish-dev libgoogle-perftools-dev zip python3
 vorbis-tools"

qv_install_deps() {
    local missing=""
    for p in $QV_PACKAGES; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    if [ -z "$missing" ]; then
        return 0
    fi
    echo "Installing missing packages:$missing"
    local sudo=""
    if [ "$(id -u)" != "0" ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo"
        else
            echo "Packages are missing and this is not root: run as root to install them." >&2
            return 1
        fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q || return 1
    # shellcheck disable=SC2086
    $sudo apt-get install -y -q --no-install-recommends $missing || return 1
}

# qv_build <build dir> [--target <target>] [cmake options...]
# Builds everything, or only the target and what it needs.
qv_build() {
    local dir="$1"
    shift
    local target=()
    if [ "${1:-}" = "--target" ]; then
        target=(--target "$2")
        shift 2
    fi
    local jobs
    jobs="$(nproc 2>/dev/null || echo 2)"
    # ccache keys on paths relative to the tree, so a fresh clone (as CI makes)
    # reuses the objects of an earlier build of the same sources.
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$QV_ROOT}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
    # The plain and the sanitized build together need more than ccache's
    # default 5 GB, or the second evicts the first.
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-16G}"
    cmake -S "$QV_ROOT" -B "$dir" -G Ninja "$@" || return 1
    cmake --build "$dir" -j "$jobs" ${target[@]+"${target[@]}"} || return 1
}
