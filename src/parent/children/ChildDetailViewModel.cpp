#include "parent/children/ChildDetailViewModel.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "app/ui/TextIsolation.h"
#include "client/NetworkService.h"
#include "parent/children/ChildAge.h"
#include "parent/shared/ChildAvatar.h"
#include "parent/shared/ChildDashboardCard.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/PropertyAssign.h"

#include <algorithm>
#include <utility>

namespace norvanta::parent {

namespace {

QStringList toStringList(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const auto& text : texts) list.append(QString::fromStdString(text));
    return list;
}

// The rows of a domain list, keyed by the domain (a repeated one by a counted key).
std::vector<KeyedRow> domainRows(const std::vector<std::string>& domains) {
    const auto keys = KeyedListModel::uniqueKeys(domains);
    std::vector<KeyedRow> rows;
    rows.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) rows.push_back(KeyedRow{keys[i], {QString::fromStdString(domains[i])}});
    return rows;
}

}  // namespace

ChildDetailViewModel::ChildDetailViewModel(QObject* parent)
    : QObject(parent),
      // One line per device whatever it reads.
      deviceRows_({"id", "name", "presenceText", "iconName", "isOnline"}, nullptr,
                  KeyedListModel::ValuesWhileHeld::showAtOnce),
      allowedDomainRows_({"domain"}),
      blockedDomainRows_({"domain"}) {
    heldLists_.add(&deviceRows_, QStringLiteral("Devices"));
    for (auto& state : lists_) state.model = new ActivityListModel(this);
    heldLists_.add(list(ActivityList::recent).model, QStringLiteral("Recent Activity"));
    heldLists_.add(list(ActivityList::blocked).model, QStringLiteral("Blocked Sites"));
    heldLists_.add(list(ActivityList::allowed).model, QStringLiteral("Sites Visited"));
    // The status check brings the domain lists by itself too.
    heldLists_.add(&allowedDomainRows_, QStringLiteral("Allowed Sites"));
    heldLists_.add(&blockedDomainRows_, QStringLiteral("Blocked Sites"));
    speakForTab();
    connect(&heldLists_, &HeldLists::heldChanged, this, &ChildDetailViewModel::rowsHeldChanged);
    connect(&heldLists_, &HeldLists::waitingChangesChanged, this, &ChildDetailViewModel::waitingChangesChanged);
    connect(&deviceRows_, &KeyedListModel::rowsShown, this, &ChildDetailViewModel::shownDevicesChanged);
    connect(this, &ChildDetailViewModel::selectedTabChanged, this, &ChildDetailViewModel::speakForTab);
    connect(&tick_, &app::RelativeTimeTick::ticked, this, &ChildDetailViewModel::redrawRelativeTimes);
}

ChildDetailViewModel::~ChildDetailViewModel() {
    // The run loop holds a valid timer; a screen that goes away takes its timers with it.
    for (auto& state : lists_) {
        if (state.timer) state.timer->invalidate();
    }
    if (deviceStatusTimer_) deviceStatusTimer_->invalidate();
}

void ChildDetailViewModel::setChild(records::ChildProfileWithDevices child) {
    child_ = std::move(child);
    emit childChanged();
}

void ChildDetailViewModel::setDashboard(ChildListSource* dashboard) {
    // The child changes with the dashboard, so the change is announced once both are in place.
    platform::assignProperty(this, dashboard_, dashboard, &ChildDetailViewModel::takeChildFromDashboard,
                        &ChildDetailViewModel::childChanged);
}

void ChildDetailViewModel::takeChildFromDashboard() {
    if (!dashboard_ || !dashboard_->selectedChild()) return;
    child_ = *dashboard_->selectedChild();
    const QPointer<ChildListSource> reload(dashboard_);
    onUpdate_ = [reload] {
        if (reload) reload->loadChildren();
    };
}

QString ChildDetailViewModel::initial() const { return avatarInitial(child_.name); }

QColor ChildDetailViewModel::avatarColor() const { return parent::avatarColor(child_); }

QString ChildDetailViewModel::ageText() const {
    if (!child_.birthYear) return {};
    const auto age = ageInYears(currentGregorianYear(), *child_.birthYear);
    if (!age) return {};
    return QString::number(*age) + QStringLiteral(" years old");
}

