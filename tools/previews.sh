#!/usr/bin/env bash
# Renders every screen in each of its states, light and dark, to PNG files; a screen that scrolls
# gets further files for the rest of its content (…-scroll1.png, …). The states are named in the
# preview tool (tools/preview/main.cpp), which also sets up what each needs. Each state is drawn at
# phone size (390 x 844, in <screen>-<state>), in a wide window (1024 x 768, in …-wide) and, for the
# child device's screens, on a large phone (430 x 932, in …-430).
# Usage: tools/previews.sh [outdir]   (default: build/previews)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/previews}"
# Qt seeds its string hash per process, and a child's avatar colour follows that hash; a fixed seed
# makes two renders of one state comparable pixel for pixel.
export QT_HASH_SEED=0

tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target norvanta-preview >/dev/null
preview=build/default/tools/preview/norvanta-preview

# render <screen> <folder> <state or settings...>: the state at every size it is looked at.
render() {
  local screen=$1 folder=$2
  shift 2
  QT_QPA_PLATFORM=offscreen "$preview" "$screen" "$out/$screen-$folder" "$@" >/dev/null
  QT_QPA_PLATFORM=offscreen "$preview" "$screen" "$out/$screen-$folder-wide" "$@" @size=1024x768 >/dev/null
  case $screen in
    Child* | DoHInstructionsView)
      QT_QPA_PLATFORM=offscreen "$preview" "$screen" "$out/$screen-$folder-430" "$@" @size=430x932 >/dev/null ;;
  esac
}

# screen  state  (the state names the folder the files go to)
while read -r screen state; do
  render "$screen" "$state" "$state"
done <<'LIST'
RoleSelectionView role
RoleSelectionView region
LoginView empty
LoginView filled
LoginView error
LoginView outsideText
LoginView loading
LoginView biometric
LoginView touchid
LoginView register
RegisterView empty
RegisterView filled
RegisterView error
RegisterView accountCreated
RegisterView loading
RegisterView strength0
RegisterView strength1
RegisterView strength2
RegisterView strength3
RegisterView strength4
ChildEnrollmentView start
ChildEnrollmentView starting
ChildEnrollmentView code
ChildEnrollmentView longCode
ChildEnrollmentView outsideText
ChildEnrollmentView stopped
ChildHomeView active
ChildHomeView connecting
ChildHomeView disconnected
ChildHomeView required
ChildHomeView offline
ChildSettingsView list
ChildSettingsView reset
ChildSettingsView enrolled
ChildSettingsView outsideText
DoHInstructionsView empty
DoHInstructionsView enrolled
DeviceListView loading
DeviceListView empty
DeviceListView list
DeviceListView menu
DeviceListView logout
DeviceListView waiting
DeviceListView outsideText
SettingsView list
SettingsView confirm
SettingsView password
SettingsView deleting
SettingsView error
AddDeviceSheet sheet
AddDeviceSheet outsideText
ScannerView camera
ScannerView scanned
ScannerView processing
ScannerView error
ScannerView success
ManualEnrollmentView form
ManualEnrollmentView filled
ManualEnrollmentView error
ManualEnrollmentView instructions
ChildDetailView realTime
ChildDetailView blocked
ChildDetailView sitesBlocked
ChildDetailView sitesAllowed
ChildDetailView waiting
ChildDetailView waitingTwo
ChildDetailView empty
ChildDetailView delete
ChildDetailView unlink
ChildDetailView error
ChildDetailView outsideText
LinkDeviceView loading
LinkDeviceView empty
LinkDeviceView list
JoinFamilyView code
JoinFamilyView typed
JoinFamilyView validating
JoinFamilyView invalid
JoinFamilyView account
JoinFamilyView mismatch
JoinFamilyView joining
JoinFamilyView error
JoinFamilyView accountCreated
JoinFamilyView scanner
JoinFamilyView outsideText
JoinFamilyView outsideTextValid
FamilyMembersView loading
FamilyMembersView primary
FamilyMembersView member
FamilyMembersView error
FamilyMembersView invite
FamilyMembersView memberSheet
FamilyMembersView remove
FamilyMembersView outsideText
FamilyMembersView outsideTextInvite
FamilyMembersView outsideTextMember
HomeNetworkView loading
HomeNetworkView notSetUp
HomeNetworkView create
HomeNetworkView connected
HomeNetworkView mismatch
HomeNetworkView updating
HomeNetworkView update
HomeNetworkView banner
HomeNetworkView error
HomeNetworkView outsideText
LIST
# screen  folder  settings (given to the tool directly; the child screens fill in sample content)
while read -r screen folder settings; do
  # shellcheck disable=SC2086  # the settings are separate words
  render "$screen" "$folder" $settings
done <<'LIST'
AddChildView empty
AddChildView filled model.name=Leo model.birthYear=2017
EditChildNameView filled currentName=Mia model.appear()
LIST
echo "previews in $out"
