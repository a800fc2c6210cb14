#!/usr/bin/env bash
# Builds the Debian package from a Release build (the `package` preset, build-package/) and leaves
# zumbrax_<version>_<arch>.deb there. The compiler and linker flags are Debian's own
# (dpkg-buildflags, every hardening feature on), and the program goes to /usr/games as Debian's
# games do.
#
# Two builds of one commit give the same bytes: every time in the package is SOURCE_DATE_EPOCH,
# the commit's time unless the caller sets it (outside a git checkout, the date of the newest
# entry in packaging/changelog), and the umask is 022.
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022  # CPack gives the .deb's own parts the modes of the files it writes
bash scripts/setup.sh package
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' packaging/changelog | head -n 1)" +%s)
fi
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset package \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -fno-ident" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset package
rm -f build-package/*.deb
cpack --preset package >/dev/null
ls build-package/*.deb
