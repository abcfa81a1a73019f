#!/usr/bin/env bash
# Installs what is missing, builds everything with the default preset and runs every test, the
# keyboard tours of the parent's and the child's screens among them (ctest label "tour"), then
# builds the release preset so that the benchmarks (and the optimiser's warnings) stay compiling.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake --preset default
cmake --build --preset default
ctest --preset default
cmake --preset release
cmake --build --preset release
