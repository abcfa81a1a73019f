#pragma once

#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "app/ScenePhaseSource.h"
#include "app/ui/RelativeTimeTick.h"
#include "parent/shared/ChildListSource.h"
#include "parent/shared/KeyedListModel.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "records/ChildrenRecords.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace norvanta::parent {

// The parent's home screen, "My Family": the family's children with their devices, a summary of
// children, devices and devices online, and the way to every other parent screen (all sheets).
//
// While the dashboard is shown and the application is active it refreshes the list every 30
// seconds in the background. The timer runs only under both conditions: an answer to a load that
// arrives after the dashboard was left (a sign-out during the load) must not start a timer that
// would go on fetching for a screen nobody sees.
class DeviceListViewModel : public ChildListSource {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(norvanta::app::AuthState* authState READ authState WRITE setAuthState NOTIFY authStateChanged)
    Q_PROPERTY(norvanta::app::AppearanceManager* appearanceManager READ appearanceManager WRITE setAppearanceManager
                   NOTIFY appearanceManagerChanged)
    Q_PROPERTY(
        norvanta::app::ScenePhaseSource::Phase scenePhase READ scenePhase WRITE setScenePhase NOTIFY scenePhaseChanged)
    // One map per child shown, in the service's order (see ChildDashboardCard::content).
    Q_PROPERTY(QVariantList childCards READ childCards NOTIFY childrenChanged)
    // The same maps as rows keyed by the child's id (role "childCard"), for the list: a refresh updates
    // a child's card in place, so a card that has the keyboard focus keeps it.
    Q_PROPERTY(norvanta::parent::KeyedListModel* childCardRows READ childCardRows CONSTANT)
    // The cards hold still while this is true: the person is aiming at the list (ListHold). A card's
    // height follows its devices, so a held card waits for every change, its own included.
    Q_PROPERTY(bool rowsHeld READ rowsHeld WRITE setRowsHeld NOTIFY rowsHeldChanged)
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    // Why the family could not be loaded, while `content` is LoadFailed.
    Q_PROPERTY(QString loadFailure READ loadFailure NOTIFY contentChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool cardsAppeared READ cardsAppeared NOTIFY cardsAppearedChanged)
    Q_PROPERTY(bool isBackgroundRefreshing READ isBackgroundRefreshing NOTIFY isBackgroundRefreshingChanged)
    Q_PROPERTY(bool hasRefreshTimer READ hasRefreshTimer NOTIFY hasRefreshTimerChanged)
    // When the answer whose children are shown came (until one came, when the dashboard was made).
    Q_PROPERTY(QDateTime lastRefreshTime READ lastRefreshTimeText NOTIFY lastRefreshTimeChanged)
    Q_PROPERTY(QString refreshText READ refreshText NOTIFY refreshTextChanged)
    // The summary counts the cards shown: held cards are counted as they stand, not the latest list.
    Q_PROPERTY(int childCount READ childCount NOTIFY shownChildrenChanged)
    Q_PROPERTY(int deviceCount READ deviceCount NOTIFY shownChildrenChanged)
    Q_PROPERTY(int onlineCount READ onlineCount NOTIFY shownChildrenChanged)
    Q_PROPERTY(QString childLabel READ childLabel NOTIFY shownChildrenChanged)
    Q_PROPERTY(QString deviceLabel READ deviceLabel NOTIFY shownChildrenChanged)
    // How many changes of the cards wait for the hold to end.
    Q_PROPERTY(int waitingChanges READ waitingChanges NOTIFY waitingChangesChanged)
    // A notice about a card whose child is gone; shown while `showNotice` is true.
    Q_PROPERTY(QString noticeMessage READ noticeMessage NOTIFY noticeChanged)
    Q_PROPERTY(bool showNotice READ showNotice WRITE setShowNotice NOTIFY noticeChanged)
    Q_PROPERTY(QString themeTitle READ themeTitle NOTIFY themeChanged)
    Q_PROPERTY(QString themeSymbol READ themeSymbol NOTIFY themeChanged)
    Q_PROPERTY(bool showAddChild READ showAddChild WRITE setShowAddChild NOTIFY showAddChildChanged)
    Q_PROPERTY(bool showLogoutConfirmation READ showLogoutConfirmation WRITE setShowLogoutConfirmation NOTIFY
                   showLogoutConfirmationChanged)
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)
    Q_PROPERTY(bool showHomeNetwork READ showHomeNetwork WRITE setShowHomeNetwork NOTIFY showHomeNetworkChanged)
    Q_PROPERTY(bool showFamilyMembers READ showFamilyMembers WRITE setShowFamilyMembers NOTIFY showFamilyMembersChanged)
    Q_PROPERTY(bool showAddDevice READ showAddDevice WRITE setShowAddDevice NOTIFY showAddDeviceChanged)
    // The selected child (the detail sheet is shown while it is not empty) and the child the
    // add-device sheet is for, as card maps; empty when absent.
    Q_PROPERTY(QVariantMap selectedChild READ selectedChildCard NOTIFY selectedChildChanged)
    Q_PROPERTY(QVariantMap childForNewDevice READ childForNewDeviceCard NOTIFY childForNewDeviceChanged)

