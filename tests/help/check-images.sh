#!/usr/bin/env bash
# The manual's pictures: every picture it shows exists in help/images, every file there is shown,
# each has a caption, together they stay small, and no window in them names a place outside the
# demonstration's home (scripts/manual-pictures lists what each window showed, with the picture's
# checksum, in picture-texts.txt beside this script).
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
texts="$(dirname "$0")/picture-texts.txt"
home=/home/demo
if [ ! -f "$texts" ]; then
  echo "missing $texts: run scripts/manual-pictures"; status=1
else
  for f in "$help"/images/*.png; do
    name=$(basename "$f")
    listed=$(grep -m1 "^== $name " "$texts" | cut -d' ' -f3 || true)
    if [ -z "$listed" ]; then
      echo "no texts listed for images/$name: run scripts/manual-pictures"; status=1
    elif [ "$listed" != "$(sha256sum "$f" | cut -d' ' -f1)" ]; then
      echo "images/$name is not the picture its texts were listed with: run scripts/manual-pictures"; status=1
    fi
  done
  # A path: a slash that no word character, dot or tilde leads, then a name ("file:///x" too).
  # Those that are the home or lie inside it are the demonstration's own.
  outside=$(grep -v '^#' "$texts" | grep -v '^== ' | grep -oP '(?<![\w.~/-])/+[\w.][^\s"'"'"';,)<>]*' |
            grep -vE "^$home(/|$)" || true)
  if [ -n "$outside" ]; then
    echo "the pictures show places outside $home:"
    sort -u <<<"$outside" | sed 's/^/  /'
    status=1
  fi
fi
[ $status -eq 0 ] && echo "manual pictures: $(wc -w <<<"$named") shown, all present"
exit $status
