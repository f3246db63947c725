#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as software centres and Debian's tools see it: made from
# this build tree, it passes lintian with no errors, carries AppStream metadata
# that appstreamcli accepts, names the package's own version in that metadata,
# and installs the machine-readable copyright file.
#   package_checks.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vekora-package.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$tmp"/pkg/vekora_*.deb)
version=$(dpkg-deb --field "$deb" Version)
dpkg-deb -x "$deb" "$tmp/root"

metainfo=$(ls "$tmp"/root/usr/share/metainfo/*.metainfo.xml 2>/dev/null) || fail "no AppStream metadata in the package"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata's newest release is not the package's version $version"
grep -q "<launchable type=\"desktop-id\">$(basename "$(ls "$tmp"/root/usr/share/applications/vekora.desktop)")</launchable>" \
  "$metainfo" || fail "the metadata does not launch the installed desktop file"

copyright=$tmp/root/usr/share/doc/vekora/copyright
head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "copyright is not in Debian's machine-readable format"
# Every licence a Files paragraph names has a paragraph of its own with the text.
untold=$(awk 'BEGIN { RS = "" }
  /^Files:/ { if (match($0, /\nLicense: [^\n]+/)) needed[substr($0, RSTART + 10, RLENGTH - 10)] = 1 }
  /^License:/ { split($0, line, "\n"); given[substr(line[1], 10)] = 1 }
  END { for (l in needed) if (!(l in given)) print l }' "$copyright")
[[ -z $untold ]] || fail "licences named without their text: $untold"

# Errors fail; warnings are printed for the reader.
lintian --no-tag-display-limit --fail-on error "$deb" || fail "lintian reports errors"
echo "PASS package checks ($deb)"
