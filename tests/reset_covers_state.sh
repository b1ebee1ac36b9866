#!/bin/sh
# reset_covers_state.sh OBJDUMP ARCHIVE RESET_SOURCE
#
# Every writable global of the system library must be put back by the one reset: the name of each
# object in a data or BSS section (not the relocated constants of .data.rel.ro) must appear in the
# reset's source. A mangled name is state that the reset cannot name at all (an anonymous
# namespace, a function's static, a namespace of its own) and fails as well.
set -eu
objdump=$1 archive=$2 reset=$3
names=$("$objdump" -t "$archive" | awk -F'\t' '
  {
    n = split($1, left, " ")
    section = left[n]
    if (left[n - 1] != "O") next
    if (section ~ /^\.data\.rel\.ro/) next
    if (section !~ /^\.(data|bss)(\.|$)/) next
    m = split($2, right, " ")
    print right[m]
  }' | sort -u)
missing=""
for name in $names; do
  case $name in
    __asan* | __odr_asan* | __sancov*) ;;  # a sanitizer's own
    _Z*) missing="$missing $name (state the reset cannot reach)" ;;
    *) grep -qw -- "$name" "$reset" || missing="$missing $name" ;;
  esac
done
if [ -n "$missing" ]; then
  echo "reset_covers_state: not put back by $(basename "$reset"):$missing" >&2
  exit 1
fi
echo "reset_covers_state: $(echo "$names" | wc -w) globals, all put back"
