#!/usr/bin/env bash
# Builds each layer probe named after the build tree and cmake: the ones that include a higher
# layer must fail because the header is not found (not for any other reason), the controls (first
# line "// The control") must build.
set -u
build=$1
cmake=$2
shift 2
status=0
for name in "$@"; do
  cpp="$(dirname "$0")/$name.cpp"
  header=$(sed -n 's/^#include "\(.*\)"$/\1/p' "$cpp" | head -n 1)
  out=$("$cmake" --build "$build" --target "layer-probe-$name" 2>&1)
  built=$?
  if head -n 1 "$cpp" | grep '^// The control' >/dev/null; then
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
if [ $# -eq 0 ]; then
  echo "FAIL no probes given"; status=1
fi
exit $status
