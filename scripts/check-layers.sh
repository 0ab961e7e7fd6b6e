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
[ $status -eq 0 ] && echo "layers: every include follows the order"
exit $status
