#!/usr/bin/env bash
# Reads the window the way a screen reader does: starts zelk under a real X
# server (Xvfb) on a session bus with the AT-SPI registry, then an AT-SPI
# client (pyatspi) prints the names of the card list and the status-bar
# fields, sends keys with xdotool, and prints every change of name that the
# program announces, with what the field reads afterwards.
#
#   scripts/atspi-check.sh [BUILD]     (default build/)
#
# Needs xvfb, xdotool, dbus-x11, at-spi2-core and python3-pyatspi
# (apt install xvfb xdotool dbus-x11 at-spi2-core python3-pyatspi).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

for tool in Xvfb xdotool dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "atspi-check: $tool is missing" >&2; exit 2; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null \
    || { echo "atspi-check: python3-pyatspi is missing" >&2; exit 2; }
[ -x "$build/zelk" ] || { echo "atspi-check: no $build/zelk; build it first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zelk-atspi.XXXXXX")
display=:$((90 + RANDOM % 100))
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

printf 'Ann Lee\nMain Street\x7fBob Lang\x7fCarla Anders\x7f' >"$work/deck.zlk"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

cat >"$work/client.py" <<'EOF'
import subprocess, sys
import pyatspi
from gi.repository import GLib

zelk = subprocess.Popen(sys.argv[1:])

def find_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "zelk":
            return app
    return None

def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)

def show():
    for node in walk(find_app()):
        role = node.getRoleName()
        if role == "label" and node.parent.getRoleName() == "status bar" or role == "list":
            print("   %-6s reads %r" % (role, node.name), flush=True)

def on_name(event):
    if event.source.getRoleName() == "label":
        # Qt sends no value with the event: the client reads the name anew,
        # so a field renamed twice in one step reads its last name twice.
        print("   event %s, the field reads %r" % (event.type, event.source.name), flush=True)

steps = [
    ("start", None),
    ("Page Down in the search box", "Next"),
    ("Ctrl+N, typing 'Dan', Page Down", ["ctrl+n", "type:Dan", "Next"]),
    ("'zz' and Enter in the search box", ["ctrl+f", "type:zz", "Return"]),
    ("Ctrl+L", "ctrl+l"),
]

def keys(pressed):
    for key in pressed if isinstance(pressed, list) else [pressed]:
        if key.startswith("type:"):
            subprocess.run(["xdotool", "type", "--delay", "50", key[5:]], check=True)
        else:
            subprocess.run(["xdotool", "key", key], check=True)

# One step at a time: the keys, a pause for the program and its events, then
# what the fields read.
def run_step():
    if not steps:
        pyatspi.Registry.stop()
        return False
    title, pressed = steps.pop(0)
    print("--", title, flush=True)
    if pressed:
        keys(pressed)
    GLib.timeout_add(1500, show_step)
    return False

def show_step():
    show()
    GLib.timeout_add(200, run_step)
    return False

def wait_for_window():
    if find_app() is None:
        return True
    # Without a window manager the window is given the keyboard focus
    # directly, which makes it Qt's active window: shortcuts need one.
    window = subprocess.run(["xdotool", "search", "--sync", "--name", "deck.zlk"],
                            capture_output=True, text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    GLib.timeout_add(1000, run_step)
    return False

pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
GLib.timeout_add(200, wait_for_window)
GLib.timeout_add(60000, lambda: pyatspi.Registry.stop())
pyatspi.Registry.start()
zelk.terminate()
EOF

dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    sleep 1
    XDG_CONFIG_HOME="$1/config" XDG_STATE_HOME="$1/state" XDG_DATA_HOME="$1/data" \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb \
        /usr/bin/python3 "$1/client.py" "$2/zelk" "$1/deck.zlk"
' check "$work" "$build"
