#!/bin/sh
# layers_point_down.sh SOURCE_ROOT
#
# The system folders are layers, each using only the ones below it (ARCHITECTURE.md):
#   control   the entry, the switches, the timeline, the shutdown
#   scenes    the intro scenes, the main scene and its layers, the end picture
#   sound     video      (side by side: neither uses the other)
#   services  the data file, DOS memory, the ways out, the frame meter, the shared constants
#   platform/hw.h
# Fails on every include of a project header that a folder may not use.
set -eu
root=$1
allowed() {
  case $1 in
    services) echo "platform/hw.h services" ;;
    sound) echo "platform/hw.h services sound" ;;
    video) echo "platform/hw.h services video" ;;
    scenes) echo "platform/hw.h services sound video scenes" ;;
    control) echo "platform/hw.h services sound video scenes control" ;;
  esac
}
bad=0
for layer in services sound video scenes control; do
  for file in "$root/$layer"/*.h "$root/$layer"/*.cpp; do
    [ -e "$file" ] || continue
    for header in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
      ok=0
      for prefix in $(allowed "$layer"); do
        case $header in
          "$prefix" | "$prefix"/*) ok=1 ;;
        esac
      done
      if [ $ok = 0 ]; then
        echo "layers_point_down: $layer/$(basename "$file") includes $header" >&2
        bad=1
      fi
    done
  done
done
exit $bad
