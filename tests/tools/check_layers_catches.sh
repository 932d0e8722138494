#!/usr/bin/env bash
# The include check of tools/check_layers.sh against small source trees: each row is one include
# that runs the wrong way, which the check must name, and a clean tree, which it must pass.
#   check_layers_catches.sh CHECK_LAYERS QT_WIDGETS_INCLUDE_DIR
set -euo pipefail
check=$1
widgets_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree of a few sources: a core formats file, a UI controls header, the main window's header.
make_tree() {
  rm -rf "$work/src"
  mkdir -p "$work/src/toolkit/platform" "$work/src/toolkit/formats" "$work/src/toolkit/controls" \
    "$work/src/app" "$work/src/wall"
  printf '#pragma once\n#include <QString>\n' >"$work/src/toolkit/platform/errors.h"
  printf '#include "toolkit/platform/errors.h"\n#include <QImage>\n' >"$work/src/toolkit/formats/text_list.cpp"
  printf '#pragma once\n#include "toolkit/formats/text_list.h"\n#include <QWidget>\n' >"$work/src/toolkit/controls/panel.h"
  printf '#pragma once\n#include <QMainWindow>\n' >"$work/src/app/nexpo_window.h"
  printf '#include "wall/wall_state.h"\n' >"$work/src/wall/wall_state.cpp"
  printf '#pragma once\n' >"$work/src/wall/wall_state.h"
  printf '%s\n' "$work/src/toolkit/platform/errors.h" "$work/src/toolkit/formats/text_list.cpp" \
    "$work/src/wall/wall_state.cpp" "$work/src/wall/wall_state.h" >"$work/core.txt"
  printf '%s\n' "$work/src/toolkit/controls/panel.h" "$work/src/app/nexpo_window.h" >"$work/ui.txt"
}

run_check() { "$check" "$work/src" "$work/core.txt" "$work/ui.txt" "$widgets_dir" 2>&1; }

make_tree
if ! output=$(run_check); then
  echo "FAIL: the clean tree is refused: $output"
  failures=$((failures + 1))
fi

# file | line added | what the check must say
while IFS='|' read -r file line expected; do
  make_tree
  printf '%s\n' "$line" >>"$work/src/$file"
  if output=$(run_check); then
    echo "FAIL: $file with $line passes the check"
    failures=$((failures + 1))
  elif ! grep -qF "$expected" <<<"$output"; then
    echo "FAIL: $file with $line: expected \"$expected\", got: $output"
    failures=$((failures + 1))
  fi
done <<'ROWS'
toolkit/platform/errors.h|#include "toolkit/formats/text_list.h"|of the room formats above it
toolkit/formats/text_list.cpp|#include "toolkit/controls/panel.h"|of the room controls above it
toolkit/controls/panel.h|#include "app/nexpo_window.h"|the toolkit includes the program's app/nexpo_window.h
toolkit/formats/text_list.cpp|#include "wall/wall_state.h"|the toolkit includes the program's wall/wall_state.h
wall/wall_state.cpp|#include "app/nexpo_window.h"|includes the UI header app/nexpo_window.h
wall/wall_state.h|#include "toolkit/controls/panel.h"|includes the UI header toolkit/controls/panel.h
wall/wall_state.cpp|#include <QWidget>|includes the widget header <QWidget>
toolkit/formats/text_list.cpp|#  include <QtWidgets/QLabel>|includes the widget header <QtWidgets/QLabel>
ROWS

[ "$failures" = 0 ] && echo "every wrong include was named"
exit $((failures > 0))
