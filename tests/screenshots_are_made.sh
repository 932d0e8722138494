#!/usr/bin/env bash
# `make screenshots` works on the program as it is: it makes every picture of docs/, and no other.
#   screenshots_are_made.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source=$1
build=$2
output=$(mktemp -d)
trap 'rm -rf "$output"' EXIT
"$source/tools/make_screenshots" "$build" "$output"
code=$?
[ "$code" -eq 0 ] || exit "$code"
made=$(cd "$output" && ls *.png)
kept=$(cd "$source/docs" && ls *.png)
if [ "$made" != "$kept" ]; then
  echo "FAIL: the pictures made differ from those of docs/"
  diff <(echo "$kept") <(echo "$made")
  exit 1
fi
