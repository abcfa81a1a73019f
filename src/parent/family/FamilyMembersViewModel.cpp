/*
 * Loads the family from the service and turns it into maps for QML: members always, pending
 * invitations only for a primary viewer. Each change (invite, cancel, permission, removal) is one
 * request whose answer arrives on the main thread while the model lives, shows any error through
 * alert_ and, on success, reloads the family with loadFamily. Invitation rows sit in a keyed list
 * model rebuilt on each family answer and each tick of the relative-time timer, so time-left text
 * advances. selectedMember_ is the member sheet's copy, patched locally after a permission change
 * and cleared when that member is removed.
 */
#include "parent/family/FamilyMembersViewModel.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "platform/PropertyAssign.h"
#include "platform/qt/Pasteboard.h"
#include "records/Coding.h"
#include "records/DateFormats.h"
#include "records/DisplayValues.h"

#include <QPointer>

#include <utility>

namespace norvanta::parent {

namespace {

// The role value that marks the family's primary member; such members never open a member sheet.
const std::string primaryRole = "primary";

QString text(const std::string& value) { return QString::fromStdString(value); }

// Expired when the expiry reads as a date-time that has passed; an unreadable one never expires.
bool isExpired(const records::FamilyInvitation& invitation) {
    const auto expiry = records::readInternetDateTime(invitation.expiresAt);
    // Compared as instants against the current clock; a missing or unreadable expiry gives false.
    return expiry && records::instantOf(platform::clock().now()) > *expiry;
}

// The second line of an invitation's row. Once the time is up the time-left text stands alone:
// "Expires in Expired" says nothing that "Expired" does not.
QString timeLeftLine(const records::FamilyInvitation& invitation) {
    const std::string left = invitation.timeRemaining();
    // If timeRemaining returns the expired text, the row shows only that; any other value, say "3
    // days", becomes "Expires in 3 days".
    return left == records::invitationExpiredText ? text(left) : QStringLiteral("Expires in ") + text(left);
}

}  // namespace

FamilyMembersViewModel::FamilyMembersViewModel(QObject* parent) : QObject(parent) {
    // Each tick rebuilds the invitation rows, so time-left and expired are recomputed against the
    // clock.
    connect(&tick_, &app::RelativeTimeTick::ticked, this, &FamilyMembersViewModel::showInvitationRows);
}

QString FamilyMembersViewModel::familyName() const { return hasFamily() ? text(familyResponse_->family->name) : QString(); }

bool FamilyMembersViewModel::isOpenable(const records::FamilyMember& member) const {
    // Only a primary viewer can open members, and never a member who has the primary role.
    return isPrimary() && member.role != primaryRole;
}

QVariantList FamilyMembersViewModel::members() const {
    QVariantList list;
    // Empty before the first successful load.
    if (!familyResponse_) return list;
    for (const auto& member : familyResponse_->members) {
        list.push_back(QVariantMap{
            {"id", text(member.id)},
            {"displayName", text(member.displayName)},
            {"email", text(member.email.value_or(""))},
            {"hasEmail", member.email.has_value()},
            {"isPrimaryRole", member.role == primaryRole},
            {"initials", text(member.initials())},
            {"isActive", member.isActive},
            {"openable", isOpenable(member)},
        });
    }
    return list;
}

QVariantList FamilyMembersViewModel::pendingInvitations() const {
    QVariantList list;
    // Viewers who are not primary get no invitation rows, and a response without the list gives
    // none either.
    if (!isPrimary() || !familyResponse_->pendingInvitations) return list;
    for (const auto& invitation : *familyResponse_->pendingInvitations) {
        list.push_back(QVariantMap{
            {"id", text(invitation.id)},
            {"inviteCode", text(invitation.inviteCode)},
            {"timeLeft", timeLeftLine(invitation)},
            {"expired", isExpired(invitation)},
        });
    }
    return list;
}

void FamilyMembersViewModel::showInvitationRows() {
    const QVariantList invitations = pendingInvitations();
    std::vector<std::string> ids;
    for (const auto& invitation : invitations) ids.push_back(invitation.toMap().value("id").toString().toStdString());
    // The ids go through uniqueKeys so that duplicate ids still give distinct keys; rows keep the
    // invitations' order and take their keys by index.
    const auto keys = KeyedListModel::uniqueKeys(ids);
    std::vector<KeyedRow> rows;
    for (qsizetype i = 0; i < invitations.size(); ++i) {
        rows.push_back(KeyedRow{keys[static_cast<std::size_t>(i)], {invitations[i]}});
    }
    // The whole list is handed over each time, including an empty one for viewers who are not
    // primary.
    invitationRows_.replace(std::move(rows));
}

QVariantMap FamilyMembersViewModel::selectedMemberMap() const {
    // Empty map when no member is selected, e.g. after the selected member has been removed.
    if (!selectedMember_) return {};
    const auto& member = *selectedMember_;
    return QVariantMap{
        {"id", text(member.id)},
        {"displayName", text(member.displayName)},
        {"email", text(member.email.value_or(""))},
        {"hasEmail", member.email.has_value()},
        {"canManageDevices", member.canManageDevices},
        {"canManagePolicies", member.canManagePolicies},
        {"isActive", member.isActive},
    };
}

void FamilyMembersViewModel::setShowInviteSheet(bool value) {
    platform::assignProperty(this, showInviteSheet_, value, &FamilyMembersViewModel::showInviteSheetChanged);
}
void FamilyMembersViewModel::setShowMemberSheet(bool value) {
    platform::assignProperty(this, showMemberSheet_, value, &FamilyMembersViewModel::showMemberSheetChanged);
}
void FamilyMembersViewModel::setShowRemoveConfirmation(bool value) {
    platform::assignProperty(this, showRemoveConfirmation_, value, &FamilyMembersViewModel::showRemoveConfirmationChanged);
}
void FamilyMembersViewModel::setIsLoading(bool value) {
    platform::assignProperty(this, isLoading_, value, &FamilyMembersViewModel::isLoadingChanged);
}
void FamilyMembersViewModel::setIsCreatingInvite(bool value) {
    platform::assignProperty(this, isCreatingInvite_, value, &FamilyMembersViewModel::isCreatingInviteChanged);
}

void FamilyMembersViewModel::loadFamily() {
    // Ticking starts with the first load; the loading flag stays set until the answer arrives.
    tick_.setShown(true);
    setIsLoading(true);
    app::networkService().getFamily(
        app::completionOnMain(this, [](FamilyMembersViewModel& view, client::Result<records::FamilyResponse> result) {
            view.familyAnswered(result);
        }));
}

void FamilyMembersViewModel::familyAnswered(const client::Result<records::FamilyResponse>& result) {
    setIsLoading(false);
    // A failed load keeps the previous family and rows on screen and raises the alert.
    if (!result) {
        alert_.show(result.error().description());
        return;
    }
    familyResponse_ = *result;
    // Rows are rebuilt from the new response before familyChanged tells listeners to read the
    // other lists.
    showInvitationRows();
    emit familyChanged();
}

void FamilyMembersViewModel::createInvitation() {
    // One invitation at a time; taps while a request is out are dropped.
    if (isCreatingInvite_) return;
    setIsCreatingInvite(true);
    app::networkService().createInvitation(
        std::nullopt, app::completionOnMain(this, [](FamilyMembersViewModel& view,
                                                     client::Result<records::CreateInvitationResponse> result) {
            view.invitationAnswered(result);
        }));
}

void FamilyMembersViewModel::invitationAnswered(const client::Result<records::CreateInvitationResponse>& result) {
    setIsCreatingInvite(false);
    if (!result) {
        alert_.show(result.error().description());
        return;
    }
    // Code and QR data are both set before the sheet opens, so it opens with this invitation's
    // values.
    inviteCode_ = text(result->inviteCode);
    inviteQRData_ = text(result->qrData);
    emit inviteChanged();
    setShowInviteSheet(true);
}

void FamilyMembersViewModel::cancelInvitation(const QString& inviteCode) {
    app::networkService().cancelInvitation(
        inviteCode.toStdString(),
        app::completionOnMain(this, [](FamilyMembersViewModel& view, client::Result<void> result) {
            // On failure nothing is reloaded; on success the whole family is fetched again rather
            // than the row being dropped locally.
            if (!result) {
                view.alert_.show(result.error().description());
                return;
            }
            view.loadFamily();
        }));
}

void FamilyMembersViewModel::selectMember(const QString& memberId) {
    if (!familyResponse_) return;
    for (const auto& member : familyResponse_->members) {
        if (text(member.id) != memberId) continue;
        // Unknown ids and members that cannot be opened open nothing; the first member with a
        // matching id decides.
        if (!isOpenable(member)) return;
        selectedMember_ = member;
        emit selectedMemberChanged();
        setShowMemberSheet(true);
        return;
    }
}

void FamilyMembersViewModel::closeInviteSheet() {
    setShowInviteSheet(false);
    // Closing the invite sheet reloads the family, so the new invitation appears among the pending
    // rows.
    loadFamily();
}

void FamilyMembersViewModel::copyInviteCode() { platform::copyToPasteboard(inviteCode_); }

void FamilyMembersViewModel::closeMemberSheet() { setShowMemberSheet(false); }

void FamilyMembersViewModel::setCanManageDevices(bool value) { updatePermission(Permission::manageDevices, value); }
void FamilyMembersViewModel::setCanManagePolicies(bool value) { updatePermission(Permission::managePolicies, value); }
void FamilyMembersViewModel::setAccountActive(bool value) { updatePermission(Permission::accountActive, value); }

// Only the field being changed is sent; the other two stay empty optionals.
void FamilyMembersViewModel::updatePermission(Permission permission, bool value) {
    if (!selectedMember_) return;
    // The id is copied now because the selection can change before the answer arrives.
    const std::string memberId = selectedMember_->id;
    std::optional<bool> devices;
    std::optional<bool> policies;
    std::optional<bool> active;
    switch (permission) {
    case Permission::manageDevices: devices = value; break;
    case Permission::managePolicies: policies = value; break;
    case Permission::accountActive: active = value; break;
    }
    app::networkService().updateMemberPermissions(
        memberId, devices, policies, active,
        app::completionOnMain(
            this, [memberId, permission, value](FamilyMembersViewModel& view, client::Result<void> result) {
                // On failure selectedMember_ is untouched, so the re-emitted signal makes the
                // switch re-read the stored value.
                if (!result) {
                    // The switch goes back to the stored value.
                    view.alert_.show(result.error().description());
                    emit view.selectedMemberChanged();
                    return;
                }
                // The service now holds the new value: the open sheet shows it, if it still shows
                // the member the change was made for.
                if (view.selectedMember_ && view.selectedMember_->id == memberId) {
                    auto& member = *view.selectedMember_;
                    switch (permission) {
                    case Permission::manageDevices: member.canManageDevices = value; break;
                    case Permission::managePolicies: member.canManagePolicies = value; break;
                    case Permission::accountActive: member.isActive = value; break;
                    }
                    emit view.selectedMemberChanged();
                }
                // The family is reloaded whether or not the sheet still shows that member.
                view.loadFamily();
            }));
}

void FamilyMembersViewModel::requestRemoval() {
    // The member is copied before the sheet closes; selectedMember_ itself is left as it is.
    memberToRemove_ = selectedMember_;
    setShowMemberSheet(false);
    // The action sheet rises once the member sheet has gone.
    app::onMainAfter(removalConfirmationDelay, QPointer(this),
                     [](FamilyMembersViewModel& view) { view.setShowRemoveConfirmation(true); });
}

void FamilyMembersViewModel::removeMember() {
    setShowRemoveConfirmation(false);
    // Nothing is sent when no member was marked, e.g. when requestRemoval ran with no member
    // selected.
    if (!memberToRemove_) return;
    const std::string memberId = memberToRemove_->id;
    // The mark is cleared before sending, so a second confirmation sends no second request.
    memberToRemove_.reset();
    app::networkService().removeFamilyMember(
        memberId, app::completionOnMain(this, [memberId](FamilyMembersViewModel& view, client::Result<void> result) {
            if (!result) {
                view.alert_.show(result.error().description());
                return;
            }
            // The sheet's copy is dropped only if it is the member that was removed.
            if (view.selectedMember_ && view.selectedMember_->id == memberId) {
                view.selectedMember_.reset();
                emit view.selectedMemberChanged();
            }
            view.loadFamily();
        }));
}

void FamilyMembersViewModel::cancelRemoval() {
    setShowRemoveConfirmation(false);
    // Clearing the mark makes a later removeMember send nothing.
    memberToRemove_.reset();
}

void FamilyMembersViewModel::done() { emit dismissRequested(); }

}  // namespace norvanta::parent
