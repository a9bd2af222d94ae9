#!/usr/bin/env bash
# Builds FOLIX and starts it in a working folder of its own (run/), so that
# the databases and settings it writes stay out of the sources.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target folix folixdb
mkdir -p run
cd run
exec ../build/folix "$@"
