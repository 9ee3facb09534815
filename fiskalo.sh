#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./fiskalo.sh run    install what is missing, build, start the program
#   ./fiskalo.sh test   install what is missing, build, run every test
#   ./fiskalo.sh deb    install what is missing, build, make BUILD_DIR/package/fiskalo_*.deb
# FISKALO_SANITIZE=1 builds with the address and undefined-behaviour sanitizers, FISKALO_WERROR=1
# treats warnings as errors, FISKALO_BUILD_DIR names the build folder (default: build).
# Extra arguments after "run" are passed to the program.
set -euo pipefail
cd "$(dirname "$0")"

# clang and its sanitizer runtime build the fuzz targets; llvm-14 brings the symbolizer their
# reports name source lines with.
# The Debian package is built with dpkg-dev (dpkg-shlibdeps) and checked with lintian,
# desktop-file-utils, appstream and man-db; librsvg2-bin renders its icons. xdg-utils,
# shared-mime-info, libfile-mimeinfo-perl and libglib2.0-bin answer what type a set file is. The
# printing test runs its own CUPS server with a PDF queue (cups, cups-client, cups-bsd,
# printer-driver-cups-pdf). qt6-translations-l10n gives the standard dialogs their Polish.
# libfontconfig-dev: the program's start reads the font configuration on a thread of its own.
packages=(cmake g++ make pkg-config python3 qt6-base-dev qt6-qpa-plugins libgl-dev libarchive-dev fonts-liberation poppler-utils
    clang libclang-rt-14-dev llvm-14 xvfb
    dpkg-dev lintian desktop-file-utils appstream man-db librsvg2-bin file
    xdg-utils shared-mime-info libfile-mimeinfo-perl libglib2.0-bin
    cups cups-client cups-bsd printer-driver-cups-pdf
    qt6-translations-l10n libfontconfig-dev)
build_dir=${FISKALO_BUILD_DIR:-build}

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Missing packages. Please run:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
}

build() {
    local extra=()
    [ -n "${FISKALO_SANITIZE:-}" ] && extra+=(-DFISKALO_SANITIZE=ON)
    [ -n "${FISKALO_WERROR:-}" ] && extra+=(-DFISKALO_WERROR=ON)
    # The include check reads CMake's code model, asked for before the first configure.
    mkdir -p "$build_dir/.cmake/api/v1/query" && touch "$build_dir/.cmake/api/v1/query/codemodel-v2"
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
    cmake --build "$build_dir" -j "$jobs"
}

# FISKALO_JOBS keeps a build to a share of the machine when several run at once.
jobs=${FISKALO_JOBS:-$(nproc)}

cmd=${1:-run}
shift || true
case "$cmd" in
    run)
        install_missing
        build
        if [ -x "$build_dir/bin/zeznik" ]; then
            exec "$build_dir/bin/zeznik" "$@"
        else
            exec "$build_dir/bin/zeznik-cli" --help
        fi
        ;;
    test)
        install_missing
        build
        cd "$build_dir"
        ctest --output-on-failure -j "$jobs" "$@"
        ;;
    deb)
        install_missing
        build
        cmake --build "$build_dir" --target deb
        ;;
    *)
        echo "usage: $0 run|test|deb" >&2
        exit 2
        ;;
esac
