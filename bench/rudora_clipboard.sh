#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long a clipboard read takes while rudora is making speech, under a private
# Xvfb. For requests of 100, 1000 and 50 000 characters (a fresh rudora each):
# the time from writing the request to the old text being back, and the median
# and longest of 20 reads made right after, while the speech is being made. The
# first row times the same reads answered by xclip alone: starting xclip itself.
# A board that reads the clipboard waits that long; Qt gives up after 5 s.
# The row for 0 characters times reads answered by rudora while it has nothing to say.
# Usage: bench/rudora_clipboard.sh [APPDIR]     (APPDIR defaults to build/app)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-$here/../build/app}
rudora=$app/sys/rudora
[[ -x $rudora ]] || { echo "build first: $rudora is missing" >&2; exit 1; }

tmp=$(mktemp -d /tmp/vekora-rudora-bench.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
mkfifo "$tmp/fd"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$tmp/fd" >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 num <"$tmp/fd"
export DISPLAY=:$num SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
export XDG_RUNTIME_DIR=$tmp/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
read_clip() { xclip -o -selection clipboard 2>/dev/null || true; }
# Writes the clipboard as another program would: xclip owns it until someone else takes it.
set_clip() {
  printf '%s' "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  pids+=($!)
}

words=(きょうは とても いい てんきですね そとに でかけたいです ありがとう)
text_of() {
  local n=$1 t="" i=0
  while ((${#t} < n)); do t+="${words[i % ${#words[@]}]}　"; i=$((i + 1)); done
  printf '%s' "${t:0:n}"
}

# Median and longest of 20 reads that should give $1.
time_reads() {
  local times=() t0
  for _ in $(seq 20); do
    t0=$(now_ms)
    [[ $(read_clip) == "$1" ]] || echo "a read gave something else" >&2
    times+=($(( $(now_ms) - t0 )))
  done
  local sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  echo "${sorted[10]} ${sorted[19]}"
}

printf '%-8s %12s %12s %12s\n' chars "back (ms)" "median (ms)" "max (ms)"
# For comparison: reads answered by xclip, with no rudora at all.
set_clip idle
until [[ $(read_clip) == idle ]]; do :; done
read -r med max < <(time_reads idle)
printf '%-8s %12s %12s %12s\n' "(none)" - "$med" "$max"
# 0 characters: rudora answers while it has nothing to say.
for n in 0 100 1000 50000; do
  set_clip idle
  until [[ $(read_clip) == idle ]]; do :; done
  "$rudora" @run >/dev/null 2>&1 &
  rpid=$!
  pids+=($rpid)
  text=$(text_of "$n")
  start=$(now_ms)
  set_clip "@${#text}@${text}@old"
  until [[ $(read_clip) == old ]]; do :; done
  back=$(( $(now_ms) - start ))
  read -r med max < <(time_reads old)
  printf '%-8s %12s %12s %12s\n' "$n" "$back" "$med" "$max"
  kill "$rpid" 2>/dev/null || true
  wait "$rpid" 2>/dev/null || true
done