public:
    // The application's phase follows the platform's rule (app::ScenePhaseSource): on a desktop a
    // window without the focus is still active, so the refresh stops only once it is hidden or
    // minimised.
    using ScenePhase = app::ScenePhaseSource::Phase;
    // What fills the screen: the loading view, the list, the empty-family view, or the saying that
    // the family could not be loaded (a failed load with no child shown: a failure is never shown as
    // a family without children, which a parent might set about adding again).
    enum class Content { Loading, List, EmptyFamily, LoadFailed };
    Q_ENUM(Content)

    static constexpr double refreshInterval = 30.0;

    explicit DeviceListViewModel(QObject* parent = nullptr);
    ~DeviceListViewModel() override;

    app::AuthState* authState() const { return authState_; }
    void setAuthState(app::AuthState* state);
    app::AppearanceManager* appearanceManager() const { return appearanceManager_; }
    void setAppearanceManager(app::AppearanceManager* manager);
    ScenePhase scenePhase() const { return scenePhase_; }
    // A change to background or inactive stops the timer; a change to active starts it (without
    // fetching). Setting the phase it already has changes nothing.
    void setScenePhase(ScenePhase phase);

    // The children shown.
    const std::vector<records::ChildProfileWithDevices>& children() const { return shown_.children; }
    QVariantList childCards() const;
    KeyedListModel* childCardRows() { return &childCardRows_; }
    bool rowsHeld() const { return childCardRows_.held(); }
    void setRowsHeld(bool held);
    Content content() const;
    QString loadFailure() const { return loadFailure_; }
    bool isLoading() const { return isLoading_; }
    bool cardsAppeared() const { return cardsAppeared_; }
    bool isBackgroundRefreshing() const { return isBackgroundRefreshing_; }
    bool hasRefreshTimer() const { return refreshTimer_ != nullptr; }
    platform::WallTime lastRefreshTime() const { return shown_.time; }
    QDateTime lastRefreshTimeText() const;
    // "Updated " and the time of the answer that brought the cards shown (a failed fetch brings none;
    // an answer that waits behind the hold brings its time with it) relative to now; announced again whenever it reads
    // differently from what was last read, while the dashboard is in view (the tick runs in every
    // phase but the background, as an inactive window is still seen).
    QString refreshText() const;
    const app::RelativeTimeTick& relativeTimeTick() const { return tick_; }

    int childCount() const { return static_cast<int>(shown_.children.size()); }
    int deviceCount() const;
    int onlineCount() const;
    QString childLabel() const;
    QString deviceLabel() const;
    // "Theme: " and the current mode's name, and the mode's symbol.
    QString themeTitle() const;
    QString themeSymbol() const;

    bool showAddChild() const { return showAddChild_; }
    void setShowAddChild(bool value);
    bool showLogoutConfirmation() const { return showLogoutConfirmation_; }
    void setShowLogoutConfirmation(bool value);
    bool showSettings() const { return showSettings_; }
    void setShowSettings(bool value);
    bool showHomeNetwork() const { return showHomeNetwork_; }
    void setShowHomeNetwork(bool value);
    bool showFamilyMembers() const { return showFamilyMembers_; }
    void setShowFamilyMembers(bool value);
    bool showAddDevice() const { return showAddDevice_; }
    void setShowAddDevice(bool value);
    const std::optional<records::ChildProfileWithDevices>& selectedChild() const override { return selectedChild_; }
    QVariantMap selectedChildCard() const;
    const std::optional<records::ChildProfileWithDevices>& childForNewDevice() const { return childForNewDevice_; }
    int waitingChanges() const { return childCardRows_.waitingChanges(); }
    // Brings in the cards that wait; the list goes on holding.
    Q_INVOKABLE void showWaitingChanges() { childCardRows_.showWaiting(); }
    QString noticeMessage() const { return noticeMessage_; }
    bool showNotice() const { return showNotice_; }
    void setShowNotice(bool value);
    QVariantMap childForNewDeviceCard() const;

    // The screen is shown: load, then start the timer. The screen is no longer shown: stop it.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // The foreground load (both refresh buttons, "Try Again", the sheets' completions, the child's
    // screen after it changed the child). A failure keeps the children shown; with none shown, the
    // screen says the family could not be loaded.
    Q_INVOKABLE void loadChildren() override;
    // A child is no longer in the family (its card or its own screen found it gone): says so, and
    // brings the list up to date, what waits behind the hold at once and then the service's list.
    Q_INVOKABLE void childGone() override;
    // One timer tick.
    Q_INVOKABLE void backgroundRefresh();
    Q_INVOKABLE void startAutoRefresh();
    Q_INVOKABLE void stopAutoRefresh();
    // The confirmed logout: stops the timer, then ends the session.
    Q_INVOKABLE void logout();
    // The list became visible: the cards fade in.
    Q_INVOKABLE void listShown();
    // A child card's area: opens the child's detail sheet. The card names its child by id: a card
    // held still on screen may stand where the latest list has another child.
    Q_INVOKABLE void openChildWithId(const QString& childId);
    // A child card's "Add Device" tile: opens the add-device sheet for that child.
    Q_INVOKABLE void addDeviceForChildWithId(const QString& childId);
    // The same by the child's place in the list shown (the screen names its cards by id).
    void openChild(int index);
    void addDevice(int index);
    // The detail sheet was closed.
    Q_INVOKABLE void clearSelectedChild();
    // A device was enrolled from the add-device sheet: close the sheet, then reload.
    Q_INVOKABLE void addDeviceFinished();
    // The add-child sheet was closed, however: reload.
    Q_INVOKABLE void addChildClosed();
    // The theme entry of the account menu.
    Q_INVOKABLE void cycleTheme();

