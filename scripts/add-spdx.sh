#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the project's licence identifier at the top of every C/C++ source and
# header and every shell script tracked by git that lacks one:
#   C/C++:  // SPDX-License-Identifier: GPL-3.0-or-later   as the first line
#   shell:  # SPDX-License-Identifier: GPL-3.0-or-later    after the #! line
# A file that already names a licence identifier in its first lines is left as
# it is, so a second run changes nothing.
#   scripts/add-spdx.sh            every tracked file under the checkout
#   scripts/add-spdx.sh FILE...    only these files
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

id='SPDX-License-Identifier: GPL-3.0-or-later'

if (($#)); then
  files=("$@")
else
  mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' '*.sh' ':!third_party/')
fi

changed=0
for f in "${files[@]}"; do
  [[ -f $f && ! -L $f ]] || continue
  # Already carries an identifier (of any licence) near the top.
  head -n 3 -- "$f" | grep -q 'SPDX-License-Identifier:' && continue
  tmp=$(mktemp "$f.spdx.XXXXXX")
  case $f in
    *.sh)
      if head -n1 -- "$f" | grep -q '^#!'; then
        { head -n1 -- "$f"; echo "# $id"; tail -n +2 -- "$f"; } >"$tmp"
      else
        { echo "# $id"; cat -- "$f"; } >"$tmp"
      fi ;;
    *)
      { echo "// $id"; cat -- "$f"; } >"$tmp" ;;
  esac
  # Keep the file's mode (scripts stay executable).
  chmod --reference="$f" "$tmp"
  mv -- "$tmp" "$f"
  changed=$((changed + 1))
done
echo "add-spdx: $changed file(s) changed" >&2
