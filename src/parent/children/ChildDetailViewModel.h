#pragma once

#include "app/ErrorAlert.h"
#include "app/ui/RelativeTimeTick.h"
#include "client/ClientError.h"
#include "client/NetworkService.h"
#include "parent/children/ActivityListModel.h"
#include "parent/children/ActivityReducer.h"
#include "parent/children/ChildDetailTab.h"
#include "parent/children/LinkDeviceViewModel.h"
#include "parent/children/PolicyOrder.h"
#include "parent/children/ReportingCallback.h"
#include "parent/shared/ChildListSource.h"
#include "parent/shared/KeyedListModel.h"
#include "platform/Dispatch.h"
#include "records/ChildrenRecords.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvanta::parent {

// The parent's screen for one child: header, tabs (Real-Time, Sites Blocked, Sites Allowed), the
// child's devices refreshed every 15 seconds, the filtering policy and the DNS activity. The
// devices' "Last seen" and the activity's times are read from the clock and redrawn on a tick while
// the screen is shown, between loadChild and stopAllTimers.
//
// Activity is polled every 2 seconds only for the list on screen and only for a 60-second window.
// The list on screen is asked for at once when the child's devices come or change, and until the
// first answer for its devices and window is in, it says that it loads (ActivityListModel).
// Each list keeps one request out at a time (a tick while its answer is awaited is skipped) and a
// generation that tab and window changes and the screen's disappearance move on: an answer asked
// for under an older generation is dropped, so a late answer for a window no longer shown never
// overwrites the list. A change of the child's devices retires the requests out as well.
//
// The block switch's change hook (handleBlockChange) runs for every new value of `isBlocked` while
// the switch is on screen (the Real-Time tab), whether the user moved it or a load brought it; a
// load sets every policy field before the hook runs, so the update sends the loaded mode.
//
// The 15-second status check keeps the whole screen up to date with the service, since another
// screen of the family may change the child meanwhile: the child's name and age, the devices, both
// domain lists and the switch. What it brings is the service's of the moment it read, so it is
// taken only when none of this screen's policy requests was out then nor sent or answered since
// (those bring lists as new or newer), and the switch it brings is shown without the change hook:
// sending it back would only echo the service's value, over a change made elsewhere meanwhile.
class ChildDetailViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Opening from the dashboard: its selected child, and its reload as `onUpdate`.
    Q_PROPERTY(norvanta::parent::ChildListSource* dashboard READ dashboard WRITE setDashboard NOTIFY childChanged)
    Q_PROPERTY(QString childId READ childId NOTIFY childChanged)
    Q_PROPERTY(QString childName READ childName NOTIFY childChanged)
    Q_PROPERTY(QString initial READ initial NOTIFY childChanged)
    Q_PROPERTY(QColor avatarColor READ avatarColor NOTIFY childChanged)
    Q_PROPERTY(QString ageText READ ageText NOTIFY childChanged)
    // Whether the child's devices and policy are known: until the first load has answered, the
    // screen says that it is loading, and after a failed first load that the child could not be
    // loaded, never that the child has no devices or sites.
    Q_PROPERTY(LoadState loadState READ loadState NOTIFY loadStateChanged)
    // Why the first load failed (the failure's own description), while `loadState` is LoadFailed.
    Q_PROPERTY(QString loadFailure READ loadFailure NOTIFY loadStateChanged)
    Q_PROPERTY(norvanta::parent::KeyedListModel* devices READ deviceRows CONSTANT)
    // Of the device rows shown: the header counts what the list below it shows, held or not.
    Q_PROPERTY(int deviceCount READ deviceCount NOTIFY shownDevicesChanged)
    Q_PROPERTY(int onlineDeviceCount READ onlineDeviceCount NOTIFY shownDevicesChanged)
    Q_PROPERTY(Tab selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(bool isBlocked READ isBlocked WRITE setIsBlocked NOTIFY isBlockedChanged)
    Q_PROPERTY(QString blockMode READ blockMode NOTIFY blockModeChanged)
    Q_PROPERTY(QStringList blockedDomains READ blockedDomainTexts NOTIFY blockedDomainsChanged)
    Q_PROPERTY(QStringList allowedDomains READ allowedDomainTexts NOTIFY allowedDomainsChanged)
    Q_PROPERTY(norvanta::parent::KeyedListModel* allowedDomainRows READ allowedDomainRows CONSTANT)
    Q_PROPERTY(norvanta::parent::KeyedListModel* blockedDomainRows READ blockedDomainRows CONSTANT)
    Q_PROPERTY(QString newDomain READ newDomain WRITE setNewDomain NOTIFY newDomainChanged)
    Q_PROPERTY(QString newBlockedDomain READ newBlockedDomain WRITE setNewBlockedDomain NOTIFY newBlockedDomainChanged)
    Q_PROPERTY(norvanta::parent::ActivityListModel* recentLogs READ recentLogs CONSTANT)
    Q_PROPERTY(norvanta::parent::ActivityListModel* blockedLogs READ blockedLogs CONSTANT)
    Q_PROPERTY(norvanta::parent::ActivityListModel* allowedLogs READ allowedLogs CONSTANT)
    Q_PROPERTY(bool isLoadingRecentLogs READ isLoadingRecentLogs NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingBlockedLogs READ isLoadingBlockedLogs NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingAllowedLogs READ isLoadingAllowedLogs NOTIFY loadingChanged)
    Q_PROPERTY(
        TimeFilter blockedTimeFilter READ blockedTimeFilter WRITE setBlockedTimeFilter NOTIFY blockedTimeFilterChanged)
    Q_PROPERTY(
        TimeFilter allowedTimeFilter READ allowedTimeFilter WRITE setAllowedTimeFilter NOTIFY allowedTimeFilterChanged)
    Q_PROPERTY(QStringList tabTitles READ tabTitles CONSTANT)
    Q_PROPERTY(QStringList timeFilterTitles READ timeFilterTitles CONSTANT)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY showErrorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showLinkDevice READ showLinkDevice WRITE setShowLinkDevice NOTIFY showLinkDeviceChanged)
    Q_PROPERTY(bool showDeleteConfirmation READ showDeleteConfirmation WRITE setShowDeleteConfirmation NOTIFY
                   showDeleteConfirmationChanged)
    Q_PROPERTY(bool showEditName READ showEditName WRITE setShowEditName NOTIFY showEditNameChanged)
    Q_PROPERTY(bool showUnlinkConfirmation READ showUnlinkConfirmation WRITE setShowUnlinkConfirmation NOTIFY
                   showUnlinkConfirmationChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY childChanged)
    Q_PROPERTY(QString unlinkMessage READ unlinkMessage NOTIFY unlinkMessageChanged)
    Q_PROPERTY(QString blockedWarning READ blockedWarning NOTIFY childChanged)
    // The screen's lists that update by themselves, each held still while the person aims at it
    // (ListHold), in this order: the devices, the recent activity, the blocked sites, the sites
    // visited. `rowsHeld`: whether any of them holds.
    Q_PROPERTY(QList<bool> heldLists READ heldLists WRITE setHeldLists NOTIFY rowsHeldChanged)
    Q_PROPERTY(bool rowsHeld READ rowsHeld NOTIFY rowsHeldChanged)
    // How many changes of the selected tab's held lists wait for the hold to end, and in which
    // lists ("Devices", "Devices and Recent Activity").
    Q_PROPERTY(int waitingChanges READ waitingChanges NOTIFY waitingChangesChanged)
    Q_PROPERTY(QString waitingIn READ waitingIn NOTIFY waitingChangesChanged)

