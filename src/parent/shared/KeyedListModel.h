#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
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
//
// A list that updates by itself is `held` while the person aims at it (the screen's ListHold): the
// rows shown then neither move nor come and go, so that a press lands on the row the pointer was
// over. A replacement that arrives meanwhile waits, only the latest one, and comes in when the hold
// is let go. A replacement the person asked for (another window, another tab) comes in at once.
// While a replacement waits the list says how many of its rows it would change (`waitingChanges`),
// so that the screen can say so where the rows are, and `showWaiting` brings it in at once.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged)
    Q_PROPERTY(int waitingChanges READ waitingChanges NOTIFY waitingChangesChanged)

public:
    // Whether a replacement came by itself (a refresh, a poll) or because the person asked for it.
    enum class Arrival { byItself, asked };
    // How a held list takes a replacement that keeps every row where it is: rows of one line each
    // cannot move anything by their values, so theirs are shown at once; rows whose height follows
    // their values (a card listing devices) wait like any other change.
    enum class ValuesWhileHeld { wait, showAtOnce };

    // `roles` names the values of each row, in order; "key" is added before them.
    explicit KeyedListModel(QList<QByteArray> roles, QObject* parent = nullptr,
                            ValuesWhileHeld valuesWhileHeld = ValuesWhileHeld::wait);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<KeyedRow>& rows() const { return rows_; }
    // The role number of a value name, for data() and tests; -1 when unknown.
    int role(const QByteArray& name) const;

    // Makes the model hold `rows` with the fewest row operations. Rows whose keys repeat are
    // still all shown, through a reset, since no row identity can be followed then. While the model
    // is held, rows that came by themselves wait for the hold to be let go.
    void replace(std::vector<KeyedRow> rows, Arrival arrival = Arrival::byItself);
    // Keys for rows named by texts that may repeat: the first row of a text is keyed by the text,
    // a repeat gets a counted suffix that is neither another row's key nor one of the texts, so
    // that every row keeps an identity of its own whatever the texts are.
    static std::vector<std::string> uniqueKeys(const std::vector<std::string>& texts);

    // Sets one value of the row at `row`, announcing it only when it changes.
    void setValue(int row, int valueIndex, const QVariant& value);
    // Works one value of every row out anew from the row, in the rows shown (announcing those that
    // change) and in the rows waiting behind a hold, so that these come in up to date.
    void updateValue(int valueIndex, const std::function<QVariant(const KeyedRow&)>& valueOf);

    bool held() const { return held_; }
    void setHeld(bool held);
    // How many rows the waiting replacement would change: rows that come, go or read differently,
    // a row that takes the place of one that goes counted once; a reorder alone counts one. It
    // never goes down while something waits (the most any replacement since the rows were shown
    // would change); zero when nothing waits.
    int waitingChanges() const { return waitingChanges_; }
    bool hasWaiting() const { return waiting_.has_value(); }
    // Brings in what waits behind the hold, which stays: the person asked for it.
    Q_INVOKABLE void showWaiting();

signals:
    void countChanged();
    void heldChanged();
    void waitingChangesChanged();
    // A replacement is shown: the rows are the latest ones given, and nothing waits.
    void rowsShown();

private:
    static constexpr int keyRole = Qt::UserRole + 1;
    // Shows `rows` now, with the fewest row operations.
    void show(std::vector<KeyedRow> rows);
    void showRows(std::vector<KeyedRow> rows);
    // Whether `rows` has the keys shown, in the same order.
    bool keepsEveryRowInPlace(const std::vector<KeyedRow>& rows) const;
    void removeMissing(const std::vector<KeyedRow>& rows);
    void resetTo(std::vector<KeyedRow> rows, int countBefore);
    void setWaiting(std::optional<std::vector<KeyedRow>> rows);
    void countWaitingChanges();

    QList<QByteArray> roles_;
    std::vector<KeyedRow> rows_;
    ValuesWhileHeld valuesWhileHeld_;
    bool held_ = false;
    // The latest replacement that came while held.
    std::optional<std::vector<KeyedRow>> waiting_;
    int waitingChanges_ = 0;
};

// The lists of a screen that update by themselves, each held on its own while the person aims at it
// (the screen's ListHold says which), and the waiting cue's account of them: how many changes wait
// in the lists it speaks for (those on screen), in which of them, and bringing them in. A list is
// held or let go only here.
class HeldLists : public QObject {
    Q_OBJECT

public:
    explicit HeldLists(QObject* parent = nullptr) : QObject(parent) {}

    // A list that holds on its own, named as the cue names it ("Devices"); added in the order in
    // which the screen's ListHold watches the lists.
    void add(KeyedListModel* list, QString name);
    // The lists the cue speaks for, among those added: the others hold all the same.
    void speakFor(std::vector<KeyedListModel*> lists);

    // Per list, in the order added.
    QList<bool> held() const;
    bool anyHeld() const;
    // Holds the lists as `held` says, in the order added; a list past its end holds nothing.
    void setHeld(const QList<bool>& held);
    // The sum of the changes waiting in the lists spoken for.
    int waitingChanges() const;
    // The names of the lists spoken for in which changes wait, in order: "Devices", "Devices and
    // Recent Activity"; empty when none waits.
    QString waitingIn() const;
    // Brings in what waits in the lists spoken for; they go on holding.
    void showWaiting();

signals:
    void heldChanged();
    void waitingChangesChanged();

private:
    struct Named {
        KeyedListModel* list;
        QString name;
    };
    std::vector<Named> lists_;
    std::vector<KeyedListModel*> spokenFor_;
};

}  // namespace norvanta::parent
