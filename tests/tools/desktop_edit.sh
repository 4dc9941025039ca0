#!/bin/bash
# The editor on a real X server: starts Xvfb, runs `q7fbd --edit` on the desktop backend, sends real
# clicks, drags, keys and menu choices with xdotool, then checks the saved file's records, the pixels
# of a screenshot taken from the X server, the question before closing over unsaved changes, and the
# recovery copy written when the display goes away.
# Usage: desktop_edit.sh Q7FBD [SCREENSHOT.png]   (exit 77: skipped, no X tools)
set -u
Q7FBD=$1
KEEP_SHOT=${2:-}
for tool in Xvfb xdotool xwd xwininfo convert; do
  if ! command -v $tool >/dev/null; then
    echo "SKIP: $tool is not installed (apt-get install xvfb xdotool x11-apps x11-utils imagemagick)"
    exit 77
  fi
done

WORK=$(mktemp -d)
XVFB_PID=
EDIT_PID=
cleanup() {
  [ -n "$EDIT_PID" ] && kill "$EDIT_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$WORK/editor.log" ] && sed 's/^/  editor: /' "$WORK/editor.log"
  exit 1
}

# Without a display the editor refuses clearly instead of running headless.
if env -u DISPLAY -u WAYLAND_DISPLAY -u Q7W_BACKEND "$Q7FBD" --edit "$WORK/none.fbd" 2>"$WORK/nodisplay.txt"; then
  fail "--edit without a display succeeded"
fi
grep -q "needs a desktop display" "$WORK/nodisplay.txt" || fail "no clear message without a display: $(cat "$WORK/nodisplay.txt")"

