#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fetches the Japanese HTS voice for Open JTalk (Debian "contrib") into
# third_party/voice/ of this checkout. The system's apt sources, lists and cache
# are never touched: apt works on a temporary sources folder of its own.
# Idempotent: returns at once when the voice is already there. A failure is not
# fatal for the build: the speech tools fall back to espeak-ng.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dest="$root/third_party/voice"
voice="$dest/nitech_jp_atr503_m001.htsvoice"
pkg=hts-voice-nitech-jp-atr503-m001

if [[ -s "$voice" ]]; then
  exit 0
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/parts" "$tmp/lists/partial" "$tmp/cache/archives/partial" "$tmp/download"

# Same mirror and suite as the system's own sources, with contrib added.
uri=http://deb.debian.org/debian
suite=bookworm
if [[ -r /etc/os-release ]]; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [[ -n "$codename" ]] && suite=$codename
fi
cat >"$tmp/parts/voice.sources" <<SRC
Types: deb
URIs: $uri
Suites: $suite
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC

apt_opts=(
  -o Dir::Etc::sourcelist=/dev/null
  -o Dir::Etc::sourceparts="$tmp/parts"
  -o Dir::State::Lists="$tmp/lists"
  -o Dir::Cache="$tmp/cache"
  -o Debug::NoLocking=1
  -o APT::Sandbox::User="$(id -un)"
  -qq
)

apt-get "${apt_opts[@]}" update >&2
(cd "$tmp/download" && apt-get "${apt_opts[@]}" download "$pkg" >&2)
deb=$(ls "$tmp/download"/*.deb | head -n1)
dpkg -x "$deb" "$tmp/x"

found=$(find "$tmp/x" -name '*.htsvoice' | head -n1)
if [[ -z "$found" ]]; then
  echo "fetch-voice: no .htsvoice in $pkg" >&2
  exit 1
fi
mkdir -p "$dest"
cp "$found" "$voice.part"
mv "$voice.part" "$voice"
# The voice's licence travels with it.
cp "$(find "$tmp/x" -name copyright | head -n1)" "$dest/copyright" 2>/dev/null || true
echo "fetch-voice: installed $(basename "$voice")" >&2