int ChildDetailViewModel::onlineDeviceCount() const {
    const int isOnline = deviceRows_.role("isOnline");
    int online = 0;
    for (int row = 0; row < deviceRows_.count(); ++row) {
        if (deviceRows_.data(deviceRows_.index(row), isOnline).toBool()) ++online;
    }
    return online;
}

void ChildDetailViewModel::speakForTab() {
    switch (selectedTab_) {
    case ChildDetailTab::realTime:
        heldLists_.speakFor(
            {&deviceRows_, list(ActivityList::recent).model, &allowedDomainRows_, &blockedDomainRows_});
        break;
    case ChildDetailTab::sitesBlocked: heldLists_.speakFor({list(ActivityList::blocked).model}); break;
    case ChildDetailTab::sitesAllowed:
        heldLists_.speakFor({list(ActivityList::allowed).model, &allowedDomainRows_});
        break;
    }
}

void ChildDetailViewModel::setDevices(std::vector<records::Device> devices, KeyedListModel::Arrival arrival) {
    const bool knownBefore = std::exchange(devicesKnown_, true);
    const bool sameDevices = std::equal(devices_.begin(), devices_.end(), devices.begin(), devices.end(),
                                        [](const auto& a, const auto& b) { return a.id == b.id; });
    devices_ = std::move(devices);
    showDeviceRows(arrival);
    emit devicesChanged();
    if (!sameDevices || !knownBefore) handleDevicesChange();
}

void ChildDetailViewModel::redrawRelativeTimes() {
    showDeviceRows(KeyedListModel::Arrival::byItself);
    for (auto& state : lists_) state.model->redrawRelativeTimes();
}

void ChildDetailViewModel::showDeviceRows(KeyedListModel::Arrival arrival) {
    std::vector<std::string> ids;
    for (const auto& device : devices_) ids.push_back(device.id);
    const auto keys = KeyedListModel::uniqueKeys(ids);
    std::vector<KeyedRow> rows;
    for (std::size_t i = 0; i < devices_.size(); ++i) {
        const auto& device = devices_[i];
        rows.push_back(KeyedRow{keys[i],
                                {QString::fromStdString(device.id), ChildDashboardCard::deviceLabel(device),
                                 QString::fromStdString(device.presenceText()),
                                 QString::fromStdString(device.iconName()), device.isOnlineNow()}});
    }
    deviceRows_.replace(std::move(rows), arrival);
}

QStringList ChildDetailViewModel::tabTitles() {
    QStringList titles;
    for (const auto tab : allChildDetailTabs) titles.append(QString::fromUtf8(rawValue(tab)));
    return titles;
}

QStringList ChildDetailViewModel::timeFilterTitles() {
    QStringList titles;
    for (const auto filter : allActivityTimeFilters) titles.append(QString::fromUtf8(rawValue(filter)));
    return titles;
}

// --- Presentation flags ---

void ChildDetailViewModel::setShowLinkDevice(bool value) {
    platform::assignProperty(this, showLinkDevice_, value, &ChildDetailViewModel::showLinkDeviceChanged);
}
void ChildDetailViewModel::setShowDeleteConfirmation(bool value) {
    platform::assignProperty(this, showDeleteConfirmation_, value, &ChildDetailViewModel::showDeleteConfirmationChanged);
}
void ChildDetailViewModel::setShowEditName(bool value) {
    platform::assignProperty(this, showEditName_, value, &ChildDetailViewModel::showEditNameChanged);
}
void ChildDetailViewModel::setShowUnlinkConfirmation(bool value) {
    platform::assignProperty(this, showUnlinkConfirmation_, value, &ChildDetailViewModel::showUnlinkConfirmationChanged);
}

// The child's and the device's names come from outside: on one line and isolated, so that neither
// a line break nor their writing direction can break these sentences up or turn them around.
QString ChildDetailViewModel::deleteTitle() const {
    return QStringLiteral("Delete ") + app::isolatedName(childName()) + QStringLiteral("?");
}

QString ChildDetailViewModel::unlinkMessage() const {
    const QString label = deviceToUnlink_
                              ? app::isolatedName(ChildDashboardCard::deviceLabel(*deviceToUnlink_))
                              : QStringLiteral("this device");
    return QStringLiteral("This will remove ") + label + QStringLiteral(" from ") +
           app::isolatedName(childName()) +
           QStringLiteral("'s profile. The device will still exist and can be linked to another child.");
}

