#include "parent/shared/KeyedListModel.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace norvanta::parent {

namespace {

bool hasUniqueKeys(const std::vector<KeyedRow>& rows) {
    std::unordered_set<std::string_view> keys;
    keys.reserve(rows.size());
    for (const auto& row : rows) {
        if (!keys.insert(row.key).second) return false;
    }
    return true;
}

// How many rows `to` changes of `from` (see KeyedListModel::waitingChanges); a row whose values
// alone differ counts only when `countValues`.
int changesBetween(const std::vector<KeyedRow>& from, const std::vector<KeyedRow>& to, bool countValues) {
    if (from == to) return 0;
    if (!hasUniqueKeys(from) || !hasUniqueKeys(to)) {
        // No identity to follow: every place that reads differently is a change.
        int changed = static_cast<int>(std::max(from.size(), to.size()) - std::min(from.size(), to.size()));
        for (std::size_t i = 0; i < std::min(from.size(), to.size()); ++i) changed += from[i] == to[i] ? 0 : 1;
        return std::max(changed, 1);
    }
    std::unordered_map<std::string_view, const KeyedRow*> before;
    for (const auto& row : from) before.emplace(row.key, &row);
    int added = 0;
    int changed = 0;
    for (const auto& row : to) {
        const auto found = before.find(row.key);
        if (found == before.end()) {
            ++added;
        } else if (countValues && found->second->values != row.values) {
            ++changed;
        }
    }
    const int removed = static_cast<int>(from.size()) - (static_cast<int>(to.size()) - added);
    const int changes = changed + std::max(added, removed);
    if (changes > 0) return changes;
    // The same rows: only their order, or values not counted, differ.
    const bool sameOrder = std::equal(from.begin(), from.end(), to.begin(), to.end(),
                                      [](const KeyedRow& a, const KeyedRow& b) { return a.key == b.key; });
    return sameOrder ? 0 : 1;
}

}  // namespace

KeyedListModel::KeyedListModel(QList<QByteArray> roles, QObject* parent, ValuesWhileHeld valuesWhileHeld)
    : QAbstractListModel(parent), roles_(std::move(roles)), valuesWhileHeld_(valuesWhileHeld) {}

int KeyedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const KeyedRow& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == keyRole) return QString::fromStdString(row.key);
    const int valueIndex = role - keyRole - 1;
    if (valueIndex < 0 || static_cast<std::size_t>(valueIndex) >= row.values.size()) return {};
    return row.values[static_cast<std::size_t>(valueIndex)];
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
    QHash<int, QByteArray> names{{keyRole, "key"}};
    for (int i = 0; i < roles_.size(); ++i) names.insert(keyRole + 1 + i, roles_.at(i));
    return names;
}

int KeyedListModel::role(const QByteArray& name) const {
    if (name == "key") return keyRole;
    const auto i = roles_.indexOf(name);
    return i < 0 ? -1 : keyRole + 1 + static_cast<int>(i);
}

void KeyedListModel::removeMissing(const std::vector<KeyedRow>& rows) {
    std::unordered_set<std::string> kept;
    kept.reserve(rows.size());
    for (const auto& row : rows) kept.insert(row.key);
    // From the end, one operation per run of neighbouring rows, so the indices still to visit
    // stay valid.
    int last = count() - 1;
    while (last >= 0) {
        if (kept.contains(rows_[static_cast<std::size_t>(last)].key)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !kept.contains(rows_[static_cast<std::size_t>(first - 1)].key)) --first;
        beginRemoveRows({}, first, last);
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }
}

void KeyedListModel::replace(std::vector<KeyedRow> rows, Arrival arrival) {
    // Rows that read as shown change nothing: they are the latest and nothing waits.
    if (held_ && arrival == Arrival::byItself && rows != rows_ &&
        !(valuesWhileHeld_ == ValuesWhileHeld::showAtOnce && keepsEveryRowInPlace(rows))) {
        setWaiting(std::move(rows));
        return;
    }
    // Whatever waited is older than these rows.
    setWaiting(std::nullopt);
    show(std::move(rows));
}

void KeyedListModel::showWaiting() {
    if (!waiting_) return;
    auto rows = std::move(*waiting_);
    setWaiting(std::nullopt);
    show(std::move(rows));
}

void KeyedListModel::setWaiting(std::optional<std::vector<KeyedRow>> rows) {
    waiting_ = std::move(rows);
    countWaitingChanges();
}

void KeyedListModel::countWaitingChanges() {
    // Counted against the rows shown, which stand as they were when the hold began: a later answer
    // that changes fewer of them does not undo the changes the person was told of (rows that
    // came and went meanwhile, rows shown that have since aged out), so the count never goes down
    // while something waits.
    const int changes =
        waiting_ ? std::max(changesBetween(rows_, *waiting_, valuesWhileHeld_ == ValuesWhileHeld::wait),
                            waitingChanges_)
                 : 0;
    if (changes == waitingChanges_) return;
    waitingChanges_ = changes;
    emit waitingChangesChanged();
}

bool KeyedListModel::keepsEveryRowInPlace(const std::vector<KeyedRow>& rows) const {
    return std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(),
                      [](const KeyedRow& a, const KeyedRow& b) { return a.key == b.key; });
}

void KeyedListModel::setHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    emit heldChanged();
    if (!held_) showWaiting();
}

void KeyedListModel::show(std::vector<KeyedRow> rows) {
    showRows(std::move(rows));
    emit rowsShown();
}

