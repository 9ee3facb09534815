#!/usr/bin/env bash
# The Debian package, checked as a user's machine would take it:
#   package_check.sh BUILD_DIR VERSION build       build build/package/fiskalo_VERSION_ARCH.deb
#   package_check.sh BUILD_DIR VERSION contents    the files and the dependencies found
#   package_check.sh BUILD_DIR VERSION lintian     no lintian error (warnings are printed)
#   package_check.sh BUILD_DIR VERSION validate    desktop-file-validate, appstreamcli validate
#   package_check.sh BUILD_DIR VERSION installed   dpkg -x into a throw-away root, run from it
#   package_check.sh BUILD_DIR VERSION mime        the set type after the MIME file is installed
#   package_check.sh BUILD_DIR VERSION completion  the installed bash completion
set -euo pipefail
build_dir=$1
version=$2
mode=$3
arch=$(dpkg --print-architecture)
deb="$build_dir/package/fiskalo_${version}_${arch}.deb"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

need_deb() { [ -f "$deb" ] || fail "$deb is missing (the package_build test makes it)"; }

extract() {
    need_deb
    root="$work/root"
    dpkg -x "$deb" "$root"
}

case $mode in
build)
    rm -f "$build_dir"/package/fiskalo_*.deb
    cmake --build "$build_dir" --target deb
    [ -f "$deb" ] || fail "no $deb after the build"
    ls "$build_dir"/package/*.deb
    ;;
contents)
    need_deb
    listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
    for path in /usr/bin/zeznik /usr/bin/zeznik-cli /usr/bin/odnowik \
        /usr/lib/fiskalo/zeznik /usr/lib/fiskalo/zeznik-cli /usr/lib/fiskalo/odnowik \
        /usr/lib/fiskalo/libofertix.so /usr/lib/fiskalo/wersja.ini \
        /usr/lib/fiskalo/definitions/PIT37a.txt /usr/lib/fiskalo/definitions/PITZb.txt \
        /usr/lib/fiskalo/help/Instrukcja.html \
        /usr/share/applications/fiskalo-zeznik.desktop \
        /usr/share/metainfo/pl.fiskalo.zeznik.metainfo.xml \
        /usr/share/mime/packages/fiskalo.xml \
        /usr/share/icons/hicolor/scalable/apps/fiskalo.svg \
        /usr/share/icons/hicolor/16x16/apps/fiskalo.png \
        /usr/share/icons/hicolor/48x48/apps/fiskalo.png \
        /usr/share/icons/hicolor/256x256/apps/fiskalo.png \
        /usr/share/man/man1/zeznik.1.gz /usr/share/man/man1/zeznik-cli.1.gz \
        /usr/share/man/man1/odnowik.1.gz \
        /usr/share/bash-completion/completions/zeznik-cli \
        /usr/share/doc/fiskalo/copyright /usr/share/doc/fiskalo/changelog.gz; do
        grep -qx -- "$path" <<<"$listing" || fail "$path is not in the package"
    done
    # Nothing outside /usr.
    outside=$(grep -v '^/usr' <<<"$listing" | grep -v '^/$' || true)
    [ -z "$outside" ] || fail "files outside /usr: $outside"
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # Found from the binaries, not written by hand.
    for library in libqt6widgets6 libqt6printsupport6 libqt6network6 libarchive13 libc6; do
        grep -q "$library" <<<"$depends" || fail "Depends lacks $library"
    done
    # Named by hand: without Qt's Polish texts the file and print dialogs would speak English.
    grep -q "qt6-translations-l10n" <<<"$depends" || fail "Depends lacks qt6-translations-l10n"
    # The PNG sizes really are those sizes.
    extract
    for size in 16 32 48 128 256; do
        file "$root/usr/share/icons/hicolor/${size}x${size}/apps/fiskalo.png" |
            grep -q "PNG image data, $size x $size" || fail "the ${size}x${size} icon is not $size x $size"
    done
    ;;
lintian)
    need_deb
    out="$work/lintian.txt"
    # --fail-on error: warnings are reported (and listed in the README), errors fail.
    status=0
    lintian --fail-on error --no-tag-display-limit "$deb" >"$out" 2>&1 || status=$?
    cat "$out"
    grep -q '^E: ' "$out" && fail "lintian reports errors"
    [ "$status" -eq 0 ] || fail "lintian exited $status"
    ;;
validate)
    extract
    desktop-file-validate "$root/usr/share/applications/fiskalo-zeznik.desktop"
    appstreamcli validate --no-net --explain "$root/usr/share/metainfo/pl.fiskalo.zeznik.metainfo.xml"
    grep -q '^Exec=/usr/bin/zeznik %f$' "$root/usr/share/applications/fiskalo-zeznik.desktop" ||
        fail "the menu entry does not start /usr/bin/zeznik with the file"
    grep -q '^MimeType=application/x-fiskalo-set;$' "$root/usr/share/applications/fiskalo-zeznik.desktop" ||
        fail "the menu entry does not take set files"
    for page in zeznik zeznik-cli odnowik; do
        # man warns on stderr about bad requests; the page must render without one.
        warnings=$(zcat "$root/usr/share/man/man1/$page.1.gz" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l - 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man page $page: $warnings"
    done
    grep -q '^\.SH EXIT STATUS' <<<"$(zcat "$root/usr/share/man/man1/zeznik-cli.1.gz")" ||
        fail "the zeznik-cli manual page has no exit status"
    ;;
installed)
    extract
    cli="$root/usr/bin/zeznik-cli"
    [ -L "$cli" ] || fail "/usr/bin/zeznik-cli is not a command link"
    grep -q "$version" <<<"$("$cli" --version)" || fail "zeznik-cli --version does not say $version"
    sets="$work/sets"
    [ "$("$cli" --dir "$sets" new PIT37 --method 1)" = 1.qz5 ] || fail "new PIT37 from the package"
    "$cli" --dir "$sets" set 1 PIT37a P9 Kowalska
    grep -q "^1	Kowalska" <<<"$("$cli" --dir "$sets" list)" || fail "list from the package: $("$cli" --dir "$sets" list)"
    # Without --dir an installed zeznik-cli works on the user's data folder, as zeznik does.
    cli_home="$work/cli-home"
    [ "$(env -u FISKALO_DIR -u XDG_DATA_HOME HOME="$cli_home" "$cli" new PIT28)" = 1.qz5 ] ||
        fail "new PIT28 without --dir"
    [ -f "$cli_home/.local/share/fiskalo/SAVE/1.qz5" ] || fail "the installed zeznik-cli did not use ~/.local/share/fiskalo"
    # The page definitions come from the package, not from the source tree it was built in.
    "$cli" --dir "$sets" pdf 1 -o "$work/1.pdf" || fail "pdf from the package"
    [ -s "$work/1.pdf" ] || fail "no PDF from the package"
    # The installed window program, offscreen, in a home of its own: it comes up (the order
    # form is its first window), makes its sets folder in the data folder, and keeps running.
    home="$work/home"
    mkdir -p "$home"
    env -u XDG_DATA_HOME -u FISKALO_DIR -u FISKALO_DEFINITIONS HOME="$home" QT_QPA_PLATFORM=offscreen \
        "$root/usr/bin/zeznik" >"$work/zeznik.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    for _ in $(seq 100); do
        [ -d "$home/.local/share/fiskalo/SAVE" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -d "$home/.local/share/fiskalo/SAVE" ] || { cat "$work/zeznik.log"; fail "the installed zeznik made no sets folder"; }
    sleep 1
    kill -0 "$pid" 2>/dev/null || { cat "$work/zeznik.log"; fail "the installed zeznik ended"; }
    echo "installed zeznik runs (pid $pid)"
    ;;
mime)
    extract
    data="$work/data"
    mkdir -p "$data/mime/packages" "$work/files"
    cp "$root/usr/share/mime/packages/fiskalo.xml" "$data/mime/packages/"
    printf '[MAIN]\r\nPIT=PIT37\r\nVER=05\r\n' >"$work/files/3.qz5"
    # The magic alone: a set saved under another name.
    printf '[MAIN]\r\nPIT=PIT28\r\n' >"$work/files/zestaw"
    printf 'just text\n' >"$work/files/notes"
    # As a desktop without a desktop environment asks (mimetype) and as GNOME asks (gio).
    query() {
        XDG_DATA_HOME="$data" XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP=$1 xdg-mime query filetype "$2"
    }
    for desktop in generic GNOME; do
        before=$(query $desktop "$work/files/3.qz5")
        [ "$before" != application/x-fiskalo-set ] || fail "the type is known before the MIME file is installed"
    done
    update-mime-database "$data/mime" 2>/dev/null
    for desktop in generic GNOME; do
        for file in 3.qz5 zestaw; do
            type=$(query $desktop "$work/files/$file")
            echo "$desktop: $file: $type"
            [ "$type" = application/x-fiskalo-set ] || fail "$desktop: $file is $type"
        done
        type=$(query $desktop "$work/files/notes")
        [ "$type" != application/x-fiskalo-set ] || fail "$desktop: a plain text file is taken for a set"
    done
    ;;
completion)
    extract
    export PATH="$root/usr/bin:$PATH"
    sets="$work/sets"
    zeznik-cli --dir "$sets" new PIT37 >/dev/null
    zeznik-cli --dir "$sets" new PIT36 >/dev/null
    zeznik-cli --dir "$sets" set 2 PITBa_1 P1 1 >/dev/null
    complete_words() {
        # The completions bash offers for the words given, the last being the one typed.
        bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _zeznik_cli; printf "%s\n" "${COMPREPLY[@]}"' \
            _ "$root/usr/share/bash-completion/completions/zeznik-cli" "$@"
    }
    # The offers are taken whole before they are searched: with pipefail, grep -q leaving the
    # pipe early could fail the writer and so the check, now and then.
    expect() {
        local want=$1; shift
        local offered
        offered=$(complete_words "$@")
        grep -qx -- "$want" <<<"$offered" || fail "completing '$*' does not offer $want: $(tr '\n' ' ' <<<"$offered")"
    }
    reject() {
        local unwanted=$1; shift
        local offered
        offered=$(complete_words "$@")
        ! grep -qx -- "$unwanted" <<<"$offered" || fail "completing '$*' offers $unwanted"
    }
    expect recalc zeznik-cli re
    reject list zeznik-cli re
    expect --version zeznik-cli --v
    expect PIT36L zeznik-cli new PIT36
    expect 2 zeznik-cli --dir "$sets" check ""
    expect PITBa_1 zeznik-cli --dir "$sets" check 2 PITB
    reject MAIN zeznik-cli --dir "$sets" check 2 ""
    expect PIT37c zeznik-cli --dir "$sets" transfers 1 PIT37
    expect PIT37,PITO zeznik-cli pdf 1 --forms PIT37,PITO
    expect --json zeznik-cli list --
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo "ok: $mode"
