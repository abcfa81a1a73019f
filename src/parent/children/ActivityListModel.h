#pragma once

#include "parent/children/ActivityReducer.h"
#include "parent/shared/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>

#include <string>
#include <vector>

namespace norvanta::parent {

// The rows of one activity list, one per site, keyed by the case-folded base domain. A refresh
// that brings a newer entry for a site updates that row in place. The relative time is read from
// the clock: worked out as a row is applied, and again by redrawRelativeTimes, which the screen
// calls on its tick. A row is one line whatever its values, so a held list shows new values of the
// rows it shows at once.
//
// Roles: key, id, domain (the base domain), timestamp, wasBlocked, isAlreadyAllowed, relativeTime.
//
// `state` is what the list has to show, the one thing a box reads to say it: its rows, or, without
// rows, why there are none. It follows from what the list was told:
// - `loadFailed`: the last answer for this list was a failure (the service failed, or its answer
//   could not be read). The rows shown are kept; without rows the activity is not "none" but
//   unknown.
// - `partial`: the last rows applied are only part of the activity: some devices' activity could not
//   be loaded beside the others'. Without rows, none of what came is of this list, but what did not
//   come is unknown.
// - `awaitingAnswer`: no answer has come yet for the devices and the window the list is asked over;
//   without rows the list is not empty, it loads. It holds from the start; rows applied or a
//   failure end it.
// - rows waiting behind the hold (`waitingChanges`): without rows shown the list is not empty, only
//   not shown yet. That outranks loading: what waits is activity the person can bring in, which is
//   what the waiting cue beside the list says.
class ActivityListModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An activity list is made by its screen's object")
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(bool partial READ partial NOTIFY partialChanged)
    Q_PROPERTY(bool awaitingAnswer READ awaitingAnswer NOTIFY awaitingAnswerChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum class Completeness { whole, partial };
    // What the list shows: its rows, or why it has none (in the order a box without rows decides:
    // waiting, then loading, then a failure, then a partial answer, else there was no activity).
    enum State { Rows, Waiting, Loading, LoadFailed, PartlyLoaded, Empty };
    Q_ENUM(State)

    explicit ActivityListModel(QObject* parent = nullptr);

    // Applies the reduced rows, marking those whose domain is in `allowedDomains`. While the list is
    // held, rows that came by themselves wait (KeyedListModel).
    void apply(const std::vector<ActivityRow>& rows, const std::vector<std::string>& allowedDomains,
               Arrival arrival = Arrival::byItself, Completeness completeness = Completeness::whole);
    // Marks the rows anew after the allowed list changed, the waiting ones too.
    void updateAllowed(const std::vector<std::string>& allowedDomains);
    // Works the relative times out anew, announcing the rows whose text now reads differently.
    void redrawRelativeTimes();

    bool loadFailed() const { return loadFailed_; }
    // The last answer for the list failed: its rows stay as they were.
    void setLoadFailed(bool failed);
    bool partial() const { return partial_; }
    bool awaitingAnswer() const { return awaitingAnswer_; }
    void setAwaitingAnswer(bool awaiting);
    State state() const { return state_; }

    // The row values by role name, for tests and the screen.
    QString domainAt(int row) const;
    qint64 idAt(int row) const;
    bool isAlreadyAllowedAt(int row) const;
    QString relativeTimeAt(int row) const;

signals:
    void loadFailedChanged();
    void partialChanged();
    void awaitingAnswerChanged();
    void stateChanged();

private:
    State stateNow() const;
    void updateState();

    bool loadFailed_ = false;
    bool partial_ = false;
    bool awaitingAnswer_ = true;
    State state_ = Loading;
    bool applying_ = false;
};

// Whether `domain` is on the allowed list: whole names compared as DNS compares them, without
// regard to letter case or to the trailing dot of a fully qualified name ("Example.com." is
// example.com), with no trimming and no matching of sub-domains.
bool isDomainInList(const std::vector<std::string>& list, const std::string& domain);

}  // namespace norvanta::parent
