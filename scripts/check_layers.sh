#!/bin/bash
# Checks the include rules of the source tree against the layer table of
# docs/ARCHITECTURE.md (the rows of its "Layers" section: | layer | `folder/` | ...):
#   - a file includes headers of its own folder, of folders of lower layers, or
#     of another folder of its own layer;
#   - no two folders of one layer include each other;
#   - every folder under src/ has a row;
#   - folders below the last layer (the core library) include no Qt, ALSA or
#     FluidSynth header.
# Prints one line per fault and exits 1 when there is any.
# Usage: scripts/check_layers.sh [ROOT]   (ROOT: the source tree, default: this one)
set -uo pipefail
root=${1:-"$(dirname "$0")/.."}
table="$root/docs/ARCHITECTURE.md"
[ -f "$table" ] || { echo "check_layers: no $table" >&2; exit 2; }

# "layer folder" pairs, folder as written without its trailing "/" (src/core, tools).
rows=$(awk '
  /^## / { inside = ($0 ~ /^## Layers/) ; next }
  inside && /^\| *[0-9]+ *\|/ {
    n = split($0, cell, "|")
    layer = cell[2]; gsub(/[ \t]/, "", layer)
    dir = cell[3]; gsub(/[ \t`]/, "", dir); sub(/\/$/, "", dir)
    print layer, dir
  }' "$table")
[ -n "$rows" ] || { echo "check_layers: no layer rows in $table" >&2; exit 2; }

declare -A layer_of
top=0
while read -r layer dir; do
  layer_of[$dir]=$layer
  (( layer > top )) && top=$layer
done <<< "$rows"

faults=0
fault() { echo "$1"; faults=$((faults + 1)); }

for d in "$root"/src/*/; do
  dir="src/$(basename "$d")"
  [ -n "${layer_of[$dir]:-}" ] || fault "$dir: folder not in the layer table of docs/ARCHITECTURE.md"
done

# Folder-to-folder include arrows seen, "from>to" -> first place.
declare -A arrow
for dir in "${!layer_of[@]}"; do
  [ -d "$root/$dir" ] || continue
  mine=${layer_of[$dir]}
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*}; rest=${hit#*:}; line=${rest%%:*}; text=${rest#*:}
    rel=${file#"$root"/}
    header=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^">]*\)[">].*/\1/p' <<< "$text")
    case $header in
      Q*|alsa/*|fluidsynth*)
        (( mine < top )) && fault "$rel:$line: includes <$header>: no Qt, ALSA or FluidSynth header below the hosts"
        continue ;;
    esac
    grep -q '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' <<< "$text" || continue
    first=${header%%/*}
    [ "$first" = "$header" ] && continue          # a header of the same folder
    target="src/$first"
    [ -n "${layer_of[$target]:-}" ] || continue   # not one of ours (a test helper, say)
    [ "$target" = "$dir" ] && continue
    theirs=${layer_of[$target]}
    if (( theirs > mine )); then
      fault "$rel:$line: includes \"$header\": $target (layer $theirs) is above $dir (layer $mine)"
    elif (( theirs == mine )); then
      [ -n "${arrow[$dir>$target]:-}" ] || arrow[$dir>$target]="$rel:$line \"$header\""
    fi
  done < <(grep -rn --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include' "$root/$dir")
done

for a in "${!arrow[@]}"; do
  from=${a%%>*}; to=${a#*>}
  back=${arrow[$to>$from]:-}
  [ -n "$back" ] || continue
  [[ "$from" < "$to" ]] || continue               # report each pair once
  fault "$from and $to (layer ${layer_of[$from]}) include each other: ${arrow[$a]} and $back"
done

if (( faults > 0 )); then
  echo "check_layers: $faults fault(s); the layers are in docs/ARCHITECTURE.md"
  exit 1
fi
exit 0
