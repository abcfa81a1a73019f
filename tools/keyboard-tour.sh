#!/usr/bin/env bash
# Runs the application on a virtual display, against the local stand-in, in a fresh home, and
# drives it from the keyboard alone through every screen built so far: the role choice, the
# region, sign-in, account creation, the dashboard's stand-in, sign-out, a failed sign-in with its
# alert, and the join-family sheet. After each step it saves a screenshot to <outdir> (default
# build/keyboard-tour), named for the step, so a person can check focus and result.
# Usage: tools/keyboard-tour.sh [outdir]
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/keyboard-tour}")"
mkdir -p "$out"
tools/setup.sh

source tools/tour-common.sh

key Tab;                              shot 01-role-parent-card-focused
key Tab shift+Tab space; sleep 0.6;   shot 02-region
key Tab Tab space Tab Tab;            shot 03-newzealand-chosen-continue-focused
key Return; sleep 1.2;                shot 04-sign-in-email-focused
key Tab Tab Tab; key space; sleep 0.8; shot 05-account-creation-name-focused
type "Pat Lee"; key Tab; type "pat@example.com"; key Tab; type "0412345678"; key Tab
type "secret12!"; key Tab; type "secret12!"; key Tab
shot 06-create-account-focused
key Return; sleep 2;                  shot 07-dashboard
key Tab;                              shot 08-sign-out-focused
key space; sleep 1;                   shot 09-signed-out
type "pat@example.com"; key Tab; type "wrong"; key Return; sleep 0.5
shot 10-return-in-password-does-nothing
key Tab Tab Return; sleep 1.5;        shot 11-alert
key Escape; sleep 0.6;                shot 12-alert-closed-sign-in-focused
key Tab Tab space; sleep 0.8;         shot 13-join-family-close-focused
key Escape; sleep 0.6;                shot 14-join-family-closed
echo "requests the stand-in saw:"; grep -E '^\[StandIn\]' "$out/app.log" || true
