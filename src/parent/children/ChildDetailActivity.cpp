// The DNS activity of the child detail screen: which list is fetched when, with which window and
// limit, the 2-second timers that keep a 60-second window live, and how a batch becomes rows.

#include "parent/children/ChildDetailViewModel.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "platform/Log.h"
#include "platform/PropertyAssign.h"

#include <utility>

namespace norvanta::parent {

void ChildDetailViewModel::setSelectedTab(Tab tab) {
    if (platform::assignProperty(this, selectedTab_, static_cast<ChildDetailTab>(tab),
                            &ChildDetailViewModel::selectedTabChanged)) {
        handleTabChange();
    }
}

void ChildDetailViewModel::setBlockedTimeFilter(TimeFilter filter) {
    if (platform::assignProperty(this, blockedTimeFilter_, static_cast<ActivityTimeFilter>(filter),
                            &ChildDetailViewModel::blockedTimeFilterChanged)) {
        handleBlockedFilterChange();
    }
}

void ChildDetailViewModel::setAllowedTimeFilter(TimeFilter filter) {
    if (platform::assignProperty(this, allowedTimeFilter_, static_cast<ActivityTimeFilter>(filter),
                            &ChildDetailViewModel::allowedTimeFilterChanged)) {
        handleAllowedFilterChange();
    }
}

ActivityTimeFilter ChildDetailViewModel::filterOf(ActivityList which) const {
    switch (which) {
    case ActivityList::recent: return ActivityTimeFilter::realTime;
    case ActivityList::blocked: return blockedTimeFilter_;
    case ActivityList::allowed: return allowedTimeFilter_;
    }
    return ActivityTimeFilter::realTime;
}

void ChildDetailViewModel::handleTabChange() {
    for (const auto which : {ActivityList::recent, ActivityList::blocked, ActivityList::allowed}) stopTimer(which);
    switch (selectedTab_) {
    case ChildDetailTab::realTime:
        fetchAsked(ActivityList::recent);
        startTimer(ActivityList::recent);
        break;
    case ChildDetailTab::sitesBlocked:
        fetchAsked(ActivityList::blocked);
        if (blockedTimeFilter_ == ActivityTimeFilter::realTime) startTimer(ActivityList::blocked);
        break;
    case ChildDetailTab::sitesAllowed:
        fetchAsked(ActivityList::allowed);
        if (allowedTimeFilter_ == ActivityTimeFilter::realTime) startTimer(ActivityList::allowed);
        break;
    }
}

void ChildDetailViewModel::handleBlockedFilterChange() {
    handleFilterChange(ActivityList::blocked, ChildDetailTab::sitesBlocked);
}

void ChildDetailViewModel::handleAllowedFilterChange() {
    handleFilterChange(ActivityList::allowed, ChildDetailTab::sitesAllowed);
}

void ChildDetailViewModel::handleFilterChange(ActivityList which, ChildDetailTab tab) {
    // No answer for the new window is in yet.
    list(which).model->setAwaitingAnswer(true);
    // A window chosen for a tab not on screen takes effect when that tab is selected.
    if (selectedTab_ != tab) return;
    stopTimer(which);
    fetchAsked(which);
    if (filterOf(which) == ActivityTimeFilter::realTime) startTimer(which);
}

std::int64_t ChildDetailViewModel::windowOf(ActivityList which) const {
    return which == ActivityList::recent ? recentWindow : seconds(filterOf(which));
}

void ChildDetailViewModel::startTimer(ActivityList which) {
    auto& state = list(which);
    if (state.timer) state.timer->invalidate();
    const QPointer<ChildDetailViewModel> self(this);
    state.timer =
        platform::Timer::scheduled(platform::Seconds(activityInterval), true, [self, which](platform::Timer&) {
            if (self) self->fetch(which);
        });
}

// Stopping a list's timer also retires the requests it sent: their answers are for a tab or a
// window that is no longer shown.
void ChildDetailViewModel::stopTimer(ActivityList which) {
    auto& state = list(which);
    if (state.timer) {
        state.timer->invalidate();
        state.timer.reset();
    }
    retire(which);
}

void ChildDetailViewModel::retire(ActivityList which) {
    auto& state = list(which);
    ++state.generation;
    state.inFlight = false;
    setLoading(which, false);
}

// A request out asked for the devices of before: its answer would draw rows of a device the child
// no longer has, beside "No devices linked yet" once the last one is gone. A list that had one out
// asks again for the devices of now, and so does the list on screen, at once: when the devices
// first come (the screen opening), its first rows are not left to the next tick of its timer.
// Without devices every list empties at once. Until a list's first answer for the devices of now
// is in, it says that it loads.
void ChildDetailViewModel::handleDevicesChange() {
    for (const auto which : {ActivityList::recent, ActivityList::blocked, ActivityList::allowed}) {
        auto& state = list(which);
        state.model->setAwaitingAnswer(true);
        if (!state.inFlight && !devices_.empty() && which != shownList()) continue;
        retire(which);
        fetch(which);
    }
}

ChildDetailViewModel::ActivityList ChildDetailViewModel::shownList() const {
    switch (selectedTab_) {
    case ChildDetailTab::realTime: return ActivityList::recent;
    case ChildDetailTab::sitesBlocked: return ActivityList::blocked;
    case ChildDetailTab::sitesAllowed: return ActivityList::allowed;
    }
    return ActivityList::recent;
}

void ChildDetailViewModel::setLoading(ActivityList which, bool value) {
    platform::assignProperty(this, list(which).isLoading, value, &ChildDetailViewModel::loadingChanged);
}

// What the person chose to see comes in at once; what a poll brings later waits while the list is
// held.
void ChildDetailViewModel::fetchAsked(ActivityList which) {
    list(which).asked = true;
    fetch(which);
}

void ChildDetailViewModel::fetch(ActivityList which) {
    auto& state = list(which);
    if (devices_.empty()) {
        // Before the child has come its devices are not known, so neither is its activity: the
        // list is asked for when they come.
        if (!devicesKnown_) return;
        showRows(which, {}, arrivalOf(state));
        return;
    }
    // One request per list at a time: a tick while the last answer is awaited waits for the next.
    if (state.inFlight) return;
    state.inFlight = true;
    setLoading(which, true);
    std::vector<std::string> ids;
    ids.reserve(devices_.size());
    for (const auto& device : devices_) ids.push_back(device.id);
    const auto window = windowOf(which);
    const auto limit = which == ActivityList::recent ? recentFetchLimit : sitesFetchLimit;
    const auto generation = state.generation;
    app::networkService().getLogs(
        ids, window, limit,
        app::completionOnMain(
            this,
            [which, generation](ChildDetailViewModel& self, client::Result<client::GatheredLogs> result) {
                self.handleLogsResult(which, generation, result);
            }));
}

void ChildDetailViewModel::handleLogsResult(ActivityList which, std::uint64_t generation,
                                            const client::Result<client::GatheredLogs>& result) {
    auto& state = list(which);
    if (generation != state.generation) return;
    state.inFlight = false;
    setLoading(which, false);
    static constexpr const char* lines[] = {
        "Failed to fetch recent activity: ", "Failed to fetch blocked logs: ", "Failed to fetch allowed logs: "};
    const std::string line = lines[static_cast<std::size_t>(which)];
    // Rows of another window than the one now chosen would stand under that window's name as if
    // they were its activity: a failure never keeps them.
    const bool sameWindow = state.shownWindow == windowOf(which);
    if (!result) {
        platform::log("ChildDetailView", line + result.error().description());
        // The rows shown stay; what the list says without rows is that it could not be loaded,
        // never that there was no activity. One entry that cannot be read fails its device's
        // whole answer (a record is read whole or not at all), so a list never shows a batch with
        // entries silently left out.
        if (!sameWindow) {
            showRows(which, {}, KeyedListModel::Arrival::asked);
            state.shownWindow = 0;
        }
        state.model->setLoadFailed(true);
        state.model->setAwaitingAnswer(false);
        return;
    }
    auto rows = rowsOf(which, result->entries);
    const auto arrival = arrivalOf(state);
    if (const auto& missing = result->missing) {
        // Some devices answered and others failed: what came is shown as a part, never as the
        // whole, and what those devices showed before stays.
        platform::log("ChildDetailView", line + missing->firstError.description() + " (" +
                                             std::to_string(missing->deviceIds.size()) + " of " +
                                             std::to_string(devices_.size()) + (devices_.size() == 1 ? " device)" : " devices)"));
        if (sameWindow) {
            rows = ActivityReducer::keepMissing(std::move(rows), state.rows, missing->deviceIds, capOf(which));
        }
        state.shownWindow = windowOf(which);
        showRows(which, std::move(rows), arrival, ActivityListModel::Completeness::partial);
        return;
    }
    state.shownWindow = windowOf(which);
    showRows(which, std::move(rows), arrival);
}

std::optional<std::size_t> ChildDetailViewModel::capOf(ActivityList which) {
    return which == ActivityList::recent ? std::optional<std::size_t>(recentDisplayCap) : std::nullopt;
}

std::vector<ActivityRow> ChildDetailViewModel::rowsOf(ActivityList which, const std::vector<records::DNSLog>& entries) {
    const auto keep = which == ActivityList::recent    ? ActivityReducer::Keep::all
                      : which == ActivityList::blocked ? ActivityReducer::Keep::blocked
                                                       : ActivityReducer::Keep::allowed;
    return reducer_.reduce(entries, keep, capOf(which));
}

void ChildDetailViewModel::showRows(ActivityList which, std::vector<ActivityRow> rows,
                                    KeyedListModel::Arrival arrival, ActivityListModel::Completeness completeness) {
    auto& state = list(which);
    state.rows = std::move(rows);
    state.model->apply(state.rows, allowedDomains_, arrival, completeness);
}

KeyedListModel::Arrival ChildDetailViewModel::arrivalOf(ListState& state) {
    return std::exchange(state.asked, false) ? KeyedListModel::Arrival::asked : KeyedListModel::Arrival::byItself;
}

}  // namespace norvanta::parent
