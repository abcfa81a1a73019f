#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>

#include <string>
#include <vector>

namespace norvanta::parent {

// One row of a KeyedListModel: its identity and one value per role, in the model's role order.
struct KeyedRow {
    std::string key;
    std::vector<QVariant> values;

    friend bool operator==(const KeyedRow&, const KeyedRow&) = default;
};

// A list model whose rows are identified by a key and updated only by key: a new list is applied
// as removals, moves, insertions and changes of the rows whose values differ, never as a reset.
// A delegate therefore lives as long as its key stays in the list, so a row the user is dragging
// keeps its drag across a refresh that brings it a newer entry.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // `roles` names the values of each row, in order; "key" is added before them.
    explicit KeyedListModel(QList<QByteArray> roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<KeyedRow>& rows() const { return rows_; }
    // The role number of a value name, for data() and tests; -1 when unknown.
    int role(const QByteArray& name) const;

    // Makes the model hold `rows` with the fewest row operations. Rows whose keys repeat are
    // still all shown, through a reset, since no row identity can be followed then.
    void replace(std::vector<KeyedRow> rows);
    // Keys for rows named by texts that may repeat: the first row of a text is keyed by the text,
    // a repeat gets a counted suffix that is neither another row's key nor one of the texts, so
    // that every row keeps an identity of its own whatever the texts are.
    static std::vector<std::string> uniqueKeys(const std::vector<std::string>& texts);

    // Sets one value of the row at `row`, announcing it only when it changes.
    void setValue(int row, int valueIndex, const QVariant& value);

signals:
    void countChanged();

private:
    static constexpr int keyRole = Qt::UserRole + 1;
    void removeMissing(const std::vector<KeyedRow>& rows);
    void resetTo(std::vector<KeyedRow> rows, int countBefore);

    QList<QByteArray> roles_;
    std::vector<KeyedRow> rows_;
};

}  // namespace norvanta::parent
