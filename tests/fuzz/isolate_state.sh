#!/bin/sh
# isolate_state.sh READELF OBJCOPY AR ARCHIVE OBJECT...
#
# Archives copies of the system's object files in which every writable data section (.data,
# .bss, .data.rel and their per-symbol and COMDAT forms; not the relocated constants of
# .data.rel.ro) is renamed zorva_state_data or zorva_state_bss. The linker then marks where the
# two sections begin and end, and a fuzz target can save and restore every global of the system.
set -eu
readelf=$1 objcopy=$2 ar=$3 archive=$4
shift 4
dir=$archive.objects
rm -rf "$dir" "$archive"
mkdir -p "$dir"
n=0
for object in "$@"; do
  n=$((n + 1))
  copy="$dir/$n-$(basename "$object")"
  # Section lines read "[Nr] Name Type Address Off Size ES Flg Lk Inf Al".
  renames=$("$readelf" -SW "$object" | sed -n 's/^ *\[ *[0-9]*\] //p' | awk '
    $1 ~ /^\.t(data|bss)/ { print "thread-local data in " FILENAME > "/dev/stderr"; exit 1 }
    $1 ~ /^\.data\.rel\.ro/ { next }
    $1 ~ /^\.(data|bss)(\.|$)/ && $7 ~ /W/ {
      print "--rename-section " $1 "=" ($2 == "NOBITS" ? "zorva_state_bss" : "zorva_state_data")
    }')
  # shellcheck disable=SC2086
  "$objcopy" $renames "$object" "$copy"
done
"$ar" rcs "$archive" "$dir"/*.o
