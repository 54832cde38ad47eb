#!/usr/bin/env bash
# Builds each layer probe: the ones that include a higher layer must fail because the header is not
# found (not for any other reason), the control must build.
set -u
build=$1
cmake=$2
status=0
for cpp in "$(dirname "$0")"/*.cpp; do
  name=$(basename "$cpp" .cpp)
  header=$(sed -n 's/^#include "\(.*\)"$/\1/p' "$cpp")
  out=$("$cmake" --build "$build" --target "layer-probe-$name" 2>&1)
  built=$?
  if [ "$name" = editor-includes-widgets ]; then
    if [ $built -ne 0 ]; then
      echo "FAIL $name: a lower layer's header does not build"; echo "$out"; status=1
    else
      echo "ok   $name builds"
    fi
  elif [ $built -eq 0 ]; then
    echo "FAIL $name: $header was found"; status=1
  elif ! grep -q "$header: No such file or directory" <<<"$out"; then
    echo "FAIL $name: failed for another reason"; echo "$out"; status=1
  else
    echo "ok   $name: $header not found"
  fi
done
exit $status
