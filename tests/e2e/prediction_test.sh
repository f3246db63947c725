#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The next-word list in the XY scan (mode 5, a fast scan, the left mouse button as
# the one switch, clipboard output), on a small dictionary and general model:
# 1. み, then みず from the candidates, を and ください from the next-word lists, then ♪;
# 2. み, みず, the sentence said before ("を　ください") from the list, then ♪ from the list.
# Both sentences reach the clipboard, and the session's end keeps what was said in jisyo/next.txt.
APPSRC=$1
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"

HIGHLIGHT=100,100,250  # the board's lit panel
LIST_LIT=255,90,90     # the candidate window's lit row

e2e_settings OperationMode=5 ScanInterval=800 UseJoystickSwitch=false VoiceOutput=1
printf 'NextWordPrediction=1\n' >"$APP/sys/vekora.ini"
printf '5:\x82\xdd\x82\xb8\r\n3:\x82\xad\x82\xbe\x82\xb3\x82\xa2\r\n' >"$APP/jisyo/kihon.txt"  # みず, ください
printf 'みず\tを\nを\tください\n' >"$APP/jisyo/next-general.txt"
rm -f "$APP/jisyo/next.txt"

# Sets BX, BY, BW, BH and the text line's height TEXT from the board's window.
board_geometry() {
  local id g
  id=$(e2e_window Vekora)
  [[ -n $id ]] || return 1
  g=$(xdotool getwindowgeometry --shell "$id") || return 1
  eval "$(sed 's/^/B/' <<<"$g")"
  [[ -n ${BHEIGHT:-} && -n ${BWIDTH:-} ]] || return 1
  BW=$BWIDTH BH=$BHEIGHT
  # The text line: top 250 twips (15 a pixel), 1/5.546 of the board's height tall.
  TEXT=$(((250 * 5546 + BH * 15 * 1000) / (15 * 5546)))
}
# Whether the panel at column $1, row $2 is lit (a point near its top-left corner).
lit() { e2e_is_pixel $((BX + BW * $1 / 10 + 5)) $((BY + TEXT + (BH - TEXT) * $2 / 6 + 5)) "$HIGHLIGHT"; }
column_lit() { lit "$1" "$2" && lit "$1" "$3"; }
row_lit() { lit "$1" "$2" && ! lit "$1" "$3"; }
press() { e2e_click_at $((BX + BW - 3)) $((BY + BH - 3)); }

# pick_panel C R: the switch when column C lights, again when row R of it does.
pick_panel() {
  local other=$((($2 + 3) % 6))
  e2e_wait_for column_lit "$1" "$2" "$other" || e2e_fail "column $1 never lit"
  press
  e2e_wait_for row_lit "$1" "$2" "$other" || e2e_fail "row $2 of column $1 never lit"
  press
}
# Whether row $1 of the $2 rows of the candidate window is lit.
row_of_list_lit() {
  local id g
  id=$(e2e_window 変換)
  [[ -n $id ]] || return 1
  g=$(xdotool getwindowgeometry --shell "$id") || return 1
  eval "$(sed 's/^/W/' <<<"$g")"
  ((WHEIGHT * 2 / $2 > 20)) || return 1
  e2e_is_pixel $((WX + 10)) $((WY + WHEIGHT * (2 * $1 + 1) / (2 * $2))) "$LIST_LIT"
}
# pick_row K N: the switch when row K of a list of N lights.
pick_row() {
  e2e_wait_for row_of_list_lit "$1" "$2" || e2e_fail "row $1 of a list of $2 never lit"
  press
  # Taken: the list closes, or the next one starts on its first row.
  e2e_wait_for not_lit "$1" "$2" || e2e_fail "row $1 of a list of $2 stayed lit"
}
not_lit() { ! row_of_list_lit "$1" "$2"; }
clipboard_has() { xclip -o -selection clipboard 2>/dev/null | grep -q "$1"; }

echo -n "" | xclip -selection clipboard -i
"$APP/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
V=$!
E2E_PIDS+=($V)
e2e_wait_for e2e_window Vekora || e2e_fail "the board did not appear"
e2e_wait_for board_geometry || e2e_fail "the board's geometry could not be read"

# Sentence 1.
pick_panel 7 2         # み
pick_row 1 2           # [み, みず]
pick_row 1 2           # [閉じる, を]
pick_row 1 2           # [閉じる, ください]
pick_panel 0 0         # ♪
e2e_wait_for clipboard_has "みず　を　ください" || e2e_fail "sentence 1 not said: '$(xclip -o -selection clipboard 2>/dev/null)'"

# Sentence 2: recalled after its first word.
echo -n "" | xclip -selection clipboard -i
pick_panel 7 2         # み
pick_row 1 2           # [み, みず]
pick_row 2 3           # [閉じる, を, を　ください]
pick_row 1 2           # [閉じる, ♪]
e2e_wait_for clipboard_has "みず　を　ください" || e2e_fail "sentence 2 not said: '$(xclip -o -selection clipboard 2>/dev/null)'"

kill "$V"
wait "$V" 2>/dev/null || true
grep -q $'^t\t2\t[0-9]*\tみず\tを\tください$' "$APP/jisyo/next.txt" ||
  e2e_fail "jisyo/next.txt does not hold the sentence said twice: $(cat "$APP/jisyo/next.txt" 2>&1)"
echo "PASS prediction"
