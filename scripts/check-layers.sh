#!/usr/bin/env bash
# Checks every #include of src/ against the layers: each module may include only itself and the
# modules below it, and the rule families never reach the message boxes or a user interface.
# Prints each include that breaks the order and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-src}

# module -> the modules its files may include (itself always).
declare -A allowed=(
  [platform]=""
  [model]="platform"
  [messages]="model platform"
  [multipage]="model platform"
  [clientstore]="messages multipage model platform"
  [conversion]="clientstore messages multipage model platform"
  [batch]="conversion clientstore messages multipage model platform"
  [guidepanel]="platform"
)
# Folders of rules: no messages, no user-interface header.
rule_families="conversion/federal conversion/quebec conversion/pages conversion/transfer conversion/cleanup"
forbidden_in_rules='^(messages/|platform/ui|platform/qt/|platform/window/|guidepanel/|Q)'

status=0
while IFS= read -r -d '' file; do
  rel=${file#"$root"/}
  module=${rel%%/*}
  [ -n "${allowed[$module]+x}" ] || { echo "$file: not in a known module"; status=1; continue; }
  while IFS= read -r line; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")
    dep=${target%%/*}
    for family in $rule_families; do
      if [[ $rel == "$family"/* ]] && [[ $target =~ $forbidden_in_rules ]]; then
        echo "$file: a rule includes $target"
        status=1
      fi
    done
    [[ $target == */* ]] || continue           # system and standard headers
    [ -n "${allowed[$dep]+x}" ] || continue     # headers of other libraries
    [ "$dep" = "$module" ] && continue
    if [[ " ${allowed[$module]} " != *" $dep "* ]]; then
      echo "$file: $module may not include $target"
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

# Folders inside a module: the includes between two folders of src/ (a module's own files count as
# the folder of the module) must draw no circle, so that each folder can be read and changed with
# only the folders below it in mind. tsort finds a circle; each include on one is printed.
edges=$(while IFS= read -r -d '' file; do
  from=$(dirname "${file#"$root"/}")
  { grep -hE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"]+"' "$file" || true; } |
    sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' |
    while IFS= read -r target; do
      to=$(dirname "$target")
      [ -n "${allowed[${to%%/*}]+x}" ] || continue # headers of other libraries
      if [ "$to" != "$from" ]; then echo "$from $to"; fi
    done
done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' \) -print0) | sort -u)
loops=""
if [ -n "$edges" ]; then
  loops=$(tsort <<<"$edges" 2>&1 >/dev/null || true)
fi
if [ -n "$loops" ]; then
  echo "folders include each other in a circle:"
  # The folders tsort names on a circle, with the includes between them.
  mapfile -t circle < <(sed -nE 's/^tsort: ([^:]+)$/\1/p' <<<"$loops" | sort -u)
  for a in "${circle[@]}"; do
    for b in "${circle[@]}"; do
      if grep -qx "$a $b" <<<"$edges"; then echo "  src/$a includes src/$b"; fi
    done
  done
  status=1
fi

# Inside the conversion, the order of its folders: what the rule families stand on (the context
# with its vocabulary, trace and notes service; then the rule toolkit), the families, each by
# itself, and the driver above them all.
declare -A conversion_below=(
  [conversion/context]=""
  [conversion/toolkit]="conversion/context"
  [conversion/transfer]="conversion/toolkit conversion/context"
  [conversion/cleanup]="conversion/toolkit conversion/context"
  [conversion/federal]="conversion/toolkit conversion/context"
  [conversion/quebec]="conversion/toolkit conversion/context"
  [conversion/pages]="conversion/toolkit conversion/context"
  [conversion/driver]="conversion/transfer conversion/cleanup conversion/federal conversion/quebec conversion/pages conversion/toolkit conversion/context"
)
while read -r from to; do
  [[ $from == conversion* || $to == conversion* ]] || continue
  [[ $from == conversion* && $to == conversion* ]] || continue
  if [ -z "${conversion_below[$from]+x}" ]; then
    echo "src/$from: a folder of the conversion outside its order (scripts/check-layers.sh)"
    status=1
  elif [[ " ${conversion_below[$from]} " != *" $to "* ]]; then
    echo "src/$from includes src/$to: against the order of the conversion's folders"
    status=1
  fi
done <<<"$edges"

[ $status -eq 0 ] && echo "layers: every include follows the order"
exit $status
