/*
 * Keeps an activity list's rows in a keyed list model and derives one display state from the row
 * count, the number of waiting changes and three flags. apply turns reduced rows into six role
 * values, marks the allowed sites, replaces the rows and resets the flags. Any change to the
 * flags, the count or the waiting changes leads to updateState. updateAllowed and
 * redrawRelativeTimes each rewrite one role in every row from values already stored there.
 */
#include "parent/children/ActivityListModel.h"

#include "platform/PropertyAssign.h"
#include "records/DisplayValues.h"
#include "records/DomainNames.h"

#include <QScopedValueRollback>
#include <QString>

#include <unordered_set>

namespace norvanta::parent {

namespace {

// These index into each row's values, in the order of the role names the constructor passes.
// Reordering one without the other mixes up the roles.
enum Value { id, domain, timestamp, wasBlocked, isAlreadyAllowed, relativeTime };

QString relativeTimeOf(const std::string& timestamp) {
    return QString::fromStdString(records::formatRelativeTime(timestamp));
}

// The allowed list in its matching form once, for marking many rows.
class AllowedSet {
public:
    // Keys are made with the same domainMatchKey as looked-up names, so a name matches exactly
    // when the two keys are equal.
    explicit AllowedSet(const std::vector<std::string>& list) {
        for (const auto& entry : list) keys_.insert(records::domainMatchKey(entry));
    }
    bool contains(const std::string& domain) const {
        // An empty list answers false at once, without working out a key.
        return !keys_.empty() && keys_.contains(records::domainMatchKey(domain));
    }
    bool contains(const QString& domain) const { return !keys_.empty() && contains(domain.toStdString()); }

private:
    std::unordered_set<std::string> keys_;
};

}  // namespace

// Builds a set for a single lookup. apply and updateAllowed build theirs once for all the rows.
bool isDomainInList(const std::vector<std::string>& list, const std::string& domain) {
    return AllowedSet(list).contains(domain);
}

ActivityListModel::ActivityListModel(QObject* parent)
    : KeyedListModel({"id", "domain", "timestamp", "wasBlocked", "isAlreadyAllowed", "relativeTime"}, parent,
                     ValuesWhileHeld::showAtOnce) {
    // Both the row count and the number of waiting rows feed stateNow.
    connect(this, &KeyedListModel::countChanged, this, &ActivityListModel::updateState);
    connect(this, &KeyedListModel::waitingChangesChanged, this, &ActivityListModel::updateState);
}

void ActivityListModel::apply(const std::vector<ActivityRow>& rows, const std::vector<std::string>& allowedDomains,
                              Arrival arrival, Completeness completeness) {
    const AllowedSet allowed(allowedDomains);
    std::vector<KeyedRow> keyed;
    keyed.reserve(rows.size());
    for (const auto& row : rows) {
        // The shown domain is the base domain, and it is also what the allowed list is checked
        // against.
        const QString shown = QString::fromStdString(row.baseDomain);
        keyed.push_back(
            KeyedRow{row.key,
                     {QVariant::fromValue<qint64>(row.log.id), shown, QString::fromStdString(row.log.timestamp),
                      row.log.wasBlocked, allowed.contains(shown), relativeTimeOf(row.log.timestamp)}});
    }
    {
        // The state is worked out once the rows and the flags all say what the answer says: it
        // goes from what it was straight there, never through "no activity" on the way to rows.
        const QScopedValueRollback applying(applying_, true);
        // While applying_ is set, updateState returns at once. Suppose old rows are replaced by
        // none in a partial answer: the state would pass through Empty before partial_ is set, and
        // only then land on PartlyLoaded. Instead it is worked out once, after this block.
        replace(std::move(keyed), arrival);
        platform::assignProperty(this, partial_, completeness == Completeness::partial,
                                 &ActivityListModel::partialChanged);
        // An answer that has arrived ends an earlier failure and also the wait for a first answer.
        setLoadFailed(false);
        setAwaitingAnswer(false);
    }
    updateState();
}

void ActivityListModel::setLoadFailed(bool failed) {
    if (platform::assignProperty(this, loadFailed_, failed, &ActivityListModel::loadFailedChanged)) updateState();
}

void ActivityListModel::setAwaitingAnswer(bool awaiting) {
    if (platform::assignProperty(this, awaitingAnswer_, awaiting, &ActivityListModel::awaitingAnswerChanged)) {
        updateState();
    }
}

// The first test that matches wins. With no rows shown, 3 rows waiting and no answer yet, the
// state is Waiting, not Loading.
ActivityListModel::State ActivityListModel::stateNow() const {
    if (count() > 0) return Rows;
    if (waitingChanges() > 0) return Waiting;
    if (awaitingAnswer_) return Loading;
    if (loadFailed_) return LoadFailed;
    if (partial_) return PartlyLoaded;
    return Empty;
}

void ActivityListModel::updateState() {
    if (applying_) return;
    platform::assignProperty(this, state_, stateNow(), &ActivityListModel::stateChanged);
}

void ActivityListModel::updateAllowed(const std::vector<std::string>& allowedDomains) {
    const AllowedSet allowed(allowedDomains);
    updateValue(isAlreadyAllowed, [&](const KeyedRow& row) { return allowed.contains(row.values.at(domain).toString()); });
}

void ActivityListModel::redrawRelativeTimes() {
    // Works from the timestamp text kept in the row, so only the clock's reading differs from the
    // last pass.
    updateValue(relativeTime, [](const KeyedRow& row) {
        return relativeTimeOf(row.values.at(timestamp).toString().toStdString());
    });
}

QString ActivityListModel::domainAt(int row) const {
    return rows().at(static_cast<std::size_t>(row)).values.at(domain).toString();
}

qint64 ActivityListModel::idAt(int row) const {
    return rows().at(static_cast<std::size_t>(row)).values.at(id).toLongLong();
}

bool ActivityListModel::isAlreadyAllowedAt(int row) const {
    return rows().at(static_cast<std::size_t>(row)).values.at(isAlreadyAllowed).toBool();
}

QString ActivityListModel::relativeTimeAt(int row) const {
    return rows().at(static_cast<std::size_t>(row)).values.at(relativeTime).toString();
}

}  // namespace norvanta::parent
