#!/usr/bin/env bash
# The ecosystem's own validators on what the package ships; any error or warning fails.
#   check.sh desktop FILE        desktop-file-validate
#   check.sh metainfo FILE       appstreamcli validate, offline and pedantic
#   check.sh man FILE            groff and man with every warning on, as lintian runs them
#   check.sh lintian DIR         lintian on the one .deb in DIR
#   check.sh tree DIR            the .deb in DIR unpacked: the installed desktop entry, metadata and icons together
#   check.sh prefix BUILD        `cmake --install BUILD` under a prefix and staged with DESTDIR: the same layout
#   check.sh reproducible DIR    a second package built from a copy of the tree elsewhere, with other
#                                file times and umask, is byte for byte the .deb in DIR
set -euo pipefail
mode=$1
target=$2
log=$(mktemp)
trap 'rm -rf "$log" ${root:+"$root"}' EXIT

fail_on() {  # pattern: lines of the log that fail the check
  if grep -E "$1" "$log" >/dev/null; then
    cat "$log" >&2
    exit 1
  fi
}

the_deb() {
  local debs=("$1"/*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one .deb in $1" >&2; exit 1; }
  echo "${debs[0]}"
}

case $mode in
  desktop)
    desktop-file-validate "$target" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    fail_on '.'
    ;;
  metainfo)
    appstreamcli validate --no-net --pedantic --explain "$target" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    cat "$log"
    fail_on '^(E|W):'
    ;;
  man)
    groff -ww -z -man "$target" >"$log" 2>&1
    LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$target" 2>>"$log" >/dev/null
    fail_on '.'
    ;;
  lintian)
    deb=$(the_deb "$target")
    lintian --fail-on error,warning --info --display-info --pedantic "$deb" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    cat "$log"
    fail_on '^(E|W):'
    ;;
  tree)
    deb=$(the_deb "$target")
    root=$(mktemp -d)
    dpkg-deb -x "$deb" "$root"
    id=io.github.zumbrax.zumbrax
    for f in usr/games/zumbrax usr/games/zumbrax-replay-check usr/share/zumbrax/zumbrax.hlp \
             usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml usr/share/man/man6/zumbrax.6.gz \
             usr/share/man/man6/zumbrax-replay-check.6.gz usr/share/doc/zumbrax/copyright; do
      [ -f "$root/$f" ] || { echo "missing from the package: /$f" >&2; exit 1; }
    done
    for size in 16 24 32 48 64 128 256; do
      icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
      [ "$(identify -format '%wx%h' "$icon" 2>&1)" = "${size}x${size}" ] ||
        { echo "no ${size}x${size} icon at /${icon#"$root"/}" >&2; exit 1; }
    done
    desktop-file-validate "$root/usr/share/applications/$id.desktop" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    grep -qx "StartupWMClass=$id" "$root/usr/share/applications/$id.desktop" ||
      { echo "the desktop entry does not name the window's class $id" >&2; exit 1; }
    appstreamcli validate-tree --no-net --pedantic --explain "$root" >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    cat "$log"
    fail_on '^(E|W):|^warning|^error'
    ;;
  prefix)
    root=$(mktemp -d)
    layout() {  # the files an install under prefix $1 must hold
      local id=io.github.zumbrax.zumbrax size
      echo "$1/bin/zumbrax $1/bin/zumbrax-replay-check $1/share/zumbrax/zumbrax.hlp $1/share/applications/$id.desktop"
      echo "$1/share/metainfo/$id.metainfo.xml $1/share/man/man6/zumbrax.6.gz $1/share/man/man6/zumbrax-replay-check.6.gz"
      echo "$1/share/doc/zumbrax/copyright"
      for size in 16 24 32 48 64 128 256; do echo "$1/share/icons/hicolor/${size}x${size}/apps/$id.png"; done
    }
    cmake --install "$target" --prefix "$root/home/.local" >"$log"
    DESTDIR="$root/stage" cmake --install "$target" --prefix /opt/zumbrax >>"$log"
    for f in $(layout "$root/home/.local") $(layout "$root/stage/opt/zumbrax"); do
      [ -f "$f" ] || { cat "$log" >&2; echo "not installed: ${f#"$root"}" >&2; exit 1; }
    done
    # Nothing outside the prefix or the staging root, and no absolute path of the build written in.
    stray=$(find "$root" -mindepth 1 -maxdepth 1 ! -name home ! -name stage)
    [ -z "$stray" ] || { echo "installed outside the prefix: $stray" >&2; exit 1; }
    # The two programs of a debug build name their sources in their debugging information.
    if grep -rl --exclude=zumbrax --exclude=zumbrax-replay-check "$target\|$root" "$root" >&2; then
      echo "these installed files name the build tree or the install root" >&2
      exit 1
    fi
    appstreamcli validate-tree --no-net --pedantic "$root/home/.local" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    fail_on '^(E|W):'
    ;;
  reproducible)
    deb=$(the_deb "$target")
    source=$(cd "$(dirname "$0")/../.." && pwd)
    root=$(mktemp -d)
    mkdir "$root/src"
    # The working tree as a fresh checkout would hold it: no build trees, every file's time now.
    if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
      git -C "$source" ls-files -z -co --exclude-standard | tar -C "$source" --null -T - -cf - | tar -C "$root/src" -mxf -
      # The copy has no history to take the time from: the same commit's, as package.sh takes it.
      [ -n "${SOURCE_DATE_EPOCH:-}" ] || export SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct)
    else
      tar -C "$source" --exclude='./build*' -cf - . | tar -C "$root/src" -mxf -
    fi
    (umask 0002 && bash "$root/src/scripts/package.sh") >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    again=$(the_deb "$root/src/build-package")
    if ! cmp "$deb" "$again" >&2; then
      diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again") >&2 || true  # names, modes, owners, times
      cmp <(dpkg-deb --fsys-tarfile "$deb") <(dpkg-deb --fsys-tarfile "$again") >&2 || true
      cmp <(dpkg-deb --ctrl-tarfile "$deb") <(dpkg-deb --ctrl-tarfile "$again") >&2 || true
      echo "two builds of one tree gave different packages: $deb and $again" >&2
      exit 1
    fi
    echo "$(basename "$deb"): the same $(stat -c %s "$deb") bytes from $source and from $root/src"
    ;;
  *)
    echo "unknown check: $mode" >&2
    exit 2
    ;;
esac
