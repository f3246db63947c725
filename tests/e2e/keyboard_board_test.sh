#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "KeyBord" output with mouse operation, as a user meets it: with a Japanese
# keyboard map, clicking か on the board and か in the candidate window types the
# JIS key of か (keycode 28, the T key) into the program in front, which keeps
# the focus throughout. Arguments: APPDIR and the target program of the tests.
APPSRC=$1
TARGET=$2
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"
setxkbmap -model jp106 -layout jp || e2e_fail "setxkbmap"
# A window manager, as on a desktop: it gives the focus to the program in front.
openbox --sm-disable >/dev/null 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || e2e_fail "openbox did not start"

"$TARGET" >"$E2E_TMP/target.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for grep -q '^ready' "$E2E_TMP/target.log" || e2e_fail "the target program did not start"
e2e_wait_for grep -q 'focus-in' "$E2E_TMP/target.log" || e2e_fail "the target did not get the focus"

# Mouse operation, mouse buttons as switches, KeyBord output.
e2e_settings OperationMode=6 UseJoystickSwitch=false VoiceOutput=4
VEKORA_STARTUP_TRACE=1 "$APP/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
V=$!
E2E_PIDS+=($V)
e2e_wait_for e2e_window Vekora || e2e_fail "the board did not appear"
# The input-method probes of the keyboard modes run at load and move the focus
# to the hidden text box and back. Wait until the load is over and the X server
# has given the focus back to the target; then mark the target's log (a property
# set on its window prints "sync" once every earlier event is printed) and check
# that the last focus change it saw was the focus coming back.
e2e_wait_for grep -q 'voice files listed' "$E2E_TMP/vekora.log" || e2e_fail "the board's load did not end"
target_id=$(sed -n 's/^ready //p' "$E2E_TMP/target.log")
focus_on_target() { [[ $(xdotool getwindowfocus) == "$target_id" ]]; }
sync_count() { grep -c '^sync$' "$E2E_TMP/target.log" || true; }
synced_after() { (($(sync_count) > $1)); }
e2e_wait_for focus_on_target || e2e_fail "the focus did not come back to the target"
syncs=$(sync_count)
xprop -id "$target_id" -f VEKORA_TEST_SYNC 32c -set VEKORA_TEST_SYNC 1
e2e_wait_for synced_after "$syncs" || e2e_fail "the target did not answer"
[[ $(grep -E '^focus-(in|out)$' "$E2E_TMP/target.log" | tail -n1) == focus-in ]] || e2e_fail "the target does not have the focus"
lines_before=$(wc -l <"$E2E_TMP/target.log")

# Window NAME is mapped and some part of it lies on the screen.
in_view() {
  local id
  id=$(e2e_window "$1")
  [[ -n $id ]] || return 1
  eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/local v_/')"
  eval "$(xdotool getdisplaygeometry --shell | sed 's/^/local s_/')"
  ((v_X < s_WIDTH && v_Y < s_HEIGHT && v_X + v_WIDTH > 0 && v_Y + v_HEIGHT > 0))
}
# The candidate and remote windows are parked between uses: nothing of them may
# show, though a window manager pulls a window that lies off the screen partly back.
for w in 変換 リモコン; do
  in_view "$w" && e2e_fail "the parked window $w shows on the screen"
done

# か is column 2, row 1 of the board in its normal-size window.
id=$(e2e_window Vekora)
eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/local_/')"
e2e_click_at $((local_X + 128)) $((local_Y + 183))
# In the keyboard modes the candidate window stays shown, parked off the screen
# between choices: wait until it has come onto the screen.
on_screen() {
  local id
  id=$(e2e_window 変換)
  [[ -n $id ]] || return 1
  eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/local c_/')"
  ((c_X >= 0 && c_Y >= 0))
}
e2e_wait_for on_screen || e2e_fail "the candidate window did not open"
# It is raised above the board as it comes back: click once it is the top window there.
eval "$(xdotool getwindowgeometry --shell "$(e2e_window 変換)" | sed 's/^/cand_/')"
cand_x=$((cand_X + cand_WIDTH * 20 / 100))
cand_y=$((cand_Y + cand_HEIGHT * 10 / 100))
e2e_wait_for e2e_top_window_at 変換 "$cand_x" "$cand_y" || e2e_fail "the candidate window did not come to the top"
e2e_click_at "$cand_x" "$cand_y"
e2e_wait_for sh -c "tail -n +$((lines_before + 1)) '$E2E_TMP/target.log' | grep -q '^press 28 '" ||
  e2e_fail "the target did not receive the key of か: $(tail -n +$((lines_before + 1)) "$E2E_TMP/target.log" | tr '\n' ' ')"
tail -n +$((lines_before + 1)) "$E2E_TMP/target.log" | grep -q 'focus-out' && e2e_fail "the target lost the focus"
grep -q '^release 28 ' "$E2E_TMP/target.log" || e2e_fail "the key was not released"
# Chosen, the candidate window is parked again, out of view.
out_of_view() { ! in_view "$1"; }
e2e_wait_for out_of_view 変換 || e2e_fail "the candidate window stayed on the screen after the choice"
echo "PASS keyboard board"
