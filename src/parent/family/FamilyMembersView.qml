import QtQuick
import QtQuick.Layouts
import Norvanta

// The family: its name, its parents with role and state and, for the primary parent, the pending
// invitations, a new invitation, each other parent's permissions and removal. A sheet of the
// dashboard and of the settings; it loads the family each time it is shown.
FocusScope {
    id: root
    objectName: "familyMembersView"
    focus: true
    property AuthState authState
    property bool animated: true
    readonly property alias model: view
    readonly property real errorSymbolSize: 60
    readonly property real errorSymbolOpacity: 0.5
    readonly property real houseCircleSize: 50
    readonly property real headingInset: 4
    readonly property real headerShadowRadius: 12
    readonly property real headerShadowY: 4
    signal closeRequested()

    FamilyMembersViewModel {
        id: view
        onDismissRequested: root.closeRequested()
    }
    // The sheet opens on its first control, "Done", which is there while the family loads.
    Component.onCompleted: {
        bar.leadingButton.focus = true
        view.loadFamily()
    }

    readonly property bool covered: view.showInviteSheet || view.showMemberSheet || view.showError
                                    || view.showRemoveConfirmation

    Rectangle {
        anchors.fill: parent
        color: Theme.dark ? Theme.screenBackgroundDark : Theme.screenBackgroundLight
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        enabled: !root.covered

        SheetBar {
            id: bar
            Layout.fillWidth: true
            z: 2
            title: "Family"
            leadingText: "Done"
            onLeadingClicked: view.done()
            BarSymbolButton {
                id: createInvitationButton
                objectName: "createInvitationButton"
                anchors.right: parent.right
                anchors.rightMargin: Theme.standardPadding
                anchors.verticalCenter: parent.verticalCenter
                visible: view.isPrimary
                enabled: !view.isCreatingInvite
                symbol: "person.badge.plus"
                accessibleName: "Invite Family Member"
                onClicked: view.createInvitation()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "familyLoading"
                anchors.centerIn: parent
                visible: view.isLoading
                spacing: Theme.standardPadding
                LargeActivityIndicator { Layout.alignment: Qt.AlignHCenter; isAnimating: parent.visible }
                PlainText {
                    text: "Loading family..."
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subheadlineSize
                    color: Theme.secondaryText
                }
            }

            ColumnLayout {
                objectName: "familyErrorState"
                anchors.centerIn: parent
                visible: !view.isLoading && !view.hasFamilyResponse
                spacing: Theme.sectionSpacing
                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "person.3.fill"
                    size: root.errorSymbolSize
                    color: Colors.opacity(Colors.brandBlue, root.errorSymbolOpacity)
                }
                PlainText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Unable to load family"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                }
                LinkButton {
                    objectName: "tryAgainButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: "Try Again"
                    fontSize: Theme.bodySize
                    fontWeight: Font.Normal
                    onClicked: view.loadFamily()
                }
            }

            Flickable {
                id: scroller
                objectName: "familyScroll"
                anchors.fill: parent
                visible: !view.isLoading && view.hasFamilyResponse
                clip: true
                contentWidth: width
                contentHeight: content.implicitHeight + Theme.sectionSpacing
                boundsBehavior: Flickable.DragOverBounds

                AdaptiveContent {
                    id: content
                    width: scroller.width
                    maxWidth: Theme.wideContentMaxWidth
                    implicitHeight: column.implicitHeight
                    ColumnLayout {
                        id: column
                        x: Theme.standardPadding
                        width: parent.width - 2 * Theme.standardPadding
                        spacing: Theme.standardPadding

                        Card {
                            objectName: "familyHeaderCard"
                            Layout.fillWidth: true
                            Layout.topMargin: Theme.labelSpacing
                            visible: view.hasFamily
                            shadowColor: Theme.cardShadow
                            shadowRadius: root.headerShadowRadius
                            shadowY: root.headerShadowY
                            RowLayout {
                                width: parent.width
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: FamilyTheme.headerLineSpacing
                                    NameText {
                                        objectName: "familyNameText"
                                        Layout.fillWidth: true
                                        name: view.familyName
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.title2Size
                                        font.weight: Font.Bold
                                        color: Theme.primaryText
                                        Accessible.role: Accessible.Heading
                                        Accessible.name: text
                                    }
                                    PlainText {
                                        text: view.isPrimary ? "You are the primary parent" : "Family member"
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.captionSize
                                        color: Theme.secondaryText
                                    }
                                }
                                Rectangle {
                                    implicitWidth: root.houseCircleSize
                                    implicitHeight: root.houseCircleSize
                                    radius: width / 2
                                    color: Colors.opacity(Colors.brandBlue, Theme.tintFillOpacity)
                                    SymbolIcon { anchors.centerIn: parent; name: "house.fill"; size: Theme.title2Size; color: Colors.brandBlue }
                                }
                            }
                        }

                        ColumnLayout {
                            objectName: "membersSection"
                            Layout.fillWidth: true
                            spacing: Theme.labelSpacing
                            Heading { text: "Family Members" }
                            Repeater {
                                id: memberRows
                                model: view.members
                                delegate: FamilyMemberRow {
                                    required property var modelData
                                    objectName: "memberRow_" + modelData.id
                                    Layout.fillWidth: true
                                    member: modelData
                                    onClicked: view.selectMember(modelData.id)
                                }
                            }
                            ListKeys { view: memberRows }
                        }
                        ColumnLayout {
                            objectName: "invitationsSection"
                            Layout.fillWidth: true
                            visible: view.pendingInvitations.length > 0
                            spacing: Theme.labelSpacing
                            Heading { text: "Pending Invitations" }
                            Repeater {
                                id: invitationRows
                                model: view.invitationRows
                                delegate: FamilyInvitationRow {
                                    required property var invitationRow
                                    required property int index
                                    readonly property string rowKey: invitationRow.inviteCode
                                    objectName: "invitationRow_" + invitationRow.inviteCode
                                    Layout.fillWidth: true
                                    invitation: invitationRow
                                    onCancelClicked: {
                                        invitationRemoval.removing(index)
                                        view.cancelInvitation(invitationRow.inviteCode)
                                    }
                                }
                            }
                            ListKeys { view: invitationRows }
                        }
                    }
                }
            }
        }
    }

    // A cancelled invitation goes with the reload of the family, behind its loading view; the
    // focus then moves to the invitation that took its place, else to the button that invites.
    RowRemovalFocus {
        id: invitationRemoval
        rows: invitationRows
        after: createInvitationButton
        settled: !view.isLoading
    }

    SheetPresenter {
        objectName: "inviteSheet"
        presented: view.showInviteSheet
        animated: root.animated
        onDismissRequested: view.showInviteSheet = false
        sheet: Component { InviteFamilyMemberSheet { model: view } }
    }
    SheetPresenter {
        objectName: "memberSheet"
        presented: view.showMemberSheet
        animated: root.animated
        onDismissRequested: view.showMemberSheet = false
        sheet: Component { FamilyMemberSheet { model: view; animated: root.animated } }
    }
    AlertBox {
        objectName: "removeConfirmation"
        shown: view.showRemoveConfirmation
        animated: root.animated
        actionSheet: true
        title: "Remove Family Member?"
        message: "This will revoke their access to your family's devices."
        buttonText: "Remove"
        destructive: true
        cancelText: "Cancel"
        onAccepted: view.removeMember()
        onCancelled: view.cancelRemoval()
    }
    AlertBox {
        objectName: "familyErrorAlert"
        shown: view.showError
        animated: root.animated
        title: "Error"
        message: view.errorMessage
        onAccepted: view.showError = false
    }
    Keys.onEscapePressed: view.done()

    component Heading: PlainText {
        Layout.leftMargin: root.headingInset
        font.family: Theme.fontFamily
        font.pixelSize: Theme.headlineSize
        font.weight: Font.DemiBold
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
