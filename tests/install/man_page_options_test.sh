#!/usr/bin/env bash
# The manual pages tell the truth about the options: each program's page lists in OPTIONS exactly
# the options, with their value names, that the built program's --help lists.
#   man_page_options_test.sh RENDER_TOOL STANDALONE MAN_PAGE_FOLDER
set -euo pipefail
render_tool="$1"
standalone="$2"
man_folder="$3"

fail() { echo "FAIL: $*" >&2; exit 1; }

# --help: the lines of its "Options:" block that start with an option, up to the gap before the
# description ("  -o, --output PATH      file to write" gives "-o, --output PATH").
help_options() {
  "$1" --help | awk '
    /^Options:/ { inside = 1; next }
    inside && /^[^ ]/ { inside = 0 }
    inside && /^  -/ { sub(/^  /, ""); sub(/  .*/, ""); print }' | LC_ALL=C sort
}

# A page's OPTIONS section: the first line of each .TP entry, fonts and escapes taken out.
page_options() {
  awk '
    /^\.SH / { inside = ($0 ~ /^\.SH OPTIONS/); next }
    inside && /^\.TP/ { getline; print }' "$1" |
    sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' | LC_ALL=C sort
}

check_page() {
  local program="$1" page="$2"
  local from_help from_page
  from_help="$(help_options "$program")"
  [ -n "$from_help" ] || fail "found no options in $program --help"
  from_page="$(page_options "$man_folder/$page")"
  if [ "$from_help" != "$from_page" ]; then
    diff <(echo "$from_help") <(echo "$from_page") >&2 || true
    fail "$page and $program --help list different options (< --help, > manual page)"
  fi
  echo "manual page $page: its $(wc -l <<<"$from_help") options match --help"
}

check_page "$render_tool" ostrel-render.1.in
# The Standalone answers --help before it opens a window.
check_page "$standalone" ostrel-zorozir.1.in

# --version, which both pages list, names the program and its version.
for program in "$render_tool" "$standalone"; do
  version="$("$program" --version)"
  grep -q "(Ostrel Zorozir) [0-9]" <<<"$version" || fail "$program --version says: $version"
  grep -q "JUCE v" <<<"$version" || fail "$program --version does not name JUCE: $version"
done
echo "--version: both programs name themselves and JUCE"