exec 3>"$WORK/display.txt"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$WORK/display.txt" ] && break; sleep 0.1; done
[ -s "$WORK/display.txt" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=:$(head -1 "$WORK/display.txt")
export Q7W_BACKEND=sdl Q7W_RUNTIME_DIR="$WORK/run" Q7W_WINDIR="$WORK/windows"
FILE="$WORK/session.fbd"

start_editor() {
  "$Q7FBD" --edit "$FILE" >>"$WORK/editor.log" 2>&1 &
  EDIT_PID=$!
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name 'session\.fbd' >/dev/null 2>&1 && break
    kill -0 $EDIT_PID 2>/dev/null || fail "the editor ended at start"
    sleep 0.1
  done
  sleep 0.8
}
# The window at 0,0: a 20-pixel menu bar, a 26-pixel tool palette, then the diagram.
# Screen point of a diagram cell (16 pixels at zoom 100; the diagram starts 46 pixels down).
cell() { echo "$(($1 * 16 + ${3:-8})) $((46 + $2 * 16 + 8))"; }
tool() { xdotool mousemove $((2 + $1 * 60 + 29)) 33 click 1; sleep 0.2; }
# Opens a menu of the bar and clicks one of its items: menu X (File 19, Edit 56, View 95), item Y
# (items are 22 pixels high, separators 7, from 22 pixels down).
menu_pick() {
  xdotool mousemove "$1" 10 click 1
  sleep 0.4
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.4
}
click_cell() { xdotool mousemove $(cell "$1" "$2") click 1; sleep 0.3; }
typed() { xdotool type --delay 20 "$1"; xdotool key Return; sleep 0.3; }
dark_fraction() {  # W H X Y: share of dark pixels in that part of the screenshot
  convert "$WORK/shot.xwd" -crop "$1x$2+$3+$4" +repage -colorspace Gray -threshold 50% -negate -format "%[fx:mean]" info:
}
over() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

start_editor
tool 1                        # block
click_cell 20 6
tool 2                        # variable: its name is asked for
click_cell 6 7
typed Start1
tool 4                        # link: drag from the variable's output to the block's first input
xdotool mousemove $(cell 14 7 2) mousedown 1
for x in 15 16 17 18 19; do xdotool mousemove $(cell $x 7 4); sleep 0.05; done
xdotool mouseup 1
sleep 0.3
tool 2                        # a second variable, then both steps undone
click_cell 6 12
typed Extra
xdotool key ctrl+z
sleep 0.2
xdotool key ctrl+z
sleep 0.2
xdotool key ctrl+s
for _ in $(seq 30); do [ -s "$FILE" ] && break; sleep 0.1; done
[ -s "$FILE" ] || fail "Ctrl+S wrote no file"

grep -q '^@BOX:.*X=&' "$FILE" || fail "no block record: $(cat "$FILE")"
grep -q '^@VAR:.*X=Start1' "$FILE" || fail "no variable Start1: $(cat "$FILE")"
grep -q '^@ARC:' "$FILE" || fail "no link record: $(cat "$FILE")"
[ "$(grep -c '^@VAR:' "$FILE")" = 1 ] || fail "the undone variable was saved: $(cat "$FILE")"
grep -q 'Extra' "$FILE" && fail "the undone name was saved: $(cat "$FILE")"
xdotool search --name '^session\.fbd - q7fbd$' >/dev/null || fail "the title does not show the saved state"

# The picture on the X server: the block's frame, the variable's name, the link, and white elsewhere.
xwd -root -silent >"$WORK/shot.xwd" || fail "no screenshot"
read -r bx by <<<"$(cell 20 6 0)"
over "$(dark_fraction 64 48 $bx $((by - 8)))" 0.05 || fail "no block drawn at cell 20,6"
read -r vx vy <<<"$(cell 6 7 0)"
over "$(dark_fraction 128 16 $vx $((vy - 8)))" 0.05 || fail "no variable drawn at cell 6,7"
read -r lx ly <<<"$(cell 15 7 0)"
over "$(dark_fraction 64 3 $lx $((ly - 1)))" 0.3 || fail "no link drawn between them"
over 0.001 "$(dark_fraction 300 200 500 350)" || fail "the empty part of the diagram is not empty"
[ -n "$KEEP_SHOT" ] && convert "$WORK/shot.xwd" -crop 1040x720+0+0 +repage "$KEEP_SHOT"

# View > Grid, chosen with the mouse: the empty part of the diagram shows the grid's dots.
menu_pick 95 106
xwd -root -silent >"$WORK/shot.xwd" || fail "no screenshot"
over "$(dark_fraction 300 200 500 350)" 0.001 || fail "View > Grid showed no grid"
menu_pick 95 106

# Edit > Select all, then Edit > Delete, from the menu.
menu_pick 56 179
menu_pick 56 150
# Closing over unsaved changes asks first: Escape keeps the window, Enter saves and closes.
xdotool search --name '^session\.fbd \* - q7fbd$' >/dev/null || fail "the title shows no modified mark"
ask_and_press() {
  xdotool mousemove 500 600 key ctrl+q
  local box=
  for _ in $(seq 50); do
    box=$(xwininfo -root -tree | awk '$2 == "\"q7fbd\":" { print $1; exit }')
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no question before closing"
  sleep 0.3
  xdotool windowfocus "$box"
  xdotool key "$1"
  sleep 0.5
}
ask_and_press Escape
kill -0 $EDIT_PID 2>/dev/null || fail "the window closed although the question was cancelled"
grep -q '^@BOX:' "$FILE" || fail "cancelling the question changed the file"
ask_and_press Return
for _ in $(seq 30); do kill -0 $EDIT_PID 2>/dev/null || break; sleep 0.1; done
kill -0 $EDIT_PID 2>/dev/null && fail "the window did not close after saving"
wait $EDIT_PID || fail "the editor ended with an error"
EDIT_PID=
grep -q '^@BOX:' "$FILE" && fail "the answer 'Yes' did not save: $(cat "$FILE")"

# The display goes away with unsaved changes: a recovery copy, a message, a clean end.
start_editor
tool 1
click_cell 10 10
xdotool search --name '^session\.fbd \* - q7fbd$' >/dev/null || fail "placing a block in the reopened file did nothing"
kill $XVFB_PID
XVFB_PID=
for _ in $(seq 50); do kill -0 $EDIT_PID 2>/dev/null || break; sleep 0.1; done
kill -0 $EDIT_PID 2>/dev/null && fail "the editor kept running without its display"
EDIT_PID=
grep -q "display went away" "$WORK/editor.log" || fail "no message when the display went away"
grep -q '^@BOX:' "$FILE.recovered" 2>/dev/null || fail "the unsaved block was not kept in $FILE.recovered"
echo "PASS"
