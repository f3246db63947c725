#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's pictures can still be made from this build: scripts/make-doc-images.sh
# runs into a temporary folder, and each of the four pictures is there, not blank,
# and shows what it should have done: the kana written change the board, and the
# candidate window changes it again.
set -euo pipefail
BUILD=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
out=$(mktemp -d /tmp/vekora-doc-images.XXXXXX)
trap 'rm -rf "$out"' EXIT

bash "$(dirname "$0")/../../scripts/make-doc-images.sh" "$BUILD" "$out" || fail "make-doc-images.sh failed"

names=(board board-writing candidate settings)
made=$(cd "$out" && LC_ALL=C ls)
[[ $made == $'board-writing.png\nboard.png\ncandidate.png\nsettings.png' ]] || fail "made: $(echo $made)"
declare -A sig
for n in "${names[@]}"; do
  f=$out/$n.png
  read -r w h colours sig[$n] < <(identify -format '%w %h %k %#\n' "$f") || fail "$n.png is no picture"
  # A blank or one-colour grab (an X server with nothing on it) has a colour or two;
  # panels, captions and anti-aliased type have many.
  ((colours > 16)) || fail "$n.png is blank: ${w}x$h, $colours colours"
  ((w >= 200 && h >= 200)) || fail "$n.png is only ${w}x$h"
done
[[ ${sig[board]} != "${sig[board-writing]}" ]] || fail "writing kana did not change the board"
[[ ${sig[board-writing]} != "${sig[candidate]}" ]] || fail "the candidate window did not show"
echo "PASS doc images"
