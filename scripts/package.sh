#!/usr/bin/env bash
# Builds the Debian package from a Release build (the `package` preset, build-package/) and leaves
# zumbrax_<version>_<arch>.deb there. The compiler and linker flags are Debian's own
# (dpkg-buildflags, every hardening feature on), and the program goes to /usr/games as Debian's
# games do.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset package \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -fno-ident" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset package
rm -f build-package/*.deb
cpack --preset package >/dev/null
ls build-package/*.deb
