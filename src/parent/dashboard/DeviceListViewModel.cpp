/*
 * Drives the family dashboard. loadChildren and backgroundRefresh fetch the children, and
 * takeAnswer turns each answer into keyed rows for childCardRows_. When those rows are shown,
 * takeShownRows moves the pending answer (latest_) into shown_ and rebuilds the cached cards.
 * isShown_ and scenePhase_ decide whether the refresh timer runs and whether the relative-time
 * tick is live, so appear and disappear must bracket the screen's visibility. Child actions look
 * children up in the latest answer, so a child deleted while its card is held shows the notice and
 * reloads instead of opening.
 */
#include "parent/dashboard/DeviceListViewModel.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "parent/dashboard/RelativeUpdateText.h"
#include "parent/dashboard/ScannerViewModel.h"
#include "parent/shared/ChildDashboardCard.h"
#include "platform/Environment.h"
#include "platform/PropertyAssign.h"
#include "platform/qt/CameraNotificationCenter.h"

#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <utility>

namespace norvanta::parent {

DeviceListViewModel::DeviceListViewModel(QObject* parent)
    : ChildListSource(parent), shown_{{}, platform::clock().now()} {
    // Rows reach shown_ only through this connection, so holding the rows delays every list
    // change.
    connect(&childCardRows_, &KeyedListModel::rowsShown, this, &DeviceListViewModel::takeShownRows);
    connect(&childCardRows_, &KeyedListModel::waitingChangesChanged, this,
            &DeviceListViewModel::waitingChangesChanged);
    // scenePhase_ is seeded and followed only when an application phase source exists.
    if (app::ScenePhaseSource* source = app::ScenePhaseSource::application()) {
        scenePhase_ = source->phase();
        connect(source, &app::ScenePhaseSource::phaseChanged, this, &DeviceListViewModel::setScenePhase);
    }
    // An enrolment confirmed under a sheet that has since moved on (a scan after "Scan Again", a
    // scanner left with "Cancel") reaches no completion of the sheets; the device is the family's
    // all the same.
    connect(&platform::NotificationCenter::defaultCenter(), &platform::NotificationCenter::notified, this,
            [this](const QString& name) {
                // Reloads only while the dashboard is shown; appear reloads anyway when it comes
                // back.
                if (isShown_ && name == QLatin1String(deviceEnrolledNotification)) {
                    loadChildren();
                }
            });
    // Each tick re-checks the relative text, and redrawRefreshText emits only when the wording has
    // changed.
    connect(&tick_, &app::RelativeTimeTick::ticked, this, &DeviceListViewModel::redrawRefreshText);
}

DeviceListViewModel::~DeviceListViewModel() {
    // The run loop holds a valid timer; a dashboard that goes away takes its timer with it.
    if (refreshTimer_) {
        refreshTimer_->invalidate();
    }
}

void DeviceListViewModel::setAuthState(app::AuthState* state) {
    platform::assignProperty(this, authState_, state, &DeviceListViewModel::authStateChanged);
}

void DeviceListViewModel::setAppearanceManager(app::AppearanceManager* manager) {
    // The theme is followed on the new manager before either change is announced.
    const auto followTheme = [previous = appearanceManager_, manager](DeviceListViewModel* self) {
        // Every connection from the previous manager to this model is dropped, not only the theme
        // one.
        if (previous) {
            disconnect(previous, nullptr, self, nullptr);
        }
        if (manager) {
            connect(manager, &app::AppearanceManager::currentModeChanged, self, &DeviceListViewModel::themeChanged);
        }
    };
    platform::assignProperty(this, appearanceManager_, manager, followTheme, &DeviceListViewModel::appearanceManagerChanged,
                        &DeviceListViewModel::themeChanged);
}

void DeviceListViewModel::setScenePhase(ScenePhase phase) {
    // An unchanged phase returns early, so the timer is not started or stopped again for nothing.
    if (!platform::assignProperty(this, scenePhase_, phase, &DeviceListViewModel::scenePhaseChanged)) {
        return;
    }
    // The tick stays live in any phase but Background, while auto refresh runs only in Active.
    updateTick();
    if (phase == ScenePhase::Active) {
        startAutoRefresh();
    } else {
        stopAutoRefresh();
    }
}

QVariantList DeviceListViewModel::childCards() const {
    return cards_;
}

DeviceListViewModel::Content DeviceListViewModel::content() const {
    if (isLoading_) {
        return Content::Loading;
    }
    // Loading takes precedence over a recorded failure.
    if (!loadFailure_.isEmpty()) {
        return Content::LoadFailed;
    }
    return shown_.children.empty() ? Content::EmptyFamily : Content::List;
}

QDateTime DeviceListViewModel::lastRefreshTimeText() const {
    // shown_.time is truncated to whole milliseconds since the epoch and read as UTC.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(shown_.time.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count(), Qt::UTC);
}

QString DeviceListViewModel::refreshText() const {
    // The text is remembered as it is read, so redrawRefreshText can compare against the wording
    // QML last saw.
    readRefreshText_ = currentRefreshText();
    return readRefreshText_;
}

QString DeviceListViewModel::currentRefreshText() const {
    return QStringLiteral("Updated ") +
           relativeDateTimeText(shown_.time, platform::clock().now(), platform::environment().localeId);
}

void DeviceListViewModel::updateTick() { tick_.setShown(isShown_ && scenePhase_ != ScenePhase::Background); }

void DeviceListViewModel::redrawRefreshText() {
    // Emits nothing when nothing has been read yet or when the wording is unchanged.
    if (readRefreshText_.isEmpty() || currentRefreshText() == readRefreshText_) {
        return;
    }
    emit refreshTextChanged();
}

int DeviceListViewModel::deviceCount() const {
    // Counts only the shown children, not an answer still held.
    int count = 0;
    for (const auto& child : shown_.children) {
        count += static_cast<int>(child.devices.size());
    }
    return count;
}

int DeviceListViewModel::onlineCount() const {
    int count = 0;
    for (const auto& child : shown_.children) {
        count += ChildDashboardCard::onlineCount(child);
    }
    return count;
}

QString DeviceListViewModel::childLabel() const {
    // Only exactly one child gives the singular; zero reads "Children".
    return childCount() == 1 ? QStringLiteral("Child") : QStringLiteral("Children");
}

QString DeviceListViewModel::deviceLabel() const {
    return deviceCount() == 1 ? QStringLiteral("Device") : QStringLiteral("Devices");
}

QString DeviceListViewModel::themeTitle() const {
    // Without a manager, the theme reads as System.
    const auto mode =
        appearanceManager_ ? appearanceManager_->currentMode() : app::AppearanceManager::AppearanceMode::System;
    return QStringLiteral("Theme: ") + app::AppearanceManager::rawValue(mode);
}

QString DeviceListViewModel::themeSymbol() const {
    const auto mode =
        appearanceManager_ ? appearanceManager_->currentMode() : app::AppearanceManager::AppearanceMode::System;
    switch (mode) {
    case app::AppearanceManager::AppearanceMode::System: return QStringLiteral("circle.lefthalf.fill");
    case app::AppearanceManager::AppearanceMode::Light: return QStringLiteral("sun.max.fill");
    case app::AppearanceManager::AppearanceMode::Dark: return QStringLiteral("moon.fill");
    }
    return {};
}

void DeviceListViewModel::setShowAddChild(bool value) {
    platform::assignProperty(this, showAddChild_, value, &DeviceListViewModel::showAddChildChanged);
}
void DeviceListViewModel::setShowLogoutConfirmation(bool value) {
    platform::assignProperty(this, showLogoutConfirmation_, value, &DeviceListViewModel::showLogoutConfirmationChanged);
}
void DeviceListViewModel::setShowSettings(bool value) {
    platform::assignProperty(this, showSettings_, value, &DeviceListViewModel::showSettingsChanged);
}
void DeviceListViewModel::setShowHomeNetwork(bool value) {
    platform::assignProperty(this, showHomeNetwork_, value, &DeviceListViewModel::showHomeNetworkChanged);
}
void DeviceListViewModel::setShowFamilyMembers(bool value) {
    platform::assignProperty(this, showFamilyMembers_, value, &DeviceListViewModel::showFamilyMembersChanged);
}
void DeviceListViewModel::setShowAddDevice(bool value) {
    platform::assignProperty(this, showAddDevice_, value, &DeviceListViewModel::showAddDeviceChanged);
}

QVariantMap DeviceListViewModel::selectedChildCard() const {
    // An empty map stands for no selected child.
    return selectedChild_ ? ChildDashboardCard::content(*selectedChild_) : QVariantMap{};
}

QVariantMap DeviceListViewModel::childForNewDeviceCard() const {
    return childForNewDevice_ ? ChildDashboardCard::content(*childForNewDevice_) : QVariantMap{};
}

void DeviceListViewModel::appear() {
    // The flag is set before updateTick and startAutoRefresh, both of which check it.
    isShown_ = true;
    updateTick();
    loadChildren();
    startAutoRefresh();
}

void DeviceListViewModel::disappear() {
    isShown_ = false;
    updateTick();
    stopAutoRefresh();
}

void DeviceListViewModel::loadChildren() {
    // A reload of a list on screen keeps it there; only an empty list gives way to the spinner.
    setIsLoading(shown_.children.empty());
    // The cards are hidden until the answer arrives and shown again whatever the result.
    setCardsAppeared(false);
    app::networkService().getChildren(app::completionOnMain(
        this, [](DeviceListViewModel& self, client::Result<records::ChildrenResponse> result) {
            // Whatever came, the loading view gives way to what the screen has to say.
            if (result) {
                // A success goes through takeAnswer tagged as asked for, and is stamped with the
                // time of arrival.
                self.takeAnswer({std::move(result->children), platform::clock().now()},
                                KeyedListModel::Arrival::asked);
            } else if (self.shown_.children.empty()) {
                self.setLoadFailure(QString::fromStdString(result.error().description()));
            }
            self.setIsLoading(false);
            self.setCardsAppeared(true);
            // Only a success restarts the timer; startAutoRefresh returns early if one is already
            // running.
            if (result) self.startAutoRefresh();
        }));
}

void DeviceListViewModel::backgroundRefresh() {
    // A background fetch never overlaps another one or a full load in progress.
    if (isBackgroundRefreshing_ || isLoading_) {
        return;
    }
    setIsBackgroundRefreshing(true);
    app::networkService().getChildren(app::completionOnMain(
        this, [](DeviceListViewModel& self, client::Result<records::ChildrenResponse> result) {
            self.setIsBackgroundRefreshing(false);
            // A failure keeps the screen as it was, "Updated …" included: nothing new was shown.
            if (result) {
                self.takeAnswer({std::move(result->children), platform::clock().now()},
                                KeyedListModel::Arrival::byItself);
            }
        }));
}

void DeviceListViewModel::startAutoRefresh() {
    // Returns early if a timer exists, so repeated appear calls or phase changes never stack
    // timers; it also needs the screen shown and the phase Active.
    if (refreshTimer_ || !isShown_ || scenePhase_ != ScenePhase::Active) {
        return;
    }
    // The timer captures a QPointer rather than this; if the model is gone when the timer fires,
    // the timer invalidates itself.
    const QPointer<DeviceListViewModel> self(this);
    refreshTimer_ =
        platform::Timer::scheduled(platform::Seconds(refreshInterval), true, [self](platform::Timer& timer) {
            if (!self) {
                timer.invalidate();
                return;
            }
            self->backgroundRefresh();
        });
    emit hasRefreshTimerChanged();
}

void DeviceListViewModel::stopAutoRefresh() {
    if (!refreshTimer_) {
        return;
    }
    // The timer is invalidated before it is released, so the run loop stops firing it.
    refreshTimer_->invalidate();
    refreshTimer_.reset();
    emit hasRefreshTimerChanged();
}

void DeviceListViewModel::logout() {
    // The confirmation closes and refreshes stop before authState_->logout, so this model starts
    // no further background fetch.
    setShowLogoutConfirmation(false);
    stopAutoRefresh();
    if (authState_) {
        authState_->logout();
    }
}

void DeviceListViewModel::listShown() { setCardsAppeared(true); }

void DeviceListViewModel::openChild(int index) {
    // Out-of-range indices are ignored; the index refers to shown_, not to an answer still held.
    if (index < 0 || index >= childCount()) {
        return;
    }
    open(shown_.children[static_cast<std::size_t>(index)]);
}

void DeviceListViewModel::openChildWithId(const QString& childId) {
    // The lookup uses the latest answer, which may be newer than the cards on screen.
    if (const auto* child = childWithId(childId)) {
        open(*child);
    } else {
        childGone();
    }
}

void DeviceListViewModel::childGone() {
    platform::assignProperty(this, noticeMessage_,
                             QStringLiteral("This child is no longer in your family. The list now shows your "
                                            "family as it is now."),
                             &DeviceListViewModel::noticeChanged);
    setShowNotice(true);
    childCardRows_.showWaiting();
    // What waited may be older than the change that took the child away.
    loadChildren();
}

void DeviceListViewModel::setShowNotice(bool value) {
    // The flag and the message share noticeChanged.
    platform::assignProperty(this, showNotice_, value, &DeviceListViewModel::noticeChanged);
}

void DeviceListViewModel::takeAnswer(Answer answer, KeyedListModel::Arrival arrival) {
    // latest_ is overwritten, so an answer still held is replaced by the newer one.
    latest_ = std::move(answer);
    std::vector<std::string> ids;
    for (const auto& child : latest_->children) ids.push_back(child.id);
    // keys is indexed alongside the children, so uniqueKeys must return exactly one key per id, in
    // order.
    const auto keys = KeyedListModel::uniqueKeys(ids);
    std::vector<KeyedRow> rows;
    for (std::size_t i = 0; i < latest_->children.size(); ++i) {
        rows.push_back(KeyedRow{keys[i], {ChildDashboardCard::content(latest_->children[i])}});
    }
    // Shows the rows at once (takeShownRows), or keeps them, and `latest_`, until the hold ends.
    childCardRows_.replace(std::move(rows), arrival);
}

const std::vector<records::ChildProfileWithDevices>& DeviceListViewModel::latestChildren() const {
    return latest_ ? latest_->children : shown_.children;
}

void DeviceListViewModel::takeShownRows() {
    // A rowsShown with no pending answer does nothing.
    if (!latest_) return;
    // Both flags are captured before shown_ changes, so the check below can tell whether content()
    // changed.
    const bool wasEmpty = shown_.children.empty();
    const bool hadFailure = !loadFailure_.isEmpty();
    shown_ = std::move(*latest_);
    latest_.reset();
    loadFailure_.clear();
    // The cards are made once for each list shown: the dashboard reads them on every move of the
    // focus, which with many children would make them all again each time.
    cards_.clear();
    for (const auto& child : shown_.children) cards_.append(ChildDashboardCard::content(child));
    emit childrenChanged();
    emit shownChildrenChanged();
    emit lastRefreshTimeChanged();
    // contentChanged fires only when the list crosses between empty and non-empty, or when a
    // failure was cleared; three children replaced by four emits none.
    if (wasEmpty != shown_.children.empty() || hadFailure) {
        emit contentChanged();
    }
    // The refresh time has moved, so the remembered wording is checked again.
    redrawRefreshText();
}

void DeviceListViewModel::setLoadFailure(QString failure) {
    // A changed failure announces contentChanged, since content() then reads LoadFailed unless
    // loading.
    platform::assignProperty(this, loadFailure_, std::move(failure), &DeviceListViewModel::contentChanged);
}

void DeviceListViewModel::open(const records::ChildProfileWithDevices& child) {
    selectedChild_ = child;
    // Emits even when the same child is opened again, unlike the setters that use assignProperty.
    emit selectedChildChanged();
}

void DeviceListViewModel::addDevice(int index) {
    if (index < 0 || index >= childCount()) {
        return;
    }
    addDeviceFor(shown_.children[static_cast<std::size_t>(index)]);
}

void DeviceListViewModel::addDeviceForChildWithId(const QString& childId) {
    if (const auto* child = childWithId(childId)) {
        addDeviceFor(*child);
    } else {
        childGone();
    }
}

void DeviceListViewModel::addDeviceFor(const records::ChildProfileWithDevices& child) {
    // The child is set before showAddDevice turns true, so the sheet finds childForNewDeviceCard
    // already filled.
    childForNewDevice_ = child;
    emit childForNewDeviceChanged();
    setShowAddDevice(true);
}

// A child that the latest answer no longer has (deleted meanwhile) is not found, although its card
// may still stand, held.
const records::ChildProfileWithDevices* DeviceListViewModel::childWithId(const QString& childId) const {
    const std::string id = childId.toStdString();
    const auto& children = latestChildren();
    // Returns the first matching id. The pointer points into latest_ or shown_ and must not be
    // kept past the next answer.
    const auto found = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.id == id; });
    return found == children.end() ? nullptr : &*found;
}

