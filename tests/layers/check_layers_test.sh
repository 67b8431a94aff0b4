#!/bin/bash
# The layer check on tiny trees: it passes a tree that keeps the rules and
# names the file and the include of each kind of fault.
set -uo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with four layers: core, then lib and util side by side, then host.
make_tree() {
  local t="$work/$1"
  mkdir -p "$t/docs" "$t/src/core" "$t/src/lib" "$t/src/util" "$t/src/host"
  cat > "$t/docs/ARCHITECTURE.md" <<'EOF'
# Architecture

## Layers

| Layer | Folder | What lives there | May include |
|---|---|---|---|
| 1 | `src/core/` | the ground | nothing else |
| 2 | `src/lib/` | a library | 1 |
| 2 | `src/util/` | helpers | 1, `src/lib/` |
| 3 | `src/host/` | the host | everything |

## Threads

| 9 | `src/ignored/` | rows outside the section are not layers | |
EOF
  printf '#pragma once\n#include <cstdio>\n#include "core/types.h"\n' > "$t/src/core/types.h"
  printf '#include "core/types.h"\n#include "lib.h"\n' > "$t/src/lib/lib.cpp"
  printf '#pragma once\n' > "$t/src/lib/lib.h"
  printf '#include "lib/lib.h"\n#include "core/types.h"\n#include "support/helper.h"\n' > "$t/src/util/util.cpp"
  printf '#include <QWidget>\n#include <alsa/asoundlib.h>\n#include "util/x.h"\n#include "lib/lib.h"\n' > "$t/src/host/window.cpp"
  echo "$t"
}

# expect NAME STATUS TEXT...: runs the check on tree NAME, wants STATUS and every TEXT in its output.
expect() {
  local name=$1 want=$2; shift 2
  local out status
  out=$("$check" "$work/$name" 2>&1); status=$?
  if [ "$status" -ne "$want" ]; then
    echo "FAIL $name: status $status, wanted $want"; echo "$out"; failures=$((failures + 1)); return
  fi
  for text in "$@"; do
    if ! grep -qF -- "$text" <<< "$out"; then
      echo "FAIL $name: output lacks: $text"; echo "$out"; failures=$((failures + 1))
    fi
  done
}

make_tree good >/dev/null
expect good 0

t=$(make_tree upward)
printf '#include "core/types.h"\n\n#include "util/util.h"\n' > "$t/src/core/store.cpp"
expect upward 1 'src/core/store.cpp:3: includes "util/util.h": src/util (layer 2) is above src/core (layer 1)'

t=$(make_tree host_from_lib)
printf '#include "host/window.h"\n' > "$t/src/lib/more.h"
expect host_from_lib 1 'src/lib/more.h:1: includes "host/window.h"'

t=$(make_tree mutual)
printf '#include "util/util.h"\n' > "$t/src/lib/back.cpp"
expect mutual 1 'src/lib and src/util (layer 2) include each other' 'src/lib/back.cpp:1 "util/util.h"' \
  'src/util/util.cpp:1 "lib/lib.h"'

t=$(make_tree qt_below_host)
printf '#include <QString>\n' > "$t/src/lib/text.cpp"
printf '#include <fluidsynth.h>\n' > "$t/src/core/synth.cpp"
expect qt_below_host 1 'src/lib/text.cpp:1: includes <QString>' 'src/core/synth.cpp:1: includes <fluidsynth.h>'

t=$(make_tree unlisted)
mkdir -p "$t/src/extra" && printf '#include "core/types.h"\n' > "$t/src/extra/x.cpp"
expect unlisted 1 'src/extra: folder not in the layer table'

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "layer check: all cases pass"
