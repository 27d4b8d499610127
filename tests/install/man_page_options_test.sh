#!/usr/bin/env bash
# The manual pages tell the truth about the options: ostrel-render.1 lists in OPTIONS exactly
# the options, with their value names, that the built tool's --help lists; the Standalone takes
# no options (JUCE's Standalone reads no command line), so ostrel-zorozir.1 lists none.
#   man_page_options_test.sh RENDER_TOOL MAN_PAGE_FOLDER
set -euo pipefail
render_tool="$1"
man_folder="$2"

fail() { echo "FAIL: $*" >&2; exit 1; }

# --help: the lines of its "Options:" block that start with an option, up to the gap before the
# description ("  -o, --output PATH      file to write" gives "-o, --output PATH").
help_options() {
  "$render_tool" --help | awk '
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

from_help="$(help_options)"
[ -n "$from_help" ] || fail "found no options in $render_tool --help"
from_page="$(page_options "$man_folder/ostrel-render.1.in")"
if [ "$from_help" != "$from_page" ]; then
  diff <(echo "$from_help") <(echo "$from_page") >&2 || true
  fail "ostrel-render.1 and ostrel-render --help list different options (< --help, > manual page)"
fi

grep -q "^\.SH OPTIONS" "$man_folder/ostrel-zorozir.1.in" &&
  fail "ostrel-zorozir.1 lists options, but the Standalone reads no command line"
echo "manual pages: ostrel-render's $(wc -l <<<"$from_help") options match its --help; ostrel-zorozir takes none"
