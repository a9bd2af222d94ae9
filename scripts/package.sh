#!/usr/bin/env bash
# Builds the Debian package from a Release build (into build-release/) and
# holds it to what Debian asks of a package: lintian without an error or a
# warning. With --install (what CI does, as root) it also installs the
# package with dpkg -i, tries the installed programs as a user would, purges
# it with dpkg -P and checks that nothing of it is left on the system.
# --install changes the system it runs on: it refuses unless it runs as
# root and either CI=true or FOLIX_PACKAGE_INSTALL=yes is set, and a
# folix package installed before is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."

install_check=no
[ "${1:-}" = "--install" ] && install_check=yes

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLIX_TESTS=OFF \
  -DFOLIX_BENCH=OFF -DFOLIX_WERROR="${FOLIX_WERROR:-OFF}" >/dev/null
cmake --build build-release
rm -f build-release/folix_*.deb
(cd build-release && cpack -G DEB >/dev/null)
deb=$(ls build-release/folix_*.deb)
echo "package: $deb"

if command -v lintian >/dev/null 2>&1; then
  # Errors and warnings fail; info and pedantic tags are shown.
  lintian --info --display-info --pedantic --fail-on error,warning "$deb"
  echo "lintian: no error, no warning"
else
  echo "lintian is missing (Debian package lintian): the package is not checked"
fi

[ "$install_check" = yes ] || exit 0
if [ "$(id -u)" != 0 ] || { [ "${CI:-}" != true ] && [ "${FOLIX_PACKAGE_INSTALL:-}" != yes ]; }; then
  echo "dpkg -i / dpkg -P skipped: needs root and CI=true or FOLIX_PACKAGE_INSTALL=yes"
  exit 0
fi
if dpkg -s folix >/dev/null 2>&1; then
  echo "dpkg -i / dpkg -P skipped: a folix package is installed on this system already"
  exit 0
fi

dpkg -i "$deb"
files=$(dpkg -L folix)
trap 'dpkg -P folix >/dev/null 2>&1 || true' EXIT
# The commands a user types, and their manual pages.
folix --version | grep -q '^folix 1\.'
folixdb --version | grep -q '^folixdb 1\.'
folix-install --version | grep -q '^folix-install (FOLIX) 1\.'
folix-install --help | grep -q '^usage: folix-install'
for page in folix folixdb folix-install; do man -w "$page" >/dev/null; done
# A database made and checked with the installed folixdb.
work=$(mktemp -d)
(cd "$work" && folixdb create CLIENTS >/dev/null && folixdb check CLIENTS >/dev/null)
rm -rf "$work"

dpkg -P folix
trap - EXIT
if dpkg -s folix >/dev/null 2>&1; then
  echo "dpkg -P left the package registered" >&2
  exit 1
fi
left=0
while IFS= read -r path; do
  case "$path" in /. | /usr | /usr/bin | /usr/lib | /usr/share | /usr/share/doc | /usr/share/man | /usr/share/man/man1) continue ;; esac
  if [ -e "$path" ] || [ -L "$path" ]; then
    echo "left behind after dpkg -P: $path" >&2
    left=1
  fi
done <<< "$files"
[ "$left" = 0 ]
echo "dpkg -i, the installed programs and dpkg -P: nothing left behind"
