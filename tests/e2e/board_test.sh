#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The board as a user works it:
# 1. mouse mode with clipboard output: click か, pick か in the candidate window,
#    click ♪: the clipboard holds the spoken text and the day's word log the line;
# 2. XY scan with the mouse buttons as switches: press when column 0 lights, then
#    when row 1 (s1, the greeting) lights: the greeting reaches the clipboard.
APPSRC=$1
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"

HIGHLIGHT=100,100,250
NORMAL=255,255,255

start_board() {
  "$APP/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
  V=$!
  E2E_PIDS+=($V)
  e2e_wait_for e2e_window Vekora || e2e_fail "the board did not appear"
}
stop_board() {
  kill "$V"
  wait "$V" 2>/dev/null || true
}

# --- 1. Mouse mode, clipboard output (mode 6, output 1, mouse buttons as switches).
e2e_settings OperationMode=6 UseJoystickSwitch=false VoiceOutput=1
start_board
e2e_wait_for e2e_is_pixel 320 470 $NORMAL || e2e_fail "the board was not drawn"
e2e_click_at 320 470                       # か: column 2, row 1
e2e_wait_for e2e_window 変換 || e2e_fail "the candidate window did not open"
e2e_click_in_window 変換 30 8              # its first row: か
e2e_wait_for sh -c '! xdotool search --onlyvisible --name "^変換\$" >/dev/null' ||
  e2e_fail "the candidate window stayed open"
e2e_click_at 60 260                        # ♪
e2e_wait_for test "$(xclip -o -selection clipboard 2>/dev/null)" = "　か　" ||
  e2e_fail "clipboard holds '$(xclip -o -selection clipboard 2>/dev/null)'"
log=$APP/sys/WordLog_$(date +%Y_%m_%d).txt
[[ -f $log ]] || e2e_fail "no word log for today"
[[ $(iconv -f CP932 -t UTF-8 "$log") == "か　"$'\r' ]] || e2e_fail "word log holds '$(od -c "$log")'"
stop_board

# --- 2. XY scan (mode 5), clipboard output, mouse buttons as switches, 3 s steps.
e2e_settings OperationMode=5 ScanInterval=3000 UseJoystickSwitch=false VoiceOutput=1
echo -n "" | xclip -selection clipboard -i
start_board
DIMMED=170,170,200
# Column 0 lights first, for 3 s: take it. The other columns dim.
e2e_wait_for e2e_is_pixel 6 345 $HIGHLIGHT || e2e_fail "column 0 never lit"
e2e_click_at 700 700
e2e_wait_for e2e_is_pixel 700 700 $DIMMED || e2e_fail "the column was not taken"
# The row scan lights row 0 (♪), then row 1 (s1, the greeting): take it.
e2e_is_pixel 6 210 $HIGHLIGHT || e2e_fail "the row scan did not start on row 0"
e2e_wait_for e2e_is_pixel 6 345 $HIGHLIGHT || e2e_fail "row 1 never lit"
e2e_click_at 700 700
e2e_wait_for sh -c 'xclip -o -selection clipboard 2>/dev/null | grep -qE "おはよう|こんにちわ|こんばんわ"' ||
  e2e_fail "no greeting on the clipboard: '$(xclip -o -selection clipboard 2>/dev/null)'"
stop_board
echo "PASS board"