QString ChildDetailViewModel::blockedWarning() const {
    return QStringLiteral("Internet is blocked for ") + app::isolatedName(childName()) +
           QStringLiteral(". Only allowed sites will work.");
}

void ChildDetailViewModel::fail(const client::ClientError& error) { alert_.show(error.description()); }

void ChildDetailViewModel::notifyUpdate() {
    if (onUpdate_) onUpdate_();
}

// --- Life cycle ---

void ChildDetailViewModel::setLoadState(LoadState state, QString failure) {
    if (loadState_ == state && loadFailure_ == failure) return;
    loadState_ = state;
    loadFailure_ = std::move(failure);
    emit loadStateChanged();
}

void ChildDetailViewModel::loadChild() {
    tick_.setShown(true);
    if (loadState_ == LoadState::LoadFailed) setLoadState(LoadState::Loading);
    fetchChild();
    handleTabChange();
    startDeviceStatusTimer();
}

// The child whole, shown as the screen shows a loaded child.
void ChildDetailViewModel::fetchChild() {
    askForChild([](ChildDetailViewModel& self, const auto& result) { self.applyLoadedChild(result); });
}

void ChildDetailViewModel::retryLoad() {
    if (loadState_ != LoadState::LoadFailed) return;
    setLoadState(LoadState::Loading);
    fetchChild();
}

void ChildDetailViewModel::applyLoadedChild(const client::Result<records::ChildProfileWithDevices>& result) {
    if (!result) {
        // Nothing of the child was ever shown: the screen says that it could not be loaded, in
        // place of devices and sites it does not know.
        if (loadState_ != LoadState::Loaded) {
            setLoadState(LoadState::LoadFailed, QString::fromStdString(result.error().description()));
            return;
        }
        fail(result.error());
        return;
    }
    // The child as the screen opens, or after the person linked a device: shown at once.
    takeProfile(*result);
    setDevices(result->devices, KeyedListModel::Arrival::asked);
    // The devices and the policy are in place before the screen shows them in place of its
    // "Loading...": their first frame is the child's, never an empty list.
    if (result->policy) applyPolicy(*result->policy);
    setLoadState(LoadState::Loaded);
}

void ChildDetailViewModel::applyPolicy(const records::ChildPolicy& policy) {
    // Every policy field is in place before anything hears of the change, so the switch's change
    // hook sends the loaded block mode, not the one shown before.
    policyOrder_.loaded();
    const bool blockChanged = isBlocked_ != policy.isBlocked;
    const bool modeChanged = blockMode_ != policy.blockMode;
    isBlocked_ = policy.isBlocked;
    blockMode_ = policy.blockMode;
    showDomainLists(policy, KeyedListModel::Arrival::asked);
    if (modeChanged) emit blockModeChanged();
    if (blockChanged) {
        emit isBlockedChanged();
        if (selectedTab_ == ChildDetailTab::realTime) handleBlockChange(isBlocked_);
    }
}

void ChildDetailViewModel::startDeviceStatusTimer() {
    // A second appearance without a disappearance between would otherwise leave the first timer
    // ticking beside the new one.
    if (deviceStatusTimer_) deviceStatusTimer_->invalidate();
    const QPointer<ChildDetailViewModel> self(this);
    deviceStatusTimer_ =
        platform::Timer::scheduled(platform::Seconds(deviceStatusInterval), true, [self](platform::Timer&) {
            if (self) self->refreshDeviceStatus();
        });
}

void ChildDetailViewModel::refreshDeviceStatus() {
    askForChild([asked = policyOrder_.readAsked()](ChildDetailViewModel& self, const auto& result) {
        self.applyDeviceStatus(result, asked);
    });
}

namespace {

bool isNotFound(const client::ClientError& error) {
    const auto* network = error.networkError();
    return network && network->kind() == client::NetworkError::Kind::notFound;
}

}  // namespace

void ChildDetailViewModel::askForChild(
    std::function<void(ChildDetailViewModel&, const client::Result<records::ChildProfileWithDevices>&)> then) {
    app::networkService().getChild(
        child_.id, app::completionOnMain(this, [then = std::move(then)](ChildDetailViewModel& self, auto result) {
            // The child's own address not found: the child is gone, whichever request asked.
            if (!result && isNotFound(result.error())) {
                self.leaveGoneChild();
                return;
            }
            then(self, result);
        }));
}

