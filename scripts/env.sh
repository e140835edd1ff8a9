# Shared settings of the project's scripts. Sourced, not run.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
ARCHS_ALL="x64 x32"
export WINEPREFIX="$BUILD/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no prompt for the .NET and HTML runtimes
# Where the kernel cannot run 32-bit programs, the 32-bit Wine runs under user-mode emulation (see scripts/setup);
# it needs the whole 32-bit address space reserved up front. Ignored everywhere else.
export QEMU_RESERVED_VA=0xffff0000
# The compiler cache: one folder for the user, outside every build tree, so that it outlives a cleaned build and
# serves both architectures (and every clone on the machine). Fixed here, before any program runs with the scratch
# home below; a folder the user chose (CCACHE_DIR, or cache_dir in ccache's configuration) is kept.
if [ -z "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null 2>&1; then
    CCACHE_DIR="$(ccache --get-config cache_dir 2>/dev/null || true)"
    if [ -n "$CCACHE_DIR" ]; then export CCACHE_DIR; else unset CCACHE_DIR; fi
fi
# Programs started by the scripts see a home of their own: the Documents folder (saves, crash dumps) and the sound
# configuration live there, never in the user's real home.
SCRATCH_HOME="$BUILD/home"

# The loader of each architecture. The "wine" wrapper goes through the 32-bit loader even for 64-bit programs, which
# is slow where 32-bit Wine runs emulated.
wine_for() {
    case "$1" in
        x64) [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64 || echo wine ;;
        x32) [ -x /usr/lib/wine/wine ] && echo /usr/lib/wine/wine || echo wine ;;
    esac
}

# Picks the architectures named on the command line (default: both).
select_archs() {
    ARCHS=""
    for a in "$@"; do
        case "$a" in
            x64|x32) ARCHS="$ARCHS $a" ;;
            *) echo "unknown architecture '$a' (x64 or x32)" >&2; exit 2 ;;
        esac
    done
    [ -n "$ARCHS" ] || ARCHS="$ARCHS_ALL"
}

# Starts a dummy-driver X server on a free display; sets DISPLAY and XORG_PID.
start_dummy_display() {
    local n
    for n in $(seq 90 140); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xorg ":$n" -noreset -nolisten tcp -config "$ROOT/scripts/xorg-dummy.conf" \
                -logfile "$BUILD/xorg-$n.log" >/dev/null 2>&1 &
            XORG_PID=$!
            local i
            for i in $(seq 1 50); do
                [ -e "/tmp/.X11-unix/X$n" ] && break
                sleep 0.1
            done
            if [ -e "/tmp/.X11-unix/X$n" ]; then
                export DISPLAY=":$n"
                return 0
            fi
            kill "$XORG_PID" 2>/dev/null
            XORG_PID=""
        fi
    done
    echo "warning: no dummy X display could be started; tests that need a window will fail" >&2
    return 1
}

stop_dummy_display() {
    if [ -n "${XORG_PID:-}" ]; then
        kill "$XORG_PID" 2>/dev/null
        wait "$XORG_PID" 2>/dev/null
        XORG_PID=""
    fi
}

# The build runs the data builder under Wine, without a display when there is none; a server it left behind keeps a
# desktop without one, and every window then fails. Programs that open windows start from a fresh server, once the
# display is up.
restart_wineserver() {
    with_scratch_home wineserver -k 2>/dev/null || true
    with_scratch_home wineserver -w 2>/dev/null || true
}

# Runs with the scratch home (wine, tests, benchmarks).
with_scratch_home() {
    HOME="$SCRATCH_HOME" "$@"
}
