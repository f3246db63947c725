#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Vekora needs. Idempotent: it only calls apt-get
# when a package is missing, so a second run costs a dpkg query.
#   scripts/setup-deps.sh          what building and running the programs need (./run.sh)
#   scripts/setup-deps.sh --test   that, and what the tests, benchmarks, fuzz targets
#                                  and package checks need (./test.sh)
set -euo pipefail

# Building and running: the compiler, Qt, the audio, speech and X libraries, the
# fonts, the lexicons the system dictionary is made from, and the icon renderer.
BUILD_RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  qt6-base-dev qt6-base-dev-tools libqt6dbus6 libqt6opengl6-dev qt6-translations-l10n
  libsdl2-dev libfluidsynth-dev fluid-soundfont-gm
  libespeak-ng-dev espeak-ng-data open-jtalk open-jtalk-mecab-naist-jdic
  libxtst-dev libx11-dev libxcb1-dev libxcb-shm0-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fontconfig
  mecab-ipadic-utf8 mecab-ipadic mecab-naist-jdic-eucjp edict kanjidic
  librsvg2-bin
  # the general word-pair model is made from libkkc-data at build time
  libkkc-data libmarisa-dev
)

# Tests, benchmarks, fuzz targets and package checks, one group a line.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev libxdamage-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-xserver-utils x11-xkb-utils x11-utils xclip xdotool imagemagick dbus gdb python3
  # window managers the whole-program tests drive
  openbox xfwm4 metacity kwin-x11
  fcitx5 fcitx5-anthy fcitx5-mozc fcitx5-frontend-qt6 fcitx5-frontend-gtk3
  ibus ibus-anthy ibus-mozc mozc-server ibus-gtk3 l3afpad
  lintian appstream
)

PACKAGES=("${BUILD_RUN_PACKAGES[@]}")
case ${1:-} in
  --test) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  "") ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=()
  if [[ $(id -u) -ne 0 ]]; then SUDO=(sudo); fi
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Japanese voice for Open JTalk lives in Debian's contrib component; it is
# fetched into the build tree without touching the system's apt sources.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ -x "$here/fetch-voice.sh" ]]; then
  "$here/fetch-voice.sh" || echo "setup: Open JTalk voice not fetched; espeak-ng will be used" >&2
fi
