#!/usr/bin/env bash
# Every program's manual page lists exactly the options its --help lists, so the two cannot drift apart.
#   man_options.sh SOURCE_DIR PROGRAM... (each PROGRAM a path; its page is docs/man/NAME.6)
set -uo pipefail
src=$1
shift
failures=0
# The options named in a text: words that start with one or two dashes and a letter, and stand alone.
options() {
  grep -oE '(^|[^A-Za-z0-9_-])--?[a-z][a-z0-9-]*' | sed -E 's/^[^-]*//' | sort -u
}
for program in "$@"; do
  name=${program##*/}
  page="$src/docs/man/$name.6"
  if [[ ! -f "$page" ]]; then
    echo "FAIL: $name has no manual page ($page)"
    failures=$((failures + 1))
    continue
  fi
  help=$("$program" --help 2>&1)
  status=$?
  if [[ $status -ne 0 ]]; then
    echo "FAIL: $name --help ended with status $status"
    failures=$((failures + 1))
  fi
  from_help=$(options <<<"$help")
  # The page's OPTIONS section, with troff's escaped dashes made plain.
  from_page=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | sed 's/\\-/-/g' | grep -v '^\.SH' | options)
  if [[ "$from_help" != "$from_page" ]]; then
    echo "FAIL: the options of $name differ between --help (<) and $page (>):"
    diff <(echo "$from_help") <(echo "$from_page")
    failures=$((failures + 1))
  else
    echo "ok: $name: $(echo $from_help)"
  fi
done
echo "man_options: $(($# - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
