#!/usr/bin/env bash
# Installs the Debian packages that are missing: `setup.sh play` what building and playing the
# game needs, `setup.sh package` what building its Debian package needs (scripts/package.sh),
# `setup.sh` (or `setup.sh test`) all of that and everything the tests need as well, `setup.sh web`
# what building and serving the browser version needs (no toolkit), `setup.sh server` what the
# world's hall of fame needs (scripts/hall-server.sh), `setup.sh format` the formatters
# (scripts/format.sh).
set -euo pipefail

build_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-multimedia-dev
  libfontconfig-dev libsdl2-dev nlohmann-json3-dev
  # The translations: Qt's catalogs (lrelease), the plain table (python3), the desktop entry and
  # metadata (gettext), the help file and the manual page (po4a, groff's preconv).
  qt6-l10n-tools qt6-tools-dev python3 gettext po4a groff-base
)
# Qt's own texts (the file and input boxes) in the player's language.
play_packages=(fonts-liberation qt6-wayland qt6-translations-l10n)
# dpkg-buildflags and dpkg-shlibdeps; CPack looks at the program with file.
package_packages=(dpkg-dev file)
web_packages=(cmake ninja-build emscripten python3 nlohmann-json3-dev)
# The world's hall of fame (server/, scripts/hall-server.sh) and its tests.
server_packages=(
  "${build_packages[@]}"
  libboost1.81-dev libssl-dev nlohmann-json3-dev libpqxx-dev postgresql-15 python3 systemd
)
case ${1:-test} in
  web) packages=("${web_packages[@]}") ;;
  server) packages=("${server_packages[@]}") ;;
  format) packages=(clang-format node-js-beautify git) ;;
  play) packages=("${build_packages[@]}" "${play_packages[@]}") ;;
  package) packages=("${build_packages[@]}" "${package_packages[@]}") ;;
  test)
    packages=(
      "${build_packages[@]}" "${play_packages[@]}" "${package_packages[@]}"
      libgtest-dev libgmock-dev googletest libbenchmark-dev
      clang-14 libclang-rt-14-dev
      xvfb xauth xdotool x11-utils imagemagick openbox
      python3 util-linux
      lintian appstream desktop-file-utils groff-base man-db
      weston
      x11-xkb-utils xkb-data libweston-10-dev
      libsm-dev libice-dev
      "${web_packages[@]}" "${server_packages[@]}" chromium chromium-driver python3-selenium
      firefox-esr python3-websockets
      python3-xlib
      valgrind
      sox pulseaudio pulseaudio-utils
    )
    ;;
  *) echo "usage: setup.sh [test|play|package|web|server|format]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These Debian packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
