#!/usr/bin/env bash
# Installs every Debian package the project needs. Quiet and quick when all are present.
set -euo pipefail

packages=(
  # compiler and build tools
  build-essential cmake ninja-build ccache pkg-config git
  # the release build's linker, which places the code of the start together (startup-order.txt),
  # and what tools/startup-order.sh traces the start with
  lld valgrind
  # Qt 6 and the QML modules the screens use
  qt6-base-dev qt6-declarative-dev qt6-svg-dev qt6-multimedia-dev qt6-5compat-dev
  qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-shapes qml6-module-qtquick-dialogs
  qml6-module-qt5compat-graphicaleffects qml6-module-qtmultimedia qml6-module-qttest
  libqt6svg6
  # core libraries
  libcurl4-openssl-dev nlohmann-json3-dev libzxing-dev libicu-dev
  # keychain: libsecret, and a private keyring for its test
  libsecret-1-dev gnome-keyring dbus dbus-bin
  # test service
  libcpp-httplib-dev libssl-dev openssl
  # the stand-in's transport (Boost.Beast and Asio, header-only)
  libboost-dev
  # coded request bodies in the stand-in's tests
  zlib1g-dev
  # tests, benchmarks, fuzzing
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # the records fuzzer: clang 16 is the first to compile libstdc++'s <expected>
  clang-16 libclang-rt-16-dev
  # display and fonts
  xvfb xauth fonts-dejavu-core fonts-material-design-icons-iconfont
  # the icon font is cut down to the glyphs the screens use at build time
  python3-fonttools
  # driving the running application from the keyboard (tools/keyboard-tour*.sh) and seeing it;
  # the child's tour enrols through the stand-in's API with the code read from the QR code
  xdotool x11-apps curl zxing-cpp-tools
  # and what a copy button put on the clipboard
  xclip
  # and reading where the focus is from outside, over the accessibility bus that Qt serves:
  # its bus launcher and registry, and Debian's python with the bindings of its client library
  at-spi2-core gir1.2-atspi-2.0 python3-gi
  # the text face of the screens, and colour glyphs for the region flags
  fonts-inter fonts-noto-color-emoji
  # real faces for scripts that stack marks above and below the line, so that names in them draw
  # as they may on a phone and the outside-text sweep measures their ink: a Tibetan face whose
  # stacks reach far below the descent it declares (the smaller Tibetan faces declare room for
  # theirs, so a line box already holds them), and a Thai one whose marks reach above its ascent
  fonts-monlam fonts-tlwg-loma-otf
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "setup: installing ${#missing[@]} package(s): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