public:
    enum class LoadState { Loading, LoadFailed, Loaded };
    Q_ENUM(LoadState)
    enum class Tab { RealTime, SitesBlocked, SitesAllowed };
    Q_ENUM(Tab)
    enum class TimeFilter { RealTime, Last5Minutes, LastHour, Today };
    Q_ENUM(TimeFilter)
    enum class ActivityList { recent, blocked, allowed };

    static constexpr double deviceStatusInterval = 15.0;
    static constexpr double activityInterval = 2.0;
    static constexpr std::int64_t recentWindow = 60;
    static constexpr std::int64_t recentFetchLimit = 20;
    static constexpr std::size_t recentDisplayCap = 10;
    static constexpr std::int64_t sitesFetchLimit = 100;

    explicit ChildDetailViewModel(QObject* parent = nullptr);
    ~ChildDetailViewModel() override;

    // The child the screen is for, and what runs after a successful unlink, rename or delete, and
    // after the link-device sheet linked, enrolled or deleted a device.
    void setChild(records::ChildProfileWithDevices child);
    void setOnUpdate(std::function<void()> onUpdate) { onUpdate_ = std::move(onUpdate); }
    ChildListSource* dashboard() const { return dashboard_; }
    void setDashboard(ChildListSource* dashboard);

    const records::ChildProfileWithDevices& child() const { return child_; }
    QString childId() const { return QString::fromStdString(child_.id); }
    QString childName() const { return QString::fromStdString(child_.name); }
    QString initial() const;
    QColor avatarColor() const;
    // "N years old", or empty when the child has no birth year or the age does not fit.
    QString ageText() const;

    LoadState loadState() const { return loadState_; }
    QString loadFailure() const { return loadFailure_; }

    const std::vector<records::Device>& devices() const { return devices_; }
    KeyedListModel* deviceRows() { return &deviceRows_; }
    int deviceCount() const { return deviceRows_.count(); }
    int onlineDeviceCount() const;

    Tab selectedTab() const { return static_cast<Tab>(selectedTab_); }
    ChildDetailTab tab() const { return selectedTab_; }
    void setSelectedTab(Tab tab);

    bool isBlocked() const { return isBlocked_; }
    // The switch: a new value runs the change hook while the switch is on screen.
    void setIsBlocked(bool value);
    QString blockMode() const { return QString::fromStdString(blockMode_); }
    const std::vector<std::string>& blockedDomains() const { return blockedDomains_; }
    const std::vector<std::string>& allowedDomains() const { return allowedDomains_; }
    QStringList blockedDomainTexts() const;
    QStringList allowedDomainTexts() const;
    KeyedListModel* allowedDomainRows() { return &allowedDomainRows_; }
    KeyedListModel* blockedDomainRows() { return &blockedDomainRows_; }
    QString newDomain() const { return newDomain_; }
    void setNewDomain(const QString& value);
    QString newBlockedDomain() const { return newBlockedDomain_; }
    void setNewBlockedDomain(const QString& value);

    ActivityListModel* recentLogs() { return list(ActivityList::recent).model; }
    ActivityListModel* blockedLogs() { return list(ActivityList::blocked).model; }
    ActivityListModel* allowedLogs() { return list(ActivityList::allowed).model; }
    bool isLoadingRecentLogs() const { return list(ActivityList::recent).isLoading; }
    bool isLoadingBlockedLogs() const { return list(ActivityList::blocked).isLoading; }
    bool isLoadingAllowedLogs() const { return list(ActivityList::allowed).isLoading; }
    bool hasTimer(ActivityList which) const { return list(which).timer != nullptr; }
    bool hasDeviceStatusTimer() const { return deviceStatusTimer_ != nullptr; }
    const app::RelativeTimeTick& relativeTimeTick() const { return tick_; }
    TimeFilter blockedTimeFilter() const { return static_cast<TimeFilter>(blockedTimeFilter_); }
    void setBlockedTimeFilter(TimeFilter filter);
    TimeFilter allowedTimeFilter() const { return static_cast<TimeFilter>(allowedTimeFilter_); }
    void setAllowedTimeFilter(TimeFilter filter);
    static QStringList tabTitles();
    static QStringList timeFilterTitles();

    bool showError() const { return alert_.shown(); }
    void setShowError(bool value) { alert_.setShown(value); }
    QString errorMessage() const { return alert_.message(); }
    bool showLinkDevice() const { return showLinkDevice_; }
    void setShowLinkDevice(bool value);
    bool showDeleteConfirmation() const { return showDeleteConfirmation_; }
    void setShowDeleteConfirmation(bool value);
    bool showEditName() const { return showEditName_; }
    void setShowEditName(bool value);
    bool showUnlinkConfirmation() const { return showUnlinkConfirmation_; }
    void setShowUnlinkConfirmation(bool value);
    const std::optional<records::Device>& deviceToUnlink() const { return deviceToUnlink_; }
    QString editedName() const { return editedName_; }
    QString deleteTitle() const;
    QString unlinkMessage() const;
    QString blockedWarning() const;
    QList<bool> heldLists() const { return heldLists_.held(); }
    void setHeldLists(const QList<bool>& held) { heldLists_.setHeld(held); }
    bool rowsHeld() const { return heldLists_.anyHeld(); }
    int waitingChanges() const { return heldLists_.waitingChanges(); }
    QString waitingIn() const { return heldLists_.waitingIn(); }
    // Brings in what the selected tab's lists hold back; they go on holding.
    Q_INVOKABLE void showWaitingChanges() { heldLists_.showWaiting(); }

    // Life cycle: appearing loads the child and starts the timers; disappearing stops them all.
    Q_INVOKABLE void loadChild();
    Q_INVOKABLE void stopAllTimers();
    // "Try Again" after a failed first load: asks for the child once more, saying that it loads.
    Q_INVOKABLE void retryLoad();
    // "Done": closes the screen.
    Q_INVOKABLE void done() { emit dismissRequested(); }

    // Devices.
    Q_INVOKABLE void showLinkDeviceSheet() { setShowLinkDevice(true); }
    Q_INVOKABLE void requestUnlink(const QString& deviceId);
    Q_INVOKABLE void unlinkDevice();
    Q_INVOKABLE void reloadAfterLink();
    // The link-device sheet, as it is made: it tells this screen of a device linked, enrolled or
    // deleted through a callback that outlives the sheet, so that a link answered after the sheet
    // closed still reloads the child, and then tells `onUpdate` as it was when the sheet was made.
    Q_INVOKABLE void attachLinkSheet(norvanta::parent::LinkDeviceViewModel* sheet);

    // The child.
    Q_INVOKABLE void saveName(const QString& name);
    Q_INVOKABLE void deleteChild();

    // Policy.
    Q_INVOKABLE void addAllowedDomain();
    Q_INVOKABLE void addBlockedDomain();
    Q_INVOKABLE void allowDomainFromLog(const QString& baseDomain);
    Q_INVOKABLE void blockDomainFromLog(const QString& baseDomain);
    Q_INVOKABLE bool isDomainAllowed(const QString& domain) const;
    Q_INVOKABLE void removeAllowedDomain(const QString& domain);
    Q_INVOKABLE void removeBlockedDomain(const QString& domain);

    // The answers of the service, on the main queue. Public so that tests can feed them.
    // A load's answer. A failure before the child was ever loaded is said in place of the child's
    // devices and sites (LoadFailed); a later one in the error alert, over what was loaded.
    void applyLoadedChild(const client::Result<records::ChildProfileWithDevices>& result);
    // The status check's answer, asked for at `asked`. Until a load has answered it is the child's
    // first answer, taken whole as a load's. After that it brings the child's name and age and the
    // devices, and, unless something newer came between its asking and its answer (PolicyOrder),
    // both domain lists (waiting behind a hold as any change that comes by itself) and the switch
    // (without its change hook). When it finds the name changed, or a device gone or new, the
    // dashboard, which shows them too, is brought up to date, once per change.
    void applyDeviceStatus(const client::Result<records::ChildProfileWithDevices>& result, PolicyOrder::Mark asked);

    // The cleaned form of a typed domain: lower-cased, then stripped of leading and trailing
    // Unicode space separators and tabs (line breaks stay).
    static std::string cleanedDomain(const QString& typed);