void KeyedListModel::showRows(std::vector<KeyedRow> rows) {
    // The same rows in the same order, repeated keys included: only values can have changed.
    if (keepsEveryRowInPlace(rows)) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows_[i].values == rows[i].values) continue;
            rows_[i].values = std::move(rows[i].values);
            emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
        }
        return;
    }
    const int before = count();
    // Repeated keys name no row to follow: the rows are shown as given, without identities kept.
    if (!hasUniqueKeys(rows) || !hasUniqueKeys(rows_)) {
        resetTo(std::move(rows), before);
        return;
    }
    removeMissing(rows);
    std::unordered_set<std::string> present;
    present.reserve(rows_.size());
    for (const auto& row : rows_) present.insert(row.key);
    // Every key left in rows_ is also in `rows`. Walk the new order: a run of new keys is inserted
    // in one operation, a row already in place is updated, one further down is moved up.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int at = static_cast<int>(i);
        if (!present.contains(rows[i].key)) {
            std::size_t end = i + 1;
            while (end < rows.size() && !present.contains(rows[end].key)) ++end;
            beginInsertRows({}, at, static_cast<int>(end) - 1);
            rows_.insert(rows_.begin() + at, std::make_move_iterator(rows.begin() + at),
                         std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(end)));
            endInsertRows();
            i = end - 1;
            continue;
        }
        std::size_t found = i;
        while (found < rows_.size() && rows_[found].key != rows[i].key) ++found;
        if (found == rows_.size()) {
            // Not reached with unique keys; were it, the row would be shown as a new one.
            beginInsertRows({}, at, at);
            rows_.insert(rows_.begin() + at, std::move(rows[i]));
            endInsertRows();
            continue;
        }
        if (found != i) {
            beginMoveRows({}, static_cast<int>(found), static_cast<int>(found), {}, at);
            auto moved = std::move(rows_[found]);
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(found));
            rows_.insert(rows_.begin() + at, std::move(moved));
            endMoveRows();
        }
        if (rows_[i].values != rows[i].values) {
            rows_[i].values = std::move(rows[i].values);
            emit dataChanged(index(at), index(at));
        }
    }
    if (rows_.size() > rows.size()) {
        beginRemoveRows({}, static_cast<int>(rows.size()), count() - 1);
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(rows.size()), rows_.end());
        endRemoveRows();
    }
    if (count() != before) emit countChanged();
}

void KeyedListModel::resetTo(std::vector<KeyedRow> rows, int countBefore) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    if (count() != countBefore) emit countChanged();
}

std::vector<std::string> KeyedListModel::uniqueKeys(const std::vector<std::string>& texts) {
    // A counted key that is also one of the texts would be shared with that text's own row.
    const std::unordered_set<std::string> texted(texts.begin(), texts.end());
    std::unordered_set<std::string> used;
    std::unordered_map<std::string, std::size_t> lastCount;
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    for (const auto& text : texts) {
        if (used.insert(text).second) {
            keys.push_back(text);
            continue;
        }
        auto& n = lastCount[text];
        std::string key;
        do {
            key = text + "#" + std::to_string(++n);
        } while (texted.contains(key) || !used.insert(key).second);
        keys.push_back(std::move(key));
    }
    return keys;
}

void KeyedListModel::updateValue(int valueIndex, const std::function<QVariant(const KeyedRow&)>& valueOf) {
    for (int row = 0; row < count(); ++row) setValue(row, valueIndex, valueOf(rows_[static_cast<std::size_t>(row)]));
    if (!waiting_) return;
    for (auto& row : *waiting_) row.values.at(static_cast<std::size_t>(valueIndex)) = valueOf(row);
    countWaitingChanges();
}

void KeyedListModel::setValue(int row, int valueIndex, const QVariant& value) {
    auto& values = rows_.at(static_cast<std::size_t>(row)).values;
    auto& current = values.at(static_cast<std::size_t>(valueIndex));
    if (current == value) return;
    current = value;
    emit dataChanged(index(row), index(row), {keyRole + 1 + valueIndex});
}

void HeldLists::add(KeyedListModel* list, QString name) {
    lists_.push_back({list, std::move(name)});
    connect(list, &KeyedListModel::heldChanged, this, &HeldLists::heldChanged);
    connect(list, &KeyedListModel::waitingChangesChanged, this, [this, list] {
        if (std::find(spokenFor_.begin(), spokenFor_.end(), list) != spokenFor_.end()) emit waitingChangesChanged();
    });
}

void HeldLists::speakFor(std::vector<KeyedListModel*> lists) {
    if (lists == spokenFor_) return;
    spokenFor_ = std::move(lists);
    emit waitingChangesChanged();
}

QList<bool> HeldLists::held() const {
    QList<bool> held;
    for (const auto& named : lists_) held.append(named.list->held());
    return held;
}

bool HeldLists::anyHeld() const {
    return std::any_of(lists_.begin(), lists_.end(), [](const Named& named) { return named.list->held(); });
}

void HeldLists::setHeld(const QList<bool>& held) {
    for (std::size_t i = 0; i < lists_.size(); ++i) lists_[i].list->setHeld(held.value(static_cast<qsizetype>(i)));
}

int HeldLists::waitingChanges() const {
    int changes = 0;
    for (const auto* list : spokenFor_) changes += list->waitingChanges();
    return changes;
}

QString HeldLists::waitingIn() const {
    QStringList names;
    for (const auto& named : lists_) {
        const bool spoken = std::find(spokenFor_.begin(), spokenFor_.end(), named.list) != spokenFor_.end();
        if (spoken && named.list->waitingChanges() > 0) names.append(named.name);
    }
    if (names.size() < 2) return names.join(QString());
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

void HeldLists::showWaiting() {
    for (auto* list : spokenFor_) list->showWaiting();
}

}  // namespace norvanta::parent
