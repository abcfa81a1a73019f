#!/usr/bin/env bash
# Makes src/app/startup-order.txt again: the executable's functions and data that the application's
# start touches, which the release build places together. Traces the release build's start under
# valgrind (every instruction and memory access), so it is slow (see docs/startup.md).
set -euo pipefail
cd "$(dirname "$0")/.."

command -v valgrind >/dev/null || { echo "startup-order: valgrind is missing: run tools/setup.sh"; exit 1; }
cmake --preset release >/dev/null
cmake --build --preset release --target startup_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -O2 -o "$work/touches" tools/startup-order/touches.cpp
python3 tools/startup-order/trace.py build/release/bench/startup_bench src/app/startup-order.txt "$work/touches"
