#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every window the board opens shows above the full-screen board and takes the
# clicks meant for it, under the window manager named by the second argument
# (none, openbox, xfwm4, metacity, kwin_x11), as on the desktops people use:
# 1. mouse mode: the candidate window of か, on top and clicked; ♪ speaks it;
# 2. mouse mode with the code lock: the keypad, on top and typed into;
# 3. one-switch XY scan: the candidate window opened by the scan (the quick menu
#    asks through the same window);
# 4. two-switch mode: the remote-control window, on top and clicked;
# 5. "KeyBord" output: the candidate window beside the board, on top and clicked.
# A window is on top where the pointer's window at a point inside it is it (or the
# window manager's frame around it), and the screen's pixel there is one it drew.
APPSRC=$1
WM=$2
TARGET=$3
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"

start_wm() {
  case $WM in
    none) return 0 ;;
    openbox) openbox --sm-disable >"$E2E_TMP/wm.log" 2>&1 & ;;
    # xfwm4 reads its settings over D-Bus: a session bus of its own.
    xfwm4) dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$E2E_TMP/wm.log" 2>&1 & ;;
    metacity) metacity --sm-disable >"$E2E_TMP/wm.log" 2>&1 & ;;
    kwin_x11) KWIN_COMPOSE=N kwin_x11 >"$E2E_TMP/wm.log" 2>&1 & ;;
    *) e2e_fail "unknown window manager $WM" ;;
  esac
  E2E_PIDS+=($!)
  e2e_wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || e2e_fail "$WM did not start"
}

start_wm

start_board() {
  "$APP/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
  V=$!
  E2E_PIDS+=($V)
  e2e_wait_for e2e_window Vekora || e2e_fail "$1: the board did not appear; $(e2e_state "$V")"
  # Full screen: the window manager has placed it over the whole screen.
  e2e_wait_for board_full_screen || e2e_fail "$1: the board is not full screen"
}
stop_board() {
  kill "$V"
  wait "$V" 2>/dev/null || true
}
board_full_screen() {
  local id
  id=$(e2e_window Vekora)
  eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/local b_/')"
  ((b_X == 0 && b_Y == 0 && b_WIDTH == 1280 && b_HEIGHT == 1024))
}

# geometry NAME: sets GX, GY, GW, GH from the visible window named NAME.
geometry() {
  local id
  id=$(e2e_window "$1")
  [[ -n $id ]] || return 1
  eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/local g_/')"
  GX=$g_X GY=$g_Y GW=$g_WIDTH GH=$g_HEIGHT
}

# on_top NAME DX DY COLOUR: the window named NAME is the top window at DX, DY
# pixels from its top-left corner (from its bottom-right corner where negative),
# and the screen shows COLOUR there.
on_top() {
  geometry "$1" || return 1
  local x=$(($2 < 0 ? GX + GW + $2 : GX + $2)) y=$(($3 < 0 ? GY + GH + $3 : GY + $3))
  e2e_top_window_at "$1" "$x" "$y" && e2e_is_pixel "$x" "$y" "$4"
}

expect_on_top() {
  local label=$1
  shift
  e2e_wait_for on_top "$@" ||
    e2e_fail "$label: window $1 is not on top under $WM (at its place the pointer's window is $(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p') and the screen shows $(e2e_pixel "$((GX + $2))" "$((GY + $3))"); stacking: $(xprop -root _NET_CLIENT_LIST_STACKING 2>&1)"
}

closed() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
clipboard_is() { [[ $(xclip -o -selection clipboard 2>/dev/null) == "$1" ]]; }

NORMAL=255,255,255
# The candidate window's frame between its rows.
CANDIDATE_FRAME=0,0,250

# --- 1. Mouse mode: the candidate window of か, clicked.
e2e_settings OperationMode=6 UseJoystickSwitch=false VoiceOutput=1
start_board "mouse mode"
e2e_wait_for e2e_is_pixel 320 470 $NORMAL || e2e_fail "the board was not drawn"
e2e_click_at 320 470 # か
e2e_wait_for e2e_window 変換 || e2e_fail "mouse mode: the candidate window did not open"
expect_on_top "mouse mode" 変換 3 -3 "$CANDIDATE_FRAME"
e2e_click_in_window 変換 30 8 # its first row: か
e2e_wait_for closed 変換 || e2e_fail "mouse mode: the click did not reach the candidate window"
e2e_click_at 60 260 # ♪
e2e_wait_for clipboard_is "　か　" || e2e_fail "mouse mode: the clipboard holds '$(xclip -o -selection clipboard 2>/dev/null)'"
stop_board

