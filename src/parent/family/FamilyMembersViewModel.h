#pragma once

#include "app/ErrorAlert.h"
#include "app/ui/RelativeTimeTick.h"
#include "client/ClientError.h"
#include "parent/shared/KeyedListModel.h"
#include "platform/Clock.h"
#include "records/FamilyRecords.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace norvanta::parent {

// The family as the signed-in parent sees it: its members with role and state and, for the primary
// parent, the pending invitations, a new invitation (code and QR code), each other member's
// permissions and the member's removal. Everything it knows about the viewer comes from the
// family answer; it reads no session.
//
// Two requests are tied to the member they were made for, not to whichever member is selected when
// their answer or confirmation comes: a permission change writes the confirmed value into that
// member (so its switch shows what the service now holds), and a removal confirmed 0.3 s after the
// member sheet closed removes the member whose sheet asked for it.
class FamilyMembersViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasFamilyResponse READ hasFamilyResponse NOTIFY familyChanged)
    Q_PROPERTY(bool hasFamily READ hasFamily NOTIFY familyChanged)
    Q_PROPERTY(QString familyName READ familyName NOTIFY familyChanged)
    Q_PROPERTY(bool isPrimary READ isPrimary NOTIFY familyChanged)
    // One map per member, in the service's order: id, displayName, email, hasEmail, isPrimaryRole,
    // initials, isActive, openable.
    Q_PROPERTY(QVariantList members READ members NOTIFY familyChanged)
    // One map per pending invitation, shown to the primary parent only: id, inviteCode, timeLeft
    // (the row's line: "Expires in 2h 10m", or "Expired" alone), expired.
    Q_PROPERTY(QVariantList pendingInvitations READ pendingInvitations NOTIFY familyChanged)
    // The same maps as rows keyed by the invitation's id (role "invitationRow"), for the list: the
    // time left is read from the clock and redrawn in place while the screen is shown, so a row
    // that has the keyboard focus keeps it as its minutes go down.
    Q_PROPERTY(norvanta::parent::KeyedListModel* invitationRows READ invitationRows CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY showErrorChanged)
    Q_PROPERTY(bool showInviteSheet READ showInviteSheet WRITE setShowInviteSheet NOTIFY showInviteSheetChanged)
    Q_PROPERTY(QString inviteCode READ inviteCode NOTIFY inviteChanged)
    Q_PROPERTY(QString inviteQRData READ inviteQRData NOTIFY inviteChanged)
    Q_PROPERTY(bool isCreatingInvite READ isCreatingInvite NOTIFY isCreatingInviteChanged)
    // The member of the member sheet (empty when none): id, displayName, email, hasEmail,
    // canManageDevices, canManagePolicies, isActive.
    Q_PROPERTY(QVariantMap selectedMember READ selectedMemberMap NOTIFY selectedMemberChanged)
    Q_PROPERTY(bool showMemberSheet READ showMemberSheet WRITE setShowMemberSheet NOTIFY showMemberSheetChanged)
    Q_PROPERTY(bool showRemoveConfirmation READ showRemoveConfirmation WRITE setShowRemoveConfirmation NOTIFY
                   showRemoveConfirmationChanged)

public:
    static constexpr platform::Seconds removalConfirmationDelay{0.3};

    explicit FamilyMembersViewModel(QObject* parent = nullptr);

    bool isLoading() const { return isLoading_; }
    const std::optional<records::FamilyResponse>& familyResponse() const { return familyResponse_; }
    bool hasFamilyResponse() const { return familyResponse_.has_value(); }
    bool hasFamily() const { return familyResponse_ && familyResponse_->family; }
    QString familyName() const;
    bool isPrimary() const { return familyResponse_ && familyResponse_->isPrimary; }
    // The primary parent may open every member whose role is not exactly "primary".
    bool isOpenable(const records::FamilyMember& member) const;
    QVariantList members() const;
    QVariantList pendingInvitations() const;
    KeyedListModel* invitationRows() { return &invitationRows_; }
    const app::RelativeTimeTick& relativeTimeTick() const { return tick_; }
    QString errorMessage() const { return alert_.message(); }
    bool showError() const { return alert_.shown(); }
    void setShowError(bool value) { alert_.setShown(value); }
    bool showInviteSheet() const { return showInviteSheet_; }
    void setShowInviteSheet(bool value);
    QString inviteCode() const { return inviteCode_; }
    QString inviteQRData() const { return inviteQRData_; }
    bool isCreatingInvite() const { return isCreatingInvite_; }
    const std::optional<records::FamilyMember>& selectedMember() const { return selectedMember_; }
    QVariantMap selectedMemberMap() const;
    bool showMemberSheet() const { return showMemberSheet_; }
    void setShowMemberSheet(bool value);
    bool showRemoveConfirmation() const { return showRemoveConfirmation_; }
    void setShowRemoveConfirmation(bool value);

    // Loads the family; the screen does so as it comes into view, and is shown from then on.
    Q_INVOKABLE void loadFamily();
    Q_INVOKABLE void createInvitation();
    // The cancel button of a pending invitation, by its code.
    Q_INVOKABLE void cancelInvitation(const QString& inviteCode);
    // A tap on a member row, by the member's id; rows that cannot be opened do nothing.
    Q_INVOKABLE void selectMember(const QString& memberId);
    Q_INVOKABLE void closeInviteSheet();
    Q_INVOKABLE void copyInviteCode();
    Q_INVOKABLE void closeMemberSheet();
    Q_INVOKABLE void setCanManageDevices(bool value);
    Q_INVOKABLE void setCanManagePolicies(bool value);
    Q_INVOKABLE void setAccountActive(bool value);
    Q_INVOKABLE void requestRemoval();
    Q_INVOKABLE void removeMember();
    // The cancel button of the removal confirmation.
    Q_INVOKABLE void cancelRemoval();
    // "Done".
    Q_INVOKABLE void done();

signals:
    void isLoadingChanged();
    void familyChanged();
    void errorMessageChanged();
    void showErrorChanged();
    void showInviteSheetChanged();
    void inviteChanged();
    void isCreatingInviteChanged();
    void selectedMemberChanged();
    void showMemberSheetChanged();
    void showRemoveConfirmationChanged();
    void dismissRequested();

private:
    enum class Permission { manageDevices, managePolicies, accountActive };
    void updatePermission(Permission permission, bool value);
    void familyAnswered(const client::Result<records::FamilyResponse>& result);
    void invitationAnswered(const client::Result<records::CreateInvitationResponse>& result);
    void setIsLoading(bool value);
    void setIsCreatingInvite(bool value);
    // Makes the invitation rows show the pending invitations, time left read from the clock now;
    // only the rows that read differently are announced.
    void showInvitationRows();

    bool isLoading_ = true;
    std::optional<records::FamilyResponse> familyResponse_;
    app::ErrorAlert<FamilyMembersViewModel> alert_{this, &FamilyMembersViewModel::errorMessageChanged,
                                                   &FamilyMembersViewModel::showErrorChanged};
    bool showInviteSheet_ = false;
    QString inviteCode_;
    QString inviteQRData_;
    bool isCreatingInvite_ = false;
    std::optional<records::FamilyMember> selectedMember_;
    // The member whose sheet asked for the removal now awaiting confirmation.
    std::optional<records::FamilyMember> memberToRemove_;
    bool showMemberSheet_ = false;
    bool showRemoveConfirmation_ = false;
    KeyedListModel invitationRows_{{"invitationRow"}};
    app::RelativeTimeTick tick_;
};

}  // namespace norvanta::parent
