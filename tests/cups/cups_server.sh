#!/usr/bin/env bash
# A CUPS server of the tests' own, with one PDF queue:
#   cups_server.sh start DIR   configuration, spool, logs and socket in DIR; prints nothing on
#                              success; DIR/skip holds the reason when no server can run here
#   cups_server.sh stop DIR    stops that server (and only it)
# The server never reads or writes /etc/cups and never talks to a system cupsd: cupsd gets its
# own cupsd.conf and cups-files.conf (-c, -s), listens only on DIR/cups.sock, and every client
# of the tests reaches it through CUPS_SERVER=DIR/cups.sock.
#
# The queue "FiskaloPDF" has the PPD of printer-driver-cups-pdf (A4 by default) with the
# printable area of an ordinary office printer, and a backend of this folder (pdf-backend.sh)
# that keeps each job in DIR/out/ as PDF; cups-pdf's own backend is not used because its
# configuration and output folders are fixed system paths (/etc/cups, the user's home).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=$1
dir=$2

skip() {
    mkdir -p "$dir"
    echo "$*" >"$dir/skip"
    echo "CUPS server not started: $*" >&2
    exit 0
}

case $mode in
start)
    rm -rf "$dir"
    mkdir -p "$dir"
    command -v cupsd >/dev/null || skip "cupsd not installed (Debian package cups)"
    command -v lpadmin >/dev/null || skip "lpadmin not installed (Debian package cups-client)"
    command -v gs >/dev/null || skip "gs not installed (Debian package ghostscript)"
    ppd_source=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
    [ -f "$ppd_source" ] || skip "$ppd_source missing (Debian package printer-driver-cups-pdf)"
    [ "$(id -u)" -eq 0 ] || skip "cupsd runs its filters and backends as the user lp and needs root to start them (run the test as root, as CI does)"
    # The backend runs as lp: it must reach its output folder.
    chmod 755 "$dir"
    mkdir -p "$dir/etc/ppd" "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log" \
        "$dir/serverbin/backend" "$dir/out"
    chmod 777 "$dir/out"
    chmod 1777 "$dir/tmp"
    # Everything of the system's CUPS programs, but backends only of this folder.
    for part in filter daemon cgi-bin notifier monitor driver; do
        ln -s /usr/lib/cups/$part "$dir/serverbin/$part"
    done
    install -m 755 "$here/pdf-backend.sh" "$dir/serverbin/backend/fiskalo-pdf"
    cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
MaxJobs 0
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ServerBin $dir/serverbin
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice No
Sandboxing Relaxed
User lp
Group lp
SystemGroup root
CONF
    cp "$dir/cupsd.conf" "$dir/etc/cupsd.conf"
    cp "$dir/cups-files.conf" "$dir/etc/cups-files.conf"
    # An office printer cannot print to the paper's edge: 1/4 inch at the sides, 1/2 inch at top
    # and bottom, on A4 (595 x 842 points).
    # It takes PDF as a driverless printer does: CUPS' pdftopdf filter hands the job on as PDF,
    # which keeps the text of the pages (PostScript through Ghostscript would turn the fonts
    # into pictures of glyphs).
    sed -e 's|^\*ImageableArea A4/A4: .*|*ImageableArea A4/A4: "18 36 577 806"|' \
        -e 's|^\*LanguageLevel:.*|&\n*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 -"|' \
        -e 's|^\*ModelName: .*|*ModelName: "Fiskalo test PDF printer"|' \
        -e 's|^\*NickName: .*|*NickName: "Fiskalo test PDF printer"|' \
        "$ppd_source" >"$dir/FiskaloPDF.ppd"
    cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$dir/cupsd.pid.own"
    export CUPS_SERVER="$dir/cups.sock"
    for _ in $(seq 100); do
        [ -S "$dir/cups.sock" ] && lpstat -r 2>/dev/null | grep -q "is running" && break
        kill -0 "$(cat "$dir/cupsd.pid.own")" 2>/dev/null || break
        sleep 0.1
    done
    if ! lpstat -r 2>/dev/null | grep -q "is running"; then
        cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tail -20 >&2 || true
        kill "$(cat "$dir/cupsd.pid.own")" 2>/dev/null || true
        skip "cupsd did not come up on $dir/cups.sock (see $dir/log)"
    fi
    lpadmin -p FiskaloPDF -E -v "fiskalo-pdf:$dir/out" -P "$dir/FiskaloPDF.ppd" \
        -D "Fiskalo PDF" -o PageSize=A4
    lpadmin -d FiskaloPDF
    lpstat -p FiskaloPDF >/dev/null
    echo "CUPS server on $dir/cups.sock, queue FiskaloPDF -> $dir/out"
    ;;
stop)
    if [ -f "$dir/cupsd.pid.own" ]; then
        pid=$(cat "$dir/cupsd.pid.own")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    # The folder stays for a look at the jobs and logs, until the next start.
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