void DeviceListViewModel::setRowsHeld(bool held) {
    // An unchanged value emits nothing.
    if (held == rowsHeld()) return;
    childCardRows_.setHeld(held);
    emit rowsHeldChanged();
}

void DeviceListViewModel::clearSelectedChild() {
    platform::assignProperty(this, selectedChild_, std::nullopt, &DeviceListViewModel::selectedChildChanged);
}

void DeviceListViewModel::addDeviceFinished() {
    // The sheet closes first, and then the list reloads.
    setShowAddDevice(false);
    loadChildren();
}

void DeviceListViewModel::addChildClosed() {
    // Closing the add-child sheet always reloads, whether or not a child was added.
    setShowAddChild(false);
    loadChildren();
}

void DeviceListViewModel::cycleTheme() {
    if (appearanceManager_) {
        appearanceManager_->cycleMode();
    }
}

void DeviceListViewModel::setIsLoading(bool value) {
    // Both signals fire on a change, since content() depends on isLoading_.
    if (platform::assignProperty(this, isLoading_, value, &DeviceListViewModel::isLoadingChanged,
                            &DeviceListViewModel::contentChanged)) {
        // Each of the three state setters re-checks the refresh wording when its value actually
        // changes.
        redrawRefreshText();
    }
}

void DeviceListViewModel::setCardsAppeared(bool value) {
    if (platform::assignProperty(this, cardsAppeared_, value, &DeviceListViewModel::cardsAppearedChanged)) {
        redrawRefreshText();
    }
}

void DeviceListViewModel::setIsBackgroundRefreshing(bool value) {
    if (platform::assignProperty(this, isBackgroundRefreshing_, value,
                            &DeviceListViewModel::isBackgroundRefreshingChanged)) {
        redrawRefreshText();
    }
}

}  // namespace norvanta::parent
