#!/usr/bin/env bash
# Installs what is missing, builds everything with the default preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake --preset default
cmake --build --preset default
ctest --preset default
