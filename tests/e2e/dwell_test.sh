#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The board worked by resting the pointer alone (a head mouse or an eye tracker):
# only `xdotool mousemove`, never a button. Mouse mode, clipboard output.
# 1. A pointer sweeping across the board chooses nothing.
# 2. か and さ, each through the candidate window, then ♪: the sentence reaches
#    the clipboard. The progress bar fills on the panel before the choice, and
#    when the candidate window closes under the still pointer nothing is chosen
#    until the pointer moves.
# 3. Resting on a panel after its choice chooses it once.
# 4. Resting on the text line pauses dwelling; resting there again resumes it.
APPSRC=$1
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"

# A choice that was going to come has come by then.
NEVER=$((2 * 1500 + 1000))
FILL=100,100,250   # the selection colour of the standard colours
NOTICE=255,255,224

clipboard() { xclip -o -selection clipboard 2>/dev/null; }
set_clipboard() { echo -n "$1" | xclip -selection clipboard -i; }
no_window() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null; }
not_pixel() { ! e2e_is_pixel "$@"; }
# The bar along the bottom of か, the panel itself still white below it (once
# chosen, the whole panel takes the selection colour while it is processed).
bar_on_ka() { e2e_is_pixel 300 456 $FILL && e2e_is_pixel 300 470 255,255,255; }
greeting_copied() { clipboard | grep -qE "おはよう|こんにちわ|こんばんわ"; }
clipboard_is() { [[ $(clipboard) == "$1" ]]; }
nothing_chosen() { no_window 変換 && [[ $(clipboard) == marker ]]; }
# Waits as long as a choice could take, or until the candidate window a chosen
# kana opens appears, then says whether nothing came (what a choice does stays:
# the window waits, the clipboard keeps what ♪ or s1 put there).
stays() {
  local what=$1; shift
  timeout $((NEVER / 1000 + 1)) xdotool search --sync --onlyvisible --name '^変換$' >/dev/null 2>&1 || true
  "$@" || e2e_fail "$what"
}
move() { xdotool mousemove "$1" "$2"; }
# The pointer on the first row of the candidate window.
onto_first_candidate() {
  local id
  id=$(e2e_window 変換)
  eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/local /')"
  move $((X + WIDTH * 30 / 100)) $((Y + HEIGHT * 8 / 100))
}

e2e_settings OperationMode=6 UseJoystickSwitch=false VoiceOutput=1 ShowLogo=false
printf 'DwellTime=1500\nDwellLockOn=300\nDwellResume=500\n' >"$APP/sys/vekora.ini"
set_clipboard marker
move 700 8   # the status row: nothing there dwells
"$APP/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
V=$!
E2E_PIDS+=($V)
e2e_wait_for e2e_window Vekora || e2e_fail "the board did not appear"
e2e_wait_for e2e_is_pixel 320 400 255,255,255 || e2e_fail "the board was not drawn"

# --- 1. A sweep along the kana row and back, about a panel every 0.1 s, ends on the status row.
sweep=()
for ((x = 10; x <= 1270; x += 16)); do sweep+=(mousemove "$x" 400 sleep 0.012); done
for ((x = 1270; x >= 10; x -= 16)); do sweep+=(mousemove "$x" 540 sleep 0.012); done
xdotool "${sweep[@]}" mousemove 700 8
stays "the sweep chose something" nothing_chosen

# --- 2. か (column 2, row 1): the bar fills in the selection colour, then the candidate window opens.
move 320 400
e2e_wait_for bar_on_ka || e2e_fail "no progress bar on か"
e2e_wait_for e2e_window 変換 || e2e_fail "resting on か opened no candidate window"
onto_first_candidate
e2e_wait_for no_window 変換 || e2e_fail "resting on the first candidate chose nothing"
# The window has gone from under the pointer, which now rests on a panel of the board.
stays "a panel was chosen under the still pointer after the window closed" no_window 変換
# Onto さ (column 3, row 1): a move starts dwelling again.
move 430 420
e2e_wait_for e2e_window 変換 || e2e_fail "moving the pointer did not start dwelling again"
# さ's candidate window, then ♪.
onto_first_candidate
e2e_wait_for no_window 変換 || e2e_fail "resting on the second candidate chose nothing"
move 60 260
e2e_wait_for clipboard_is "　かさ　" || e2e_fail "clipboard holds '$(clipboard)' after ♪"

# --- 3. Resting on the greeting (s1) chooses it once, however long the pointer stays.
move 700 8
set_clipboard marker
move 60 400
e2e_wait_for greeting_copied || e2e_fail "resting on s1 chose nothing: '$(clipboard)'"
set_clipboard marker
stays "a pointer resting on s1 chose it again" nothing_chosen

# --- 4. The text line: resting there pauses dwelling, and the line says so.
move 640 110
e2e_wait_for e2e_is_pixel 1200 24 $NOTICE || e2e_fail "the text line did not say dwelling is paused"
move 62 402
stays "a panel was chosen while dwelling was paused" nothing_chosen
move 640 112
e2e_wait_for not_pixel 1200 24 $NOTICE ||
  e2e_fail "resting on the text line again did not resume dwelling"
move 60 400
e2e_wait_for greeting_copied || e2e_fail "after resuming, resting on s1 chose nothing"

kill "$V"
wait "$V" 2>/dev/null || true
echo "PASS dwell"
