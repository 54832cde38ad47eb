#!/usr/bin/env bash
# The automation service as a shell script uses it: gdbus calls on a private session bus that
# starts the editor from the service file "glyphsmith --RegServer" wrote; and the service file
# that "cmake --install" writes.
# Usage: gdbus-smoke.sh PROGRAM BUILD_DIR
set -euo pipefail

if [ "${1:-}" = --on-bus ]; then
  shift
  dest=(--session --dest org.glyphsmith.QLM)
  expect() { # expect WANTED COMMAND...: the command prints exactly WANTED
    local got
    got=$("${@:2}" 2>&1) || true
    if [ "$got" != "$1" ]; then
      echo "gdbus-smoke: $*" >&2
      echo "  wanted: $1" >&2
      echo "  got:    $got" >&2
      exit 1
    fi
  }
  # wait_for_owner true|false: waits up to 30 s until the bus name has an owner (or none).
  wait_for_owner() {
    local owned
    for _ in $(seq 1 60); do
      owned=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.glyphsmith.QLM)
      [ "$owned" = "($1,)" ] && return 0
      sleep 0.5
    done
    return 1
  }
  font=$work/out.fnt
  # The first call starts the editor.
  expect "(objectpath '/Fonts/1',)" \
    gdbus call "${dest[@]}" --object-path /Fonts --method org.glyphsmith.QLM.IChyronRasterFonts.Add false
  expect "(<1>,)" gdbus call "${dest[@]}" --object-path /Fonts \
    --method org.freedesktop.DBus.Properties.Get org.glyphsmith.QLM.IChyronRasterFonts Count
  expect "()" gdbus call "${dest[@]}" --object-path /Fonts/1 \
    --method org.freedesktop.DBus.Properties.Set org.glyphsmith.QLM.IChyronRasterFont Name "<'From gdbus'>"
  expect "(true,)" gdbus call "${dest[@]}" --object-path /Fonts/1 \
    --method org.glyphsmith.QLM.IChyronRasterFont.SaveAsInfinit "$font"
  expect "(<'out.fnt'>,)" gdbus call "${dest[@]}" --object-path /Fonts/1 \
    --method org.freedesktop.DBus.Properties.Get org.glyphsmith.QLM.IChyronRasterFont FileName
  expect "Error: GDBus.Error:org.glyphsmith.QLM.Error: List index out of bounds (1)" \
    gdbus call "${dest[@]}" --object-path /Fonts --method org.glyphsmith.QLM.IChyronRasterFonts.Items 1
  expect "()" gdbus call "${dest[@]}" --object-path /Fonts/1 --method org.glyphsmith.QLM.IChyronRasterFont.Close 0
  expect "(<''>,)" gdbus call "${dest[@]}" --object-path /Fonts/1 \
    --method org.freedesktop.DBus.Properties.Get org.glyphsmith.QLM.IChyronRasterFont Name
  grep -q "From gdbus" "$font"
  # No client left: the editor goes by itself.
  if ! wait_for_owner false; then
    echo "gdbus-smoke: the editor did not end after its last client left" >&2
    exit 1
  fi
  # A run the user starts takes the name too, once its window has painted, and counts its editor.
  "$program" "$font" &
  user=$!
  wait_for_owner true || true
  expect "(<1>,)" gdbus call "${dest[@]}" --object-path /Fonts \
    --method org.freedesktop.DBus.Properties.Get org.glyphsmith.QLM.IChyronRasterFonts Count
  kill "$user"
  wait "$user" || true
  exit 0
fi

program=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export work program
export XDG_DATA_HOME=$work/data GLYPHSMITH_CONFIG_DIR=$work/config QT_QPA_PLATFORM=offscreen

"$program" --RegServer
service=$XDG_DATA_HOME/dbus-1/services/org.glyphsmith.QLM.service
grep -qx "Exec=$(readlink -f "$program") --automation" "$service"
# The bus reads the service folders of the environment it starts in.
dbus-run-session -- "$0" --on-bus
"$program" --UnregServer
[ ! -e "$service" ]

# cmake --install names the installed program.
cmake --install "$build" --component dbus-service --prefix "$work/prefix" >/dev/null
installed=$work/prefix/share/dbus-1/services/org.glyphsmith.QLM.service
printf '[D-BUS Service]\nName=org.glyphsmith.QLM\nExec=%s --automation\n' "$work/prefix/bin/glyphsmith" | cmp - "$installed"
echo "gdbus-smoke: passed"