signals:
    void loadStateChanged();
    void childChanged();
    void devicesChanged();
    void selectedTabChanged();
    void isBlockedChanged();
    void blockModeChanged();
    void blockedDomainsChanged();
    void allowedDomainsChanged();
    void newDomainChanged();
    void newBlockedDomainChanged();
    void loadingChanged();
    void blockedTimeFilterChanged();
    void allowedTimeFilterChanged();
    void showErrorChanged();
    void errorMessageChanged();
    void showLinkDeviceChanged();
    void showDeleteConfirmationChanged();
    void showEditNameChanged();
    void showUnlinkConfirmationChanged();
    void unlinkMessageChanged();
    void rowsHeldChanged();
    void waitingChangesChanged();
    void shownDevicesChanged();
    // The screen is to close.
    void dismissRequested();

private:
    struct ListState {
        ActivityListModel* model = nullptr;
        bool isLoading = false;
        std::shared_ptr<platform::Timer> timer;
        std::uint64_t generation = 0;
        // A request of the current generation is out.
        bool inFlight = false;
        // The list the person asked for (by opening the screen, a tab or a window) is not shown
        // yet: it comes in at once, held or not.
        bool asked = false;
        // The window, in seconds, that the rows shown were asked over; 0 before any answer.
        std::int64_t shownWindow = 0;
        // The rows last applied, shown or waiting behind the hold: an answer that lacks some
        // devices keeps theirs.
        std::vector<ActivityRow> rows;
    };
    ListState& list(ActivityList which) { return lists_[static_cast<std::size_t>(which)]; }
    const ListState& list(ActivityList which) const { return lists_[static_cast<std::size_t>(which)]; }

    // Activity polling.
    void handleTabChange();
    void handleBlockedFilterChange();
    void handleAllowedFilterChange();
    void handleFilterChange(ActivityList which, ChildDetailTab tab);
    std::int64_t windowOf(ActivityList which) const;
    void startTimer(ActivityList which);
    void stopTimer(ActivityList which);
    // Drops the answer of the list's request out, if any: it is for what is no longer shown.
    void retire(ActivityList which);
    void handleDevicesChange();
    // The activity list of the selected tab.
    ActivityList shownList() const;
    void fetch(ActivityList which);
    // Fetches a list that the person asked for.
    void fetchAsked(ActivityList which);
    // How the list's rows now arrive: asked for once, when the first rows after the asking come.
    static KeyedListModel::Arrival arrivalOf(ListState& state);
    void handleLogsResult(ActivityList which, std::uint64_t generation,
                          const client::Result<client::GatheredLogs>& result);
    // The rows an answer's entries make in the list: of its kind, one per site, at most its cap.
    std::vector<ActivityRow> rowsOf(ActivityList which, const std::vector<records::DNSLog>& entries);
    static std::optional<std::size_t> capOf(ActivityList which);
    void showRows(ActivityList which, std::vector<ActivityRow> rows, KeyedListModel::Arrival arrival,
                  ActivityListModel::Completeness completeness = ActivityListModel::Completeness::whole);
    void setLoading(ActivityList which, bool value);
    ActivityTimeFilter filterOf(ActivityList which) const;

    // The lists that the selected tab shows and that update by themselves: the waiting cue's.
    void speakForTab();

    // Devices.
    void startDeviceStatusTimer();
    void refreshDeviceStatus();
    // Asks for the child whole and shows it as loaded (the first load, a retry, a reload after a link).
    void fetchChild();
    // Asks for the child and its devices. An answer that the child is not found means that it is
    // gone, whatever asked (the first load, the status check, a reload after a link, or a check
    // after another request's not-found): the screen leaves (leaveGoneChild). Any other answer goes
    // to `then`, on the main queue.
    void askForChild(
        std::function<void(ChildDetailViewModel&, const client::Result<records::ChildProfileWithDevices>&)> then);
    // Says that the device aimed at is no longer linked to the child; the dashboard, which counts
    // the child's devices too, is brought up to date.
    void sayDeviceGone();
    // The service no longer has the child (deleted on another device): the dashboard says so and
    // shows the family of now, and this screen, which has nothing left to show, closes, once.
    void leaveGoneChild();
    bool childGone_ = false;
    void setDevices(std::vector<records::Device> devices, KeyedListModel::Arrival arrival);
    // Makes the device rows show `devices_`, presence read from the clock now; only the rows that
    // read differently are announced.
    void showDeviceRows(KeyedListModel::Arrival arrival);
    void redrawRelativeTimes();

    // The child's own fields as the service answered them (name, birth year, photo): the title,
    // the header and the texts that name the child follow a rename made elsewhere. Says whether
    // the name changed.
    bool takeProfile(const records::ChildProfileWithDevices& answered);

    // Policy.
    void handleBlockChange(bool newValue);
    void updatePolicy();
    // Every policy request goes out through here, `send` given its completion, and its answer comes
    // back through here: on the main queue, a failure shows its error and reads the child again, a
    // success shows both of the returned policy's lists, then runs `then` (when given). Only here
    // does policyOrder_ hear of requests.
    void requestPolicy(const std::function<void(client::Callback<records::ChildPolicy>)>& send,
                       std::function<void(ChildDetailViewModel&)> then);
    using PolicyCall = void (client::NetworkService::*)(const std::string&, const std::string&,
                                                        client::Callback<records::ChildPolicy>);
    void sendDomain(PolicyCall call, const std::string& domain, std::function<void(ChildDetailViewModel&)> then);
    // Shows the lists of a child read at `asked`, unless something came between (PolicyOrder).
    void takeDomainLists(const client::Result<records::ChildProfileWithDevices>& result, PolicyOrder::Mark asked,
                         KeyedListModel::Arrival arrival);
    // Takes a loaded policy's switch, mode and lists.
    void applyPolicy(const records::ChildPolicy& policy);
    // Shows the switch and mode the service holds, without the change hook: nothing is sent back.
    void showSwitch(const records::ChildPolicy& policy);
    // Shows the policy's blocked and allowed lists; held rows take them as `arrival` says.
    void showDomainLists(const records::ChildPolicy& policy, KeyedListModel::Arrival arrival);
    // Makes the activity lists' "allowed" marks show `allowedDomains_`.
    void showAllowedDomains();
    // Takes the dashboard's selected child as the child, and its reload as `onUpdate`.
    void takeChildFromDashboard();

    void fail(const client::ClientError& error);
    void notifyUpdate();

    // The callback of an unlink, rename or delete: on the main queue, a failure shows its error; a
    // success runs `before` on the screen, tells `onUpdate` and runs `after`. The dashboard hears
    // of a success even when this screen has closed meanwhile.
    template <class T>
    std::function<void(client::Result<T>)> reportingUpdate(std::function<void(ChildDetailViewModel&)> before,
                                                           std::function<void(ChildDetailViewModel&)> after) {
        return reportingCallback<T>(
            this, onUpdate_, [](ChildDetailViewModel& self, const client::ClientError& error) { self.fail(error); },
            std::move(before), std::move(after));
    }

    void setLoadState(LoadState state, QString failure = {});

    records::ChildProfileWithDevices child_;
    LoadState loadState_ = LoadState::Loading;
    QString loadFailure_;
    std::function<void()> onUpdate_;
    QPointer<ChildListSource> dashboard_;

    std::vector<records::Device> devices_;
    // The child's devices have come: until then no list can be asked for, and none is empty.
    bool devicesKnown_ = false;
    KeyedListModel deviceRows_;
    app::ErrorAlert<ChildDetailViewModel> alert_{this, &ChildDetailViewModel::errorMessageChanged,
                                                 &ChildDetailViewModel::showErrorChanged};
    bool showLinkDevice_ = false;
    bool showDeleteConfirmation_ = false;
    bool showEditName_ = false;
    QString editedName_;
    bool showUnlinkConfirmation_ = false;
    std::optional<records::Device> deviceToUnlink_;
    ChildDetailTab selectedTab_ = ChildDetailTab::realTime;
    bool isBlocked_ = false;
    std::string blockMode_ = "blacklist";
    std::vector<std::string> blockedDomains_;
    std::vector<std::string> allowedDomains_;
    PolicyOrder policyOrder_;
    KeyedListModel allowedDomainRows_;
    KeyedListModel blockedDomainRows_;
    QString newDomain_;
    QString newBlockedDomain_;
    ActivityTimeFilter blockedTimeFilter_ = ActivityTimeFilter::realTime;
    ActivityTimeFilter allowedTimeFilter_ = ActivityTimeFilter::realTime;
    std::array<ListState, 3> lists_;
    ActivityReducer reducer_;
    std::shared_ptr<platform::Timer> deviceStatusTimer_;
    app::RelativeTimeTick tick_;
    HeldLists heldLists_;
};

}  // namespace norvanta::parent
