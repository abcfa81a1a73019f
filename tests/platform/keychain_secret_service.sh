#!/bin/sh
# Runs the Secret Service keychain tests against a private gnome-keyring: a fresh HOME and runtime
# folder, a D-Bus session of their own, the keyring unlocked with a test password. The desktop's
# own keyring is never reached. Exits 77 (skipped) only when the programs are missing.
set -eu

binary=${1:?usage: keychain_secret_service.sh <test binary> [gtest arguments]}
shift

for program in dbus-run-session dbus-send gnome-keyring-daemon; do
    if ! command -v "$program" >/dev/null 2>&1; then
        echo "SKIPPED: $program is not installed (Debian packages dbus-bin and gnome-keyring);" \
             "the Secret Service keychain test needs it"
        exit 77
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/norvanta-keyring-XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -m 700 "$scratch/home" "$scratch/runtime"

# Nothing of the caller's session may leak in.
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK DISPLAY WAYLAND_DISPLAY || true
export HOME="$scratch/home"
export XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
export NORVANTA_PRIVATE_KEYRING=1

dbus-run-session -- sh -c '
    set -u
    # --unlock reads the password on stdin and creates the "login" keyring with it in the fresh
    # HOME. The daemon stays a child of this shell, so it is stopped and reaped here.
    printf %s "norvanta-test-password" |
        gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    daemon=$!

    # Wait until it owns the Secret Service name; a request before that would make the bus start
    # a second, locked keyring by activation.
    ready=no
    for attempt in $(seq 1 200); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q "boolean true"; then
            ready=yes
            break
        fi
        kill -0 "$daemon" 2>/dev/null || break
        sleep 0.05
    done
    if [ "$ready" != yes ]; then
        echo "gnome-keyring-daemon did not start its Secret Service" >&2
        kill "$daemon" 2>/dev/null
        exit 1
    fi

    status=0
    "$@" || status=$?
    kill "$daemon" 2>/dev/null
    wait "$daemon" 2>/dev/null
    exit "$status"
' keyring-session "$binary" "$@"
