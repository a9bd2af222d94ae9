#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the sanitizers (into
# build-fuzz/) and runs them on their seed corpora.
#
#   fuzz/run.sh                 every target for 60 seconds
#   fuzz/run.sh database 600    one target for ten minutes
#
# New inputs that add coverage are kept in build-fuzz/corpus/TARGET (the
# seeds in fuzz/corpus/TARGET stay as they are); a crash, a leak or a hang
# leaves its input in build-fuzz/findings/TARGET and ends the run with exit
# code 1. The whole output of a target is in build-fuzz/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(database csv settings key_decoder field_editor merge vcard)
only="${1:-}"
seconds="${2:-60}"
if [ -n "$only" ] && [ "$only" != all ]; then targets=("$only"); fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DFOLIX_FUZZ=ON -DFOLIX_TESTS=OFF -DFOLIX_BENCH=OFF >/dev/null
# Quiet when the build passes; a failing build shows why.
if ! out=$(cmake --build build-fuzz -j4 $(printf -- '--target %s_fuzz ' "${targets[@]}") 2>&1); then
  echo "$out" >&2
  echo "fuzz/run.sh: the fuzz targets do not build" >&2
  exit 1
fi

# The targets work in a temporary directory of their own: every path they
# are given is absolute.
here="$(pwd)"
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  echo "== $t for ${seconds}s"
  "build-fuzz/${t}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
      -max_len=65536 -rss_limit_mb=4096 -timeout=20 \
      -artifact_prefix="$here/build-fuzz/findings/$t/" \
      "$here/build-fuzz/corpus/$t" "$here/fuzz/corpus/$t" >"build-fuzz/$t.log" 2>&1 || true
  grep -E "DONE|stat::number|stat::average|stat::peak|ERROR|SUMMARY|Test unit written" \
      "build-fuzz/$t.log" || true
  if [ -n "$(ls -A "build-fuzz/findings/$t")" ]; then
    echo "fuzz/run.sh: $t found a fault: build-fuzz/findings/$t (log build-fuzz/$t.log)" >&2
    exit 1
  fi
done
