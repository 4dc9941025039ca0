#!/bin/bash
# Screenshot of one of the editor's item dialogs (tools/q7dialogs item_dialogs.cpp) from a real X
# server: starts Xvfb, shows the dialog on the desktop backend and crops it from the server's screen:
# the Connect and pin dialogs alone, the pop-ups with the diagram they lie on.
# Usage: item_dialog_shot.sh Q7ITEMDIALOGS connect|pins|comment|jump|condition OUT.png
#        (exit 77: skipped, no X tools)
set -u
APP=$1
WHICH=$2
OUT=$3
case "$WHICH" in
  connect) TITLE='TON <--> Alarm' ;;
  pins) TITLE='^TON$' ;;
  comment|jump|condition) TITLE='^q7itemdialogs$' ;;
  *) echo "usage: item_dialog_shot.sh Q7ITEMDIALOGS connect|pins|comment|jump|condition OUT.png" >&2; exit 2 ;;
esac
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
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$WORK/display.txt" ] && break; sleep 0.1; done
[ -s "$WORK/display.txt" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$WORK/display.txt")
export Q7W_BACKEND=sdl Q7W_RUNTIME_DIR="$WORK/run" Q7W_WINDIR="$WORK/windows"
"$APP" "$WHICH" >"$WORK/app.log" 2>&1 &
APP_PID=$!
WID=
for _ in $(seq 100); do
  WID=$(xdotool search --onlyvisible --name "$TITLE" 2>/dev/null | head -1)
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || { echo "FAIL: no dialog"; cat "$WORK/app.log"; exit 1; }
sleep 0.8
# The window first found may have been one the desktop replaced while the dialog was shown.
WID=$(xdotool search --onlyvisible --name "$TITLE" 2>/dev/null | tail -1)
eval "$(xdotool getwindowgeometry --shell "$WID")"
xwd -root -silent >"$WORK/shot.xwd" || { echo "FAIL: no screenshot"; exit 1; }
convert "$WORK/shot.xwd" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$OUT"
echo "wrote $OUT (${WIDTH}x${HEIGHT})"