# --- 2. Mouse mode with the code lock: the keypad stands over the board's centre.
printf 'SettingsLock=2\nSettingsLockCode=1234\n' >"$APP/sys/vekora.ini"
start_board "keypad"
e2e_wait_for e2e_is_pixel 320 470 $NORMAL || e2e_fail "keypad: the board was not drawn"
e2e_click_at 15 8 # the settings button
# The face of the keypad's 5, at the centre of the screen.
e2e_wait_for e2e_is_pixel 640 512 243,243,243 || e2e_fail "keypad: the keypad does not show at the board's centre: $(e2e_pixel 640 512)"
for d in "-92 -89" "-7 -89" "85 -89" "-92 -10"; do # 1 2 3 4
  read -r dx dy <<<"$d"
  e2e_click_at $((640 + dx)) $((512 + dy))
done
e2e_wait_for e2e_window 設定画面 || e2e_fail "keypad: the code typed on the keypad did not open the settings"
stop_board
rm -f "$APP/sys/vekora.ini"

# --- 3. One-switch XY scan (mode 5), the mouse buttons as switches: column 2, row 1 is か.
HIGHLIGHT=100,100,250
e2e_settings OperationMode=5 ScanInterval=1500 UseJoystickSwitch=false VoiceOutput=1
start_board "XY scan"
e2e_wait_for e2e_is_pixel 262 345 $HIGHLIGHT || e2e_fail "XY scan: column 2 never lit"
e2e_click_at 700 900
# The row scan starts on row 0 (the column's top panel lit, か's not), then lights row 1.
e2e_wait_for e2e_is_pixel 262 210 $HIGHLIGHT || e2e_fail "XY scan: the row scan did not start"
e2e_wait_for e2e_is_pixel 262 345 $HIGHLIGHT || e2e_fail "XY scan: row 1 never lit"
e2e_click_at 700 900
e2e_wait_for e2e_window 変換 || e2e_fail "XY scan: the candidate window did not open"
expect_on_top "XY scan" 変換 3 -3 "$CANDIDATE_FRAME"
stop_board

# --- 4. Two-switch mode (2): the remote-control window; the right button steps its highlight.
e2e_settings OperationMode=2 UseJoystickSwitch=false VoiceOutput=1
start_board "remote"
e2e_wait_for e2e_window リモコン || e2e_fail "remote: the remote-control window did not open"
expect_on_top "remote" リモコン 10 10 255,90,90 # its first button, lit
geometry リモコン
e2e_click_at $((GX + GW - 10)) $((GY + 10)) 3
expect_on_top "remote" リモコン -10 10 255,90,90 # the click stepped the highlight to its second button
stop_board

# --- 5. "KeyBord" output: the board stands beside the program typed into; the candidate
# window opens over the board and its click types か into that program. (Without a
# window manager there is no active window for the board to follow.)
if [[ $WM == none ]]; then
  echo "PASS window managers ($WM)"
  exit 0
fi
setxkbmap -model jp106 -layout jp || e2e_fail "setxkbmap"
"$TARGET" >"$E2E_TMP/target.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for grep -q '^ready' "$E2E_TMP/target.log" || e2e_fail "keyboard: the target program did not start"
e2e_settings OperationMode=6 UseJoystickSwitch=false VoiceOutput=4
VEKORA_STARTUP_TRACE=1 "$APP/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
V=$!
E2E_PIDS+=($V)
e2e_wait_for e2e_window Vekora || e2e_fail "keyboard: the board did not appear"
# The load (with the input-method probes) is over, the focus is back on the target,
# and the board has moved below it, to the screen's bottom edge
e2e_wait_for grep -q 'voice files listed' "$E2E_TMP/vekora.log" || e2e_fail "keyboard: the board's load did not end"
target_id=$(sed -n 's/^ready //p' "$E2E_TMP/target.log")
focus_on_target() { [[ $(xdotool getwindowfocus) == "$target_id" ]]; }
e2e_wait_for focus_on_target || e2e_fail "keyboard: the focus did not come back to the target"
at_bottom() { geometry Vekora && ((GY + GH == 1024)); }
e2e_wait_for at_bottom || e2e_fail "keyboard: the board did not move below the target"
e2e_click_at $((GX + 128)) $((GY + 183)) # か
on_screen() { geometry 変換 && ((GX >= 0 && GY >= 0)); }
e2e_wait_for on_screen || e2e_fail "keyboard: the candidate window did not open"
expect_on_top "keyboard" 変換 3 -3 "$CANDIDATE_FRAME"
e2e_click_in_window 変換 20 10
e2e_wait_for grep -q '^press 28 ' "$E2E_TMP/target.log" ||
  e2e_fail "keyboard: the click on the candidate window did not type か: $(tr '\n' ' ' <"$E2E_TMP/target.log")"
stop_board

echo "PASS window managers ($WM)"
