#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing for building and running (no test packages), builds
# the programs into the program folder build/app, and starts Vekora. Tests and
# benchmarks are built by ./test.sh.
#   ./run.sh               build and start
#   ./run.sh --build-only  build, do not start
#   ./run.sh --package     build, then make the Debian package build/vekora_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

if [[ ${1:-} == --package ]]; then
  (cd build && cpack --config CPackConfig.cmake -B "$PWD")
  ls build/vekora_*.deb
  exit 0
fi
if [[ ${1:-} == --build-only ]]; then
  echo "built: build/app"
  exit 0
fi
if [[ -z ${DISPLAY:-} ]]; then
  echo "run.sh: no X display (DISPLAY is empty); start it from a desktop session" >&2
  exit 1
fi
exec build/app/vekora "$@"
