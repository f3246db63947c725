#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The board ended by the session instead of by "終" loses nothing the user taught it:
# 1. kill (SIGTERM) while the candidate window waits, with a word learned by "確" and
#    no sentence ended: the unload runs (settings and dictionary saved, rudora ended);
#    started again, the board offers the word, and rudora speaks it when picked;
# 2. kill -9 after a spoken sentence: the word learned in it was saved while the
#    board ran, and rudora ends with the board;
# 3. the X server goes away: the board saves before it ends.
APPSRC=$1
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"

user_has() { iconv -f CP932 -t UTF-8 "$APP/jisyo/user.txt" 2>/dev/null | tr -d '\r' | grep -qx "[0-9]*:$1"; }

start_board() {
  "$APP/vekora" >>"$E2E_TMP/vekora.log" 2>&1 &
  V=$!
  E2E_PIDS+=($V)
  e2e_wait_for e2e_window Vekora || e2e_fail "the board did not appear"
  e2e_wait_for rudora_running || e2e_fail "the board did not start rudora"
}
# end_board SIGNAL: sends it and waits for the board to end; STATUS is its exit status.
# SIGKILL goes to the board's own process: $V is the supervisor that started it, which
# would otherwise hand the board an orderly end.
end_board() {
  local t0=$(date +%s%N) target=$V
  if [[ $1 == KILL ]]; then
    target=$(xdotool getwindowpid "$(e2e_window Vekora)") || e2e_fail "no process for the board's window"
  fi
  kill -"$1" "$target"
  e2e_wait_for sh -c "! kill -0 $V" || e2e_fail "the board did not end after SIG$1"
  STATUS=0
  wait "$V" 2>/dev/null || STATUS=$?
  echo "SIG$1: the board ended after $((($(date +%s%N) - t0) / 1000000)) ms with status $STATUS" >&2
}

# Mouse mode, mouse buttons as switches, rudora as the voice, the user's words first.
e2e_settings OperationMode=6 UseJoystickSwitch=false DictionaryPriority=2 VoiceOutput=2

# --- 1. SIGTERM while the candidate window waits; "かえ" learned by "確" only.
start_board
kana 2 1                 # か
kana 1 4                 # え
panel 1 0                # 確: learns かえ (a word the system dictionary does not hold)
panel 2 1                # か again: the board is in the chooser when the signal comes
e2e_wait_for e2e_window 変換 || e2e_fail "no candidate window before the kill"
rm -f "$APP/sys/sysfile.ini"
end_board TERM
[[ $STATUS == 0 ]] || e2e_fail "SIGTERM ended the board with status $STATUS, not through its unload"
[[ -f $APP/sys/sysfile.ini ]] || e2e_fail "the settings were not saved"
user_has かえ || e2e_fail "the learned word is not in user.txt: $(iconv -f CP932 -t UTF-8 "$APP/jisyo/user.txt" 2>&1)"
e2e_wait_for rudora_gone || e2e_fail "rudora outlived the board"

# Started again the board offers the word: with the user's words first it is the
# third row after か and が; picked and spoken, rudora says it.
start_board
panel 2 1
e2e_wait_for e2e_window 変換 || e2e_fail "no candidate window after the restart"
candidate 2
panel 0 0                # ♪
e2e_wait_for grep -q "^speak: .*かえ" "$E2E_TMP/vekora.log" || e2e_fail "かえ was not offered after the restart"

# --- 2. kill -9 after a spoken sentence that learned "かさ".
kana 2 1                 # か
kana 3 1                 # さ
panel 0 0                # ♪: learns かさ and speaks
e2e_wait_for grep -q "^speak: .*かさ" "$E2E_TMP/vekora.log" || e2e_fail "the sentence was not spoken"
# Saved while the board runs (at once, or a few seconds after the previous save).
e2e_wait_for user_has かさ || e2e_fail "the word of the sentence was not saved while the board ran"
end_board KILL
user_has かさ || e2e_fail "kill -9 lost the word of the last sentence"
e2e_wait_for rudora_gone || e2e_fail "rudora outlived the board killed with -9"
# What the user copies is theirs again, even when it begins with "@".
echo -n "@tanaka 明日の件" | xclip -selection clipboard -i
[[ $(xclip -o -selection clipboard) == "@tanaka 明日の件" ]] || e2e_fail "the clipboard was taken"

# --- 3. The X server goes away, with "かせ" learned by "確" only (a word the system
# dictionary does not hold, so it goes to the user's words).
start_board
kana 2 1                 # か
kana 3 4                 # せ
panel 1 0                # 確: learns かせ
panel 2 1
e2e_wait_for e2e_window 変換 || e2e_fail "no candidate window before the X server went"
rm -f "$APP/sys/sysfile.ini"
kill "${E2E_PIDS[0]}"    # Xvfb
e2e_wait_for sh -c "! kill -0 $V" || e2e_fail "the board did not end without its X server"
[[ -f $APP/sys/sysfile.ini ]] || e2e_fail "the settings were not saved when the display went"
user_has かせ || e2e_fail "the word learned was lost with the display"
e2e_wait_for rudora_gone || e2e_fail "rudora outlived the display"
echo "PASS board ending"
