#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: built from this build tree, its metadata and file list checked,
# installed into a temporary root with dpkg, and the installed vekora started with a
# fresh HOME: the user's own program folder appears, the board shows, and the settings
# are written there, never into the installed folder.
BUILD=$1
APPSRC=$BUILD/app
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"

cpack --config "$BUILD/CPackConfig.cmake" -B "$E2E_TMP/pkg" >"$E2E_TMP/cpack.log" 2>&1 || e2e_fail "cpack failed"
deb=$(ls "$E2E_TMP"/pkg/vekora_*.deb 2>/dev/null | head -n1)
[[ -f $deb ]] || e2e_fail "no package was made"

info=$(dpkg-deb --info "$deb")
grep -q '^ Package: vekora$' <<<"$info" || e2e_fail "package name"
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for dep in libqt6widgets6 libsdl2 libfluidsynth3 libespeak-ng1 libxtst6 fluid-soundfont-gm fonts-ipafont-gothic \
  fonts-ipafont-mincho open-jtalk open-jtalk-mecab-naist-jdic espeak-ng-data qt6-translations-l10n; do
  grep -q "\b$dep\b" <<<"$depends" || e2e_fail "the package does not depend on $dep: $depends"
done

contents=$(dpkg-deb --contents "$deb")
for f in ./usr/lib/vekora/vekora ./usr/lib/vekora/設定 ./usr/lib/vekora/sys/rudora ./usr/lib/vekora/sys/st1b.wav \
  ./usr/lib/vekora/jisyo/kihon.txt ./usr/lib/vekora/koe/zirvo/setdata.txt ./usr/lib/vekora/vekora-installed \
  ./usr/share/applications/vekora.desktop ./usr/share/applications/vekora-settings.desktop \
  ./usr/share/icons/hicolor/scalable/apps/vekora.svg ./usr/share/icons/hicolor/48x48/apps/vekora.png \
  ./usr/share/doc/vekora/copyright; do
  grep -q " $f\( \|$\)" <<<"$contents" || e2e_fail "$f is not in the package"
done
grep -q ' ./usr/bin/vekora -> ../lib/vekora/vekora$' <<<"$contents" || e2e_fail "no /usr/bin/vekora link"
grep -E -q 'sysfile\.ini|user\.txt|WordLog_|-b\.txt' <<<"$contents" && e2e_fail "the package holds a user's files"

root=$E2E_TMP/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
# The libraries and data it depends on are those of this machine, not of the new root.
dpkg --root="$root" --force-depends --log=/dev/null -i "$deb" >"$E2E_TMP/dpkg.log" 2>&1 || e2e_fail "dpkg could not install it"
dpkg --root="$root" -s vekora >/dev/null 2>&1 || e2e_fail "dpkg does not list vekora as installed"
[[ -x $root/usr/lib/vekora/vekora && -L $root/usr/bin/vekora ]] || e2e_fail "installed files missing"

export HOME=$E2E_TMP/home
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
user=$HOME/.local/share/vekora
"$root/usr/bin/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
V=$!
E2E_PIDS+=($V)
e2e_wait_for e2e_window Vekora || e2e_fail "the installed board did not appear"
for f in vekora 設定 sys/rudora sys/st1b.wav jisyo/kihon.txt koe/zirvo/setdata.txt; do
  [[ -e $user/$f ]] || e2e_fail "the user's program folder lacks $f"
done
[[ -L $user/sys/rudora && ! -L $user/jisyo/kihon.txt ]] || e2e_fail "programs are not linked or the dictionary is not the user's own copy"

# The settings button, then "ＯＫ": the settings file is the user's.
e2e_click_at 18 9
e2e_wait_for e2e_window 設定画面 || e2e_fail "settings screen did not open"
e2e_click_bottom_row 設定画面 88
e2e_wait_for test -s "$user/sys/sysfile.ini" || e2e_fail "no settings file in the user's program folder"
[[ -e $root/usr/lib/vekora/sys/sysfile.ini ]] && e2e_fail "settings written into the installed folder"
kill "$V"
echo "PASS install"