namespace {

// The ids of `devices`, sorted, so that the same devices in another order compare equal.
std::vector<std::string> sortedIds(const std::vector<records::Device>& devices) {
    std::vector<std::string> ids;
    ids.reserve(devices.size());
    for (const auto& device : devices) ids.push_back(device.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

void ChildDetailViewModel::applyDeviceStatus(const client::Result<records::ChildProfileWithDevices>& result,
                                             PolicyOrder::Mark asked) {
    // A failed status refresh is silent; the next tick tries again.
    if (!result) return;
    // The first load failed or is still out: this is the first the screen hears of the child.
    if (loadState_ != LoadState::Loaded) {
        applyLoadedChild(result);
        return;
    }
    // A rename, or a device unlinked or linked elsewhere: the dashboard shows the child's name and
    // counts its devices too. Told when they change, not at every check that finds them as they were.
    const bool renamed = takeProfile(*result);
    const bool devicesChanged = sortedIds(devices_) != sortedIds(result->devices);
    setDevices(result->devices, KeyedListModel::Arrival::byItself);
    if (result->policy && policyOrder_.takeRead(asked)) {
        showSwitch(*result->policy);
        showDomainLists(*result->policy, KeyedListModel::Arrival::byItself);
    }
    if (renamed || devicesChanged) notifyUpdate();
}

bool ChildDetailViewModel::takeProfile(const records::ChildProfileWithDevices& answered) {
    const bool renamed = child_.name != answered.name;
    if (!renamed && child_.birthYear == answered.birthYear && child_.photoURL == answered.photoURL) return false;
    child_.name = answered.name;
    child_.birthYear = answered.birthYear;
    child_.photoURL = answered.photoURL;
    emit childChanged();
    // The delete and unlink texts name the child.
    emit unlinkMessageChanged();
    return renamed;
}

void ChildDetailViewModel::leaveGoneChild() {
    if (std::exchange(childGone_, true)) return;
    stopAllTimers();
    if (dashboard_) {
        dashboard_->childGone();
    } else {
        notifyUpdate();
    }
    emit dismissRequested();
}

void ChildDetailViewModel::stopAllTimers() {
    tick_.setShown(false);
    for (const auto which : {ActivityList::recent, ActivityList::blocked, ActivityList::allowed}) stopTimer(which);
    if (deviceStatusTimer_) {
        deviceStatusTimer_->invalidate();
        deviceStatusTimer_.reset();
    }
}

void ChildDetailViewModel::reloadAfterLink() {
    fetchChild();
}

void ChildDetailViewModel::attachLinkSheet(LinkDeviceViewModel* sheet) {
    if (!sheet) return;
    const QPointer<ChildDetailViewModel> self(this);
    // The dashboard counts this child's devices too: it hears of a device linked, enrolled or
    // deleted as it hears of an unlink, even when this screen has closed by the time of the answer.
    sheet->setOnDeviceLinked([self, update = onUpdate_] {
        if (self) self->reloadAfterLink();
        if (update) update();
    });
}

// --- Devices and the child ---

void ChildDetailViewModel::requestUnlink(const QString& deviceId) {
    const auto found =
        std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d.id == deviceId.toStdString(); });
    if (found == devices_.end()) {
        // The row was held still while the device went: say so, and show the devices of now.
        sayDeviceGone();
        deviceRows_.showWaiting();
        return;
    }
    deviceToUnlink_ = *found;
    emit unlinkMessageChanged();
    setShowUnlinkConfirmation(true);
}

void ChildDetailViewModel::unlinkDevice() {
    if (!deviceToUnlink_) return;
    const std::string deviceId = deviceToUnlink_->id;
    app::networkService().unlinkDeviceFromChild(
        child_.id, deviceId,
        reportingCallback<void>(
            this, onUpdate_,
            [](ChildDetailViewModel& self, const client::ClientError& error) {
                if (!isNotFound(error)) {
                    self.fail(error);
                    return;
                }
                // No such link: the device was unlinked elsewhere since the list was fetched, or the
                // child was deleted. Which one, the child of now tells.
                self.askForChild([](ChildDetailViewModel& screen, const auto& result) {
                    screen.sayDeviceGone();
                    if (result) screen.setDevices(result->devices, KeyedListModel::Arrival::asked);
                });
            },
            [deviceId](ChildDetailViewModel& self) {
                auto kept = self.devices_;
                std::erase_if(kept, [&](const auto& d) { return d.id == deviceId; });
                self.setDevices(std::move(kept), KeyedListModel::Arrival::asked);
            },
            {}));
}

void ChildDetailViewModel::sayDeviceGone() {
    alert_.show(QStringLiteral("This device is no longer linked to ") + app::isolatedName(childName()) +
                QStringLiteral(". The list now shows the devices linked at present."));
    notifyUpdate();
}

void ChildDetailViewModel::saveName(const QString& name) {
    editedName_ = name;
    if (editedName_.isEmpty()) return;
    app::networkService().updateChild(
        child_.id, editedName_.toStdString(), std::nullopt, std::nullopt,
        reportingUpdate<records::ChildProfile>({}, [](ChildDetailViewModel& self) { emit self.dismissRequested(); }));
}

void ChildDetailViewModel::deleteChild() {
    app::networkService().deleteChild(
        child_.id, reportingUpdate<void>({}, [](ChildDetailViewModel& self) { emit self.dismissRequested(); }));
}

// --- Policy ---

QStringList ChildDetailViewModel::blockedDomainTexts() const { return toStringList(blockedDomains_); }
QStringList ChildDetailViewModel::allowedDomainTexts() const { return toStringList(allowedDomains_); }

void ChildDetailViewModel::setNewDomain(const QString& value) {
    platform::assignProperty(this, newDomain_, value, &ChildDetailViewModel::newDomainChanged);
}

void ChildDetailViewModel::setNewBlockedDomain(const QString& value) {
    platform::assignProperty(this, newBlockedDomain_, value, &ChildDetailViewModel::newBlockedDomainChanged);
}

void ChildDetailViewModel::showDomainLists(const records::ChildPolicy& policy, KeyedListModel::Arrival arrival) {
    // Both lists, and the rows and activity marks that follow the allowed one, are in place before
    // either change is announced: a domain that moved from one list to the other is never seen on
    // both, nor on neither. They are the service's lists of now.
    // Rows asked for come in even when the list is as it was: a change that waited behind the hold
    // is part of what the person asked to see.
    const bool asked = arrival == KeyedListModel::Arrival::asked;
    const bool blockedChanged = platform::assignProperty(this, blockedDomains_, policy.blockedDomains);
    if (blockedChanged || (asked && blockedDomainRows_.hasWaiting())) {
        blockedDomainRows_.replace(domainRows(blockedDomains_), arrival);
    }
    const bool allowedChanged = platform::assignProperty(this, allowedDomains_, policy.allowedDomains);
    if (allowedChanged) showAllowedDomains();
    if (allowedChanged || (asked && allowedDomainRows_.hasWaiting())) {
        allowedDomainRows_.replace(domainRows(allowedDomains_), arrival);
    }
    if (blockedChanged) emit blockedDomainsChanged();
    if (allowedChanged) emit allowedDomainsChanged();
}

void ChildDetailViewModel::showAllowedDomains() {
    // A mark moves no row: the activity rows read the allowed list of now, held or not.
    for (auto& state : lists_) state.model->updateAllowed(allowedDomains_);
}

void ChildDetailViewModel::showSwitch(const records::ChildPolicy& policy) {
    // Both fields are in place before either is announced; the switch's own setter, and with it
    // the change hook, is not used.
    const bool blockChanged = platform::assignProperty(this, isBlocked_, policy.isBlocked);
    const bool modeChanged = platform::assignProperty(this, blockMode_, policy.blockMode);
    if (modeChanged) emit blockModeChanged();
    if (blockChanged) emit isBlockedChanged();
}

void ChildDetailViewModel::setIsBlocked(bool value) {
    if (!platform::assignProperty(this, isBlocked_, value, &ChildDetailViewModel::isBlockedChanged)) return;
    // The switch is on screen only on the Real-Time tab.
    if (selectedTab_ == ChildDetailTab::realTime) handleBlockChange(value);
}

void ChildDetailViewModel::handleBlockChange(bool newValue) {
    if (newValue) platform::assignProperty(this, blockMode_, "whitelist", &ChildDetailViewModel::blockModeChanged);
    updatePolicy();
}

void ChildDetailViewModel::updatePolicy() {
    requestPolicy(
        [&](auto done) { app::networkService().updateChildPolicy(child_.id, isBlocked_, blockMode_, std::move(done)); },
        {});
}

void ChildDetailViewModel::requestPolicy(const std::function<void(client::Callback<records::ChildPolicy>)>& send,
                                         std::function<void(ChildDetailViewModel&)> then) {
    policyOrder_.sent();
    send(app::completionOnMain(
        this, [then = std::move(then)](ChildDetailViewModel& self, client::Result<records::ChildPolicy> result) {
            self.policyOrder_.answered();
            if (!result) {
                // A policy not found is the child's: deleted meanwhile (the screen leaves), unless the
                // child of now says otherwise. Any other failure is said at once.
                const client::ClientError error = result.error();
                const bool notFound = isNotFound(error);
                if (!notFound) self.fail(error);
                // Either way the service may have made the change (an answer that could not be read, a
                // timeout, a dropped connection): the lists shown are brought up to date from the
                // child of now, under the error. Should the service make it later still, the status
                // check that reads after it brings it.
                self.askForChild([error, notFound, asked = self.policyOrder_.readAsked()](ChildDetailViewModel& screen,
                                                                                          const auto& child) {
                    if (notFound) screen.fail(error);
                    screen.takeDomainLists(child, asked, KeyedListModel::Arrival::asked);
                });
                return;
            }
            // Both lists, whichever one the request named: the service moves a domain off the
            // other list when it is blocked or allowed, so that no domain stays on both.
            self.showDomainLists(*result, KeyedListModel::Arrival::asked);
            if (then) then(self);
        }));
}

std::string ChildDetailViewModel::cleanedDomain(const QString& typed) {
    const QString lowered = typed.toLower();
    const auto strip = [](QChar c) { return c.category() == QChar::Separator_Space || c == QLatin1Char('\t'); };
    qsizetype first = 0;
    qsizetype last = lowered.size();
    while (first < last && strip(lowered.at(first))) ++first;
    while (last > first && strip(lowered.at(last - 1))) --last;
    return lowered.mid(first, last - first).toStdString();
}

void ChildDetailViewModel::takeDomainLists(const client::Result<records::ChildProfileWithDevices>& result,
                                           PolicyOrder::Mark asked, KeyedListModel::Arrival arrival) {
    if (!result || !result->policy || !policyOrder_.takeRead(asked)) return;
    showDomainLists(*result->policy, arrival);
}

void ChildDetailViewModel::sendDomain(PolicyCall call, const std::string& domain,
                                      std::function<void(ChildDetailViewModel&)> then) {
    requestPolicy([&](auto done) { (app::networkService().*call)(child_.id, domain, std::move(done)); },
                  std::move(then));
}

void ChildDetailViewModel::addAllowedDomain() {
    if (newDomain_.isEmpty()) return;
    const std::string domain = cleanedDomain(newDomain_);
    if (domain.empty()) return;
    sendDomain(&client::NetworkService::allowChildDomain, domain,
               [](ChildDetailViewModel& self) { self.setNewDomain({}); });
}

void ChildDetailViewModel::addBlockedDomain() {
    if (newBlockedDomain_.isEmpty()) return;
    const std::string domain = cleanedDomain(newBlockedDomain_);
    if (domain.empty()) return;
    sendDomain(&client::NetworkService::blockChildDomain, domain,
               [](ChildDetailViewModel& self) { self.setNewBlockedDomain({}); });
}

bool ChildDetailViewModel::isDomainAllowed(const QString& domain) const {
    return isDomainInList(allowedDomains_, domain.toStdString());
}

void ChildDetailViewModel::allowDomainFromLog(const QString& baseDomain) {
    if (isDomainAllowed(baseDomain)) return;
    sendDomain(&client::NetworkService::allowChildDomain, baseDomain.toStdString(), [](ChildDetailViewModel&) {
        platform::haptics().notificationOccurred(platform::NotificationFeedback::success);
    });
}

void ChildDetailViewModel::blockDomainFromLog(const QString& baseDomain) {
    sendDomain(&client::NetworkService::blockChildDomain, baseDomain.toStdString(), [](ChildDetailViewModel&) {
        platform::haptics().notificationOccurred(platform::NotificationFeedback::success);
    });
}

void ChildDetailViewModel::removeAllowedDomain(const QString& domain) {
    sendDomain(&client::NetworkService::removeChildAllowedDomain, domain.toStdString(), {});
}

void ChildDetailViewModel::removeBlockedDomain(const QString& domain) {
    sendDomain(&client::NetworkService::unblockChildDomain, domain.toStdString(), {});
}

}  // namespace norvanta::parent
