#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Quick keywords in the user's own voice, end to end, heard through SDL's disk
# audio driver: k1 has a recording in koe/phrases/ and the board plays its
# samples, whole, in place of its text; k2 has none and its text goes to rudora
# as before (rudora says each text it speaks on the board's standard output).
APPSRC=$1
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"
HERE=$(dirname "$0")
e2e_disk_audio

find_phrase() { /usr/bin/python3 "$HERE/phrase_in_stream.py" find "$STREAM" "${1:-0}"; }
phrase_heard() { (($(find_phrase | cut -d' ' -f1) >= 0)); }
# A keyword is queued between ideographic spaces.
spoken() { grep -q "^speak: 　$1　　\$" "$E2E_TMP/vekora.log"; }

mkdir -p "$APP/koe/phrases"
/usr/bin/python3 "$HERE/phrase_in_stream.py" make "$APP/koe/phrases/k1.wav"
# Mouse mode; k1 and k2 in column 0, rows 1 and 2; rudora speaks; no cues.
LAYOUT="♪k1k2s3s4s5確あいうえお空かきくけこ戻さしすせそ　たちつてと　なにぬねの　はひふへほ　まみむめもやゆよわをん終らりるれろ"
e2e_settings OperationMode=6 UseJoystickSwitch=false VoiceOutput=2 FeedbackSound=3 \
  LayoutChoice=1 "UserLayout=$LAYOUT" "ActiveLayout=$LAYOUT"
"$APP/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
V=$!
E2E_PIDS+=($V)
e2e_wait_for e2e_window Vekora || e2e_fail "the board did not appear"
e2e_wait_for e2e_is_pixel 320 470 255,255,255 || e2e_fail "the board was not drawn"

panel 0 1   # k1
e2e_wait_for phrase_heard || e2e_fail "k1 did not play the recording's samples (stream: $(find_phrase))"

panel 0 2   # k2: no recording
e2e_wait_for spoken ことば２ || e2e_fail "k2 without a recording was not spoken"
# rudora takes the requests in the order they came: k1's text would have been first.
! spoken ことば１ || e2e_fail "k1's text was spoken besides its recording"
kill "$V"
wait "$V" 2>/dev/null || true
grep -q 'cannot be played' "$E2E_TMP/vekora.log" && e2e_fail "the recording was reported unplayable"
echo "PASS phrases"
