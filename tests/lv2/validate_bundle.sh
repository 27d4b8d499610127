#!/usr/bin/env bash
# lv2_validate on every Turtle file of the bundle given; fails on any error or warning it prints.
# lv2_validate splits its arguments at spaces, so it runs inside the bundle with bare file names.
set -euo pipefail
cd "$1"
report=$(lv2_validate ./*.ttl 2>&1)
problems=$(grep -v -e '^Skipping file' -e '^Found 0 errors' -e '^$' <<<"$report" || true)
if ! grep -q '^Found 0 errors' <<<"$report" || [ -n "$problems" ]; then
  echo "$report" >&2
  exit 1
fi
