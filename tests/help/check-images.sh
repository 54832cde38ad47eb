#!/usr/bin/env bash
# The manual's pictures: every picture it shows exists in help/images, every file there is shown,
# each has a caption, and together they stay small.
set -euo pipefail
help="${1:?usage: check-images.sh HELP_DIR}"
manual="$help/glyphsmith.html"
status=0
named=$(grep -o 'src="images/[^"]*"' "$manual" | sed 's/^src="images\///; s/"$//' | sort -u)
[ -n "$named" ] || { echo "the manual shows no pictures"; exit 1; }
for f in $named; do
  [ -f "$help/images/$f" ] || { echo "missing picture: images/$f"; status=1; }
done
for f in "$help"/images/*; do
  name=$(basename "$f")
  grep -qx "$name" <<<"$named" || { echo "not shown by the manual: images/$name"; status=1; }
done
figures=$(grep -c '<figure' "$manual" || true)
captions=$(grep -c '<figcaption' "$manual" || true)
[ "$figures" = "$captions" ] || { echo "$figures figures but $captions captions"; status=1; }
total=$(cat "$help"/images/* | wc -c)
[ "$total" -le $((600 * 1024)) ] || { echo "the pictures take $total bytes (at most 600 KB)"; status=1; }
[ $status -eq 0 ] && echo "manual pictures: $(wc -w <<<"$named") shown, all present"
exit $status
