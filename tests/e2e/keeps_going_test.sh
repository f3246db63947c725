#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The board keeps going, its voice and its learning (the whole program under Xvfb):
# 0. a user.txt with a byte that is not Shift-JIS: it is set aside untouched and
#    the words learned go on in a clean file;
# 1. rudora hung and then killed with a sentence waiting on the clipboard: the
#    board starts it again at once and the waiting sentence is spoken;
# 2. "@end@…" copied by another program does not end it: it goes on speaking;
#    a program that takes the clipboard and stops answering does not hold up "♪";
# 3. killed again within a minute of its restart it is not started again, and
#    the board says that the voice is unavailable;
# 4. "終" ends the board at once, with rudora hung: the board does not wait for it;
# 5. a restore run without XDG_RUNTIME_DIR is refused while the board runs.
APPSRC=$1
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"

# rudora_other PID: one rudora runs, and it is not PID.
rudora_other() { local now; now=$(rudora_pids); [[ -n $now && $now != "$1" ]]; }
# The sentence as spoken: the board puts ideographic spaces around it.
spoken() { grep -c "^speak: [　]*$1[　]*\$" "$E2E_TMP/vekora.log"; }
said() { [[ $(spoken "$1") -ge $2 ]]; }

user_has() { iconv -f CP932 -t UTF-8 "$APP/jisyo/user.txt" 2>/dev/null | tr -d '\r' | grep -qx "[0-9]*:$1"; }
# now_ms; within_ms MS CMD...: CMD holds within MS milliseconds (a deadline on a condition).
now_ms() { echo $(($(date +%s%N) / 1000000)); }
within_ms() {
  local until=$(($(now_ms) + $1)); shift
  while (($(now_ms) < until)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}

# A rudora stopped by a step that failed would never see the end of its link.
trap 'for p in $(rudora_pids); do kill -KILL "$p"; done; e2e_cleanup' EXIT

e2e_settings OperationMode=6 UseJoystickSwitch=false VoiceOutput=2 ShowLogo=false
printf '1:\xff\x82\xa0\r\n' >"$APP/jisyo/user.txt"
iconv -f UTF-8 -t CP932 <<<"5:のこり" | sed 's/$/\r/' >>"$APP/jisyo/user.txt"
cp "$APP/jisyo/user.txt" "$E2E_TMP/damaged.txt"
"$APP/vekora" >>"$E2E_TMP/vekora.log" 2>&1 &
V=$!
E2E_PIDS+=($V)
e2e_wait_for e2e_window Vekora || e2e_fail "the board did not appear"
e2e_wait_for rudora_running || e2e_fail "the board did not start rudora"
first=$(rudora_pids)

# --- 1. Hung, a sentence waits on the clipboard; then killed.
kill -STOP "$first"
kana 2 1                 # か
kana 3 1                 # さ
panel 0 0                # ♪
e2e_wait_for sh -c 'xclip -o -selection clipboard | grep -q "^@[0-9]*@[　]*かさ[　]*@"' || e2e_fail "the sentence is not waiting on the clipboard"
kill -KILL "$first"
e2e_wait_for rudora_other "$first" || e2e_fail "rudora was not started again"
second=$(rudora_pids)
restarted=$(now_ms)
e2e_wait_for said かさ 1 || e2e_fail "the waiting sentence was not spoken"
# --- 3. Killed again within a minute of its restart.
echo "rudora killed again $(($(now_ms) - restarted)) ms after its restart" >&2
kill -KILL "$second"
e2e_wait_for grep -q "the voice is unavailable" "$E2E_TMP/vekora.log" || e2e_fail "the board did not say the voice is unavailable"
rudora_gone || e2e_fail "rudora was started again within a minute"

# 0. The word of the sentence is saved, beside the clean word of the damaged file,
#    which lies untouched under a dated name.
e2e_wait_for user_has かさ || e2e_fail "the word learned was not saved after a damaged user.txt"
user_has のこり || e2e_fail "the clean word of the damaged file was lost"
aside=$(ls "$APP"/jisyo/user-damaged-*.txt 2>/dev/null | head -n1)
[[ -n $aside ]] && cmp -s "$aside" "$E2E_TMP/damaged.txt" || e2e_fail "the damaged file was not set aside untouched"

# --- A new board for the rest.
kill -TERM "$V"
e2e_wait_for sh -c "! kill -0 $V" || e2e_fail "the board did not end"
"$APP/vekora" >>"$E2E_TMP/vekora.log" 2>&1 &
V=$!
E2E_PIDS+=($V)
e2e_wait_for e2e_window Vekora || e2e_fail "the board did not appear again"
e2e_wait_for rudora_running || e2e_fail "the board did not start rudora again"
third=$(rudora_pids)

# --- 2. Another program copies an end request; rudora reads it (several polls) and stays.
xclip -verbose -selection clipboard -i >"$E2E_TMP/xclip.log" 2>&1 <<<"@end@xyz" &
E2E_PIDS+=($!)
e2e_wait_for sh -c "[ \$(grep -c 'Waiting for selection request number' '$E2E_TMP/xclip.log') -ge 6 ]" ||
  e2e_fail "rudora did not read the clipboard"
[[ $(rudora_pids) == "$third" ]] || e2e_fail "an end request from another program ended rudora"
kana 3 1                 # さ
kana 2 1                 # か
panel 0 0                # ♪
e2e_wait_for said さか 1 || e2e_fail "rudora did not speak after the foreign end request"
[[ $(rudora_pids) == "$third" ]] || e2e_fail "rudora was replaced"

# A program takes the clipboard and stops answering: "♪" reads it for at most
# 0.5 s (rudora too), so the sentence is spoken in a moment, not after seconds.
xclip -quiet -selection clipboard -i <<<"held" >/dev/null 2>&1 &
H=$!
E2E_PIDS+=($H)
e2e_wait_for sh -c '[ "$(xclip -o -selection clipboard)" = held ]' || e2e_fail "xclip did not take the clipboard"
kill -STOP "$H"
kana 2 2                 # き
kana 2 2                 # き
t0=$(now_ms)
panel 0 0                # ♪
within_ms 5000 said きき 1 || e2e_fail "a hung clipboard owner held up the sentence"
echo "spoken $(($(now_ms) - t0)) ms after ♪ with the clipboard's owner hung" >&2
kill -CONT "$H"


# 5. While the board runs, a restore is refused whatever the environment it runs in
#    (sudo -u, ssh and cron lack XDG_RUNTIME_DIR): one lock for the program folder.
"$APP/vekora" "@BACKUP=$E2E_TMP/state.vkb" >"$E2E_TMP/backup.log" 2>&1 || e2e_fail "@BACKUP failed"
mkdir -p "$E2E_TMP/elsewhere"
status=0
env -u XDG_RUNTIME_DIR HOME="$E2E_TMP/elsewhere" "$APP/vekora" "@RESTORE=$E2E_TMP/state.vkb" >"$E2E_TMP/restore.log" 2>&1 || status=$?
[[ $status -ne 0 ]] || e2e_fail "a restore from another environment ran while the board runs"

# --- 4. Its rudora hung: "終" ends the board without waiting for it.
kill -STOP "$third"
t0=$(date +%s%N)
panel 9 0                # 終
e2e_wait_for sh -c "! kill -0 $V" || e2e_fail "終 did not end the board"
echo "終 ended the board in $((($(date +%s%N) - t0) / 1000000)) ms with rudora hung" >&2
kill -CONT "$third"      # it sees the end of its link and goes
e2e_wait_for rudora_gone || e2e_fail "rudora outlived the board"
echo "PASS the board keeps going"
