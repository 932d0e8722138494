#!/usr/bin/env bash
# Checks the direction of the includes of the sources under SRC (see docs/architecture.md):
#  - the toolkit's rooms include nothing of the program's concern rooms, and each room of the
#    toolkit only includes itself or the rooms below it:
#      platform < formats < pictures < controls < dialogs
#  - a core source (one of the files listed in CORE_LIST, one path a line) includes no widget
#    header: none of Qt Widgets, and none of the program's UI sources (the files listed in
#    UI_LIST), the main window's header among them.
# Prints each include that runs the wrong way, and exits 1 when there is one.
#   check_layers.sh SRC CORE_LIST UI_LIST QT_WIDGETS_INCLUDE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
core_list=$2
ui_list=$3
widgets_dir=$4

rank() {
  case $1 in
    platform) echo 1 ;;
    formats) echo 2 ;;
    pictures) echo 3 ;;
    controls) echo 4 ;;
    dialogs) echo 5 ;;
    *) echo 0 ;;
  esac
}

faults=0
fault() {
  echo "$1: $2"
  faults=$((faults + 1))
}

# The program's own includes of a file: one "path" a line.
own_includes() { sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$1"; }
system_includes() { sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]+)>.*/\1/p' "$1"; }

while IFS= read -r file; do
  relative=${file#"$src"/}
  room=$(echo "$relative" | cut -d/ -f2)
  own_rank=$(rank "$room")
  while IFS= read -r included; do
    case $included in
      app/* | wall/* | artwork/* | wallfiles/* | magnifier/* | notebook/*)
        fault "$relative" "the toolkit includes the program's $included" ;;
      toolkit/*)
        included_room=$(echo "$included" | cut -d/ -f2)
        [ "$(rank "$included_room")" -le "$own_rank" ] ||
          fault "$relative" "room $room includes $included, of the room $included_room above it" ;;
    esac
  done < <(own_includes "$file")
done < <(find "$src/toolkit" -name '*.h' -o -name '*.cpp' | sort)

declare -A ui_header=()
while IFS= read -r file; do
  case $file in *.h) ui_header[${file#"$src"/}]=1 ;; esac
done <"$ui_list"

while IFS= read -r file; do
  case $file in "$src"/*) ;; *) continue ;; esac # generated sources
  relative=${file#"$src"/}
  while IFS= read -r included; do
    [ -z "${ui_header[$included]:-}" ] || fault "$relative" "a core source includes the UI header $included"
  done < <(own_includes "$file")
  while IFS= read -r included; do
    header=${included#QtWidgets/}
    if [ "$header" != "$included" ] || [ -e "$widgets_dir/$header" ]; then
      fault "$relative" "a core source includes the widget header <$included>"
    fi
  done < <(system_includes "$file")
done <"$core_list"

[ "$faults" = 0 ] || {
  echo "$faults include(s) run the wrong way"
  exit 1
}
