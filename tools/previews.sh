#!/usr/bin/env bash
# Renders every screen in its main states, light and dark, to PNG files.
# Usage: tools/previews.sh [outdir]   (default: build/previews)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/previews}"

tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target norvanta-preview >/dev/null
preview=build/default/tools/preview/norvanta-preview

# screen  state  (the state names the folder the two files go to)
while read -r screen state; do
  QT_QPA_PLATFORM=offscreen "$preview" "$screen" "$out/$screen-$state" "$state" >/dev/null
done <<'LIST'
RoleSelectionView role
RoleSelectionView region
LoginView empty
LoginView filled
LoginView error
RegisterView empty
RegisterView filled
RegisterView error
LIST
echo "previews in $out"
