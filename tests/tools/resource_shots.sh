#!/bin/bash
# Screenshots of the resource library's dialogs and of the editor's tooltip from a real X server:
# builds the example project's database, starts Xvfb, shows each on the desktop backend and crops it
# from the server's screen into OUTDIR (dialog-selblock.png, dialog-varprops.png, dialog-newvar.png,
# tooltip.png).
# Usage: resource_shots.sh BINDIR OUTDIR   (exit 77: skipped, no X tools)
set -u
BIN=$1
OUT=$2
HERE=$(cd "$(dirname "$0")/../.." && pwd)
for tool in Xvfb xdotool xwd convert; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
WORK=$(mktemp -d)
XVFB_PID=
APP_PID=
cleanup() {
  [ -n "$APP_PID" ] && kill -KILL "$APP_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$WORK/app.log" ] && sed 's/^/  app: /' "$WORK/app.log"
  exit 1
}
"$BIN/q7project" "$HERE/examples/project/project.txt" "$WORK/project" >"$WORK/project.log" 2>&1 ||
  fail "the example project: $(cat "$WORK/project.log")"
cp "$HERE"/examples/project/*.fbd "$WORK/project/"

exec 3>"$WORK/display.txt"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$WORK/display.txt" ] && break; sleep 0.1; done
[ -s "$WORK/display.txt" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$WORK/display.txt")
export Q7W_BACKEND=sdl Q7W_RUNTIME_DIR="$WORK/run" Q7W_WINDIR="$WORK/windows"

# settle TITLE: waits until a visible window of that title is placed and sized (two looks agree; a
# window that goes away meanwhile is looked up again), then sets X Y WIDTH HEIGHT.
settle() {
  local before= now= wid=
  for _ in $(seq 40); do
    sleep 0.3
    wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
    now=
    [ -n "$wid" ] && now=$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)
    [ -n "$now" ] && [ "$now" = "$before" ] && break
    before=$now
  done
  [ -n "$now" ] || fail "no window '$1'"
  eval "$now"
}

# shot TITLE OUTFILE COMMAND...: runs the command, waits for its window, crops the window.
shot() {
  local title=$1 file=$2
  shift 2
  "$@" >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  local wid=
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window '$title'"
  settle "$title"
  xwd -root -silent >"$WORK/shot.xwd" || fail "no screenshot"
  convert "$WORK/shot.xwd" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$file"
  echo "wrote $file (${WIDTH}x${HEIGHT})"
  # SDL turns SIGTERM into a quit request that a modal dialog does not follow.
  kill -KILL "$APP_PID" 2>/dev/null
  wait "$APP_PID" 2>/dev/null
  APP_PID=
}

shot 'Select Block' "$OUT/dialog-selblock.png" "$BIN/q7dialogs" --res selblock --project "$WORK/project" --name TON
shot 'Variable Properties' "$OUT/dialog-varprops.png" "$BIN/q7dialogs" --res varprops --project "$WORK/project" \
  --vars Speed,Temperature,Start
shot 'New Variable' "$OUT/dialog-newvar.png" "$BIN/q7dialogs" --res newvar --project "$WORK/project" --name Pump

# The tooltip: the cursor rests on a variable of the program until the dwell time has passed.
"$BIN/q7fbd" --edit --project "$WORK/project" --program Main >"$WORK/app.log" 2>&1 &
APP_PID=$!
WID=
for _ in $(seq 100); do
  WID=$(xdotool search --onlyvisible --name 'Main\.fbd' 2>/dev/null | head -1)
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || fail "no editor window"
settle 'Main\.fbd'
sleep 0.5
CX=$((X + ${TIP_CELL_X:-5} * 16 + 8))
CY=$((Y + 52 + ${TIP_CELL_Y:-10} * 16 + 8))
xdotool mousemove $((CX + 5)) $((CY + 5)); sleep 0.3
xdotool mousemove $CX $CY; sleep 2
xwd -root -silent >"$WORK/shot.xwd" || fail "no screenshot"
convert "$WORK/shot.xwd" -crop "420x170+$((CX - 60))+$((CY - 40))" +repage "$OUT/tooltip.png"
echo "wrote $OUT/tooltip.png"
