#!/bin/bash
# Screenshot of the standard-controls dialog (tools/q7dialogs) from a real X server: starts Xvfb, shows
# the dialog on the desktop backend, drops the combo box list with a click when asked, and crops the dialog
# from the server's screen.
# Usage: dialog_shot.sh Q7DIALOGS OUT.png [dropped]   (exit 77: skipped, no X tools)
set -u
Q7DIALOGS=$1
OUT=$2
DROPPED=${3:-}
for tool in Xvfb xdotool xwd convert; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
WORK=$(mktemp -d)
XVFB_PID=
APP_PID=
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
exec 3>"$WORK/display.txt"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$WORK/display.txt" ] && break; sleep 0.1; done
[ -s "$WORK/display.txt" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$WORK/display.txt")
export Q7W_BACKEND=sdl Q7W_RUNTIME_DIR="$WORK/run" Q7W_WINDIR="$WORK/windows"
"$Q7DIALOGS" --seconds 20 >"$WORK/app.log" 2>&1 &
APP_PID=$!
WID=
for _ in $(seq 100); do
  WID=$(xdotool search --onlyvisible --name 'Variable properties' 2>/dev/null | head -1)
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || { echo "FAIL: no dialog"; cat "$WORK/app.log"; exit 1; }
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$WID")"
if [ -n "$DROPPED" ]; then
  # A click on the type combo box drops its list.
  xdotool mousemove $((X + 128)) $((Y + 46)) click 1; sleep 0.5
fi
xwd -root -silent >"$WORK/shot.xwd" || { echo "FAIL: no screenshot"; exit 1; }
convert "$WORK/shot.xwd" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$OUT"
echo "wrote $OUT (${WIDTH}x${HEIGHT})"
