#!/usr/bin/env bash
# oracle.sh PROGRAM...: pngcheck judges what the export dialog writes. Skipped without a display.
set -euo pipefail
[ -n "${DISPLAY:-}" ] || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$@" script - 2>&1 <<'SCRIPT' | cat
/typeList 1136 def /nameBox 1148 def /ok 1 def
/types [ aExportList {} forall [] 0 aXlateFTypes ] def
0 1 types length 3 idiv 1 sub {
    /i exch def
    types i 3 mul 1 add get (*.png) eq { /png i def } if
} for

[0 0] 1 aCircle aInsert
[(bare) (typed.png)] {
    typeList png aDialogSet
    nameBox exch aDialogSet
    ok aDialogPress
    null null aExportFileDialog not { (the export failed) error } if
} forall
SCRIPT

pngcheck bare.png typed.png
