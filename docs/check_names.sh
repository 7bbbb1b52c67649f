#!/usr/bin/env bash
# Every name the guide quotes in backticks must still stand in the tree: a path (a name with a
# slash, or a dot file such as .clang-format) must exist, any other name must occur in a source or
# build file. Patterns (with <...> or *) and option-like texts are not names and are passed over.
# Usage: check_names.sh [source folder] [guide]
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
guide=${2:-$top/docs/ARCHITECTURE.md}
cd "$top"

sources() {
  find . -path ./build -prune -o -path './build*' -prune -o -path ./.git -prune -o -path ./docs -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.cmake' -o -name 'CMakeLists.txt' \
    -o -name '*.sql' -o -name '*.sh' \) -print0
}

missing=0
checked=0
while IFS= read -r name; do
  case "$name" in
    *'<'*|*'*'*|-*|'') continue ;;
  esac
  checked=$((checked + 1))
  if [[ "$name" == */* || "$name" == .* ]]; then
    [ -e "$name" ] && continue
  else
    # a qualified name counts when its last part and its qualifier both stand in the code
    found=1
    IFS=':' read -r -a parts <<<"${name//::/:}"
    for part in "${parts[@]}"; do
      part=${part%%(*}
      [ -n "$part" ] || continue
      if ! sources | xargs -0 grep -q -F -- "$part"; then found=0; fi
    done
    [ "$found" = 1 ] && continue
  fi
  echo "the guide names \`$name\`, which is not in the tree"
  missing=$((missing + 1))
done < <(grep -o '`[^`]*`' "$guide" | tr -d '`' | sort -u)

echo "$checked names checked, $missing missing"
[ "$missing" -eq 0 ]