signals:
    void authStateChanged();
    void appearanceManagerChanged();
    void scenePhaseChanged();
    void childrenChanged();
    void contentChanged();
    void isLoadingChanged();
    void cardsAppearedChanged();
    void isBackgroundRefreshingChanged();
    void hasRefreshTimerChanged();
    void lastRefreshTimeChanged();
    void refreshTextChanged();
    void themeChanged();
    void showAddChildChanged();
    void showLogoutConfirmationChanged();
    void showSettingsChanged();
    void showHomeNetworkChanged();
    void showFamilyMembersChanged();
    void showAddDeviceChanged();
    void selectedChildChanged();
    void childForNewDeviceChanged();
    void rowsHeldChanged();
    void shownChildrenChanged();
    void waitingChangesChanged();
    void noticeChanged();

private:
    void setIsLoading(bool value);
    void setCardsAppeared(bool value);
    void setIsBackgroundRefreshing(bool value);
    // The service's children, as they were when `time` came.
    struct Answer {
        std::vector<records::ChildProfileWithDevices> children;
        platform::WallTime time;
    };
    // Hands an answer to the cards: shown at once, or kept behind the hold until it ends.
    void takeAnswer(Answer answer, KeyedListModel::Arrival arrival);
    // The children of the latest answer: the one behind the hold, else the one shown.
    const std::vector<records::ChildProfileWithDevices>& latestChildren() const;
    // The child of `childId` in the latest answer, if it is still there.
    const records::ChildProfileWithDevices* childWithId(const QString& childId) const;
    void open(const records::ChildProfileWithDevices& child);
    // The cards show the answer that was handed to them last.
    void takeShownRows();
    void setLoadFailure(QString failure);
    void addDeviceFor(const records::ChildProfileWithDevices& child);
    void updateTick();
    // Announces the refresh text when it reads differently from the one last read: the only way it
    // is announced, so that a tick never takes a text on screen for one it replaced. Until the text
    // has been read nothing shows it, and it is not made: the relative date formatter loads
    // megabytes of locale and calendar data, which a start that has no answer yet does without.
    void redrawRefreshText();
    QString currentRefreshText() const;

    QPointer<app::AuthState> authState_;
    QPointer<app::AppearanceManager> appearanceManager_;
    ScenePhase scenePhase_ = ScenePhase::Active;
    bool isShown_ = false;
    // One shown state: the answer the cards show. The latest answer is kept apart only while it
    // waits behind the hold (or on its way to the cards), and comes in whole, with its time.
    Answer shown_;
    // The cards of `shown_`, as the screen reads them.
    QVariantList cards_;
    std::optional<Answer> latest_;
    KeyedListModel childCardRows_{{"childCard"}};
    // Why the last foreground load failed, while no child is shown; empty otherwise.
    QString loadFailure_;
    QString noticeMessage_;
    bool showNotice_ = false;
    bool isLoading_ = true;
    bool showAddChild_ = false;
    std::optional<records::ChildProfileWithDevices> selectedChild_;
    bool showLogoutConfirmation_ = false;
    bool showSettings_ = false;
    bool showHomeNetwork_ = false;
    bool showFamilyMembers_ = false;
    bool showAddDevice_ = false;
    std::optional<records::ChildProfileWithDevices> childForNewDevice_;
    bool cardsAppeared_ = false;
    std::shared_ptr<platform::Timer> refreshTimer_;
    bool isBackgroundRefreshing_ = false;
    app::RelativeTimeTick tick_;
    mutable QString readRefreshText_;
};

}  // namespace norvanta::parent
