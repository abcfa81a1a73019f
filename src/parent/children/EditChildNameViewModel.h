#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace norvanta::parent {

// The rename form: starts from the child's current name, hands the typed name over on "Save", less
// what draws nothing at its ends (records::trimmedName); a name with nothing visible cannot be saved.
// The child may be renamed elsewhere while the form is open: until the person edits the name it
// follows the current one, so that "Save" never quietly puts the old name back; once they have
// edited it, what they typed stays.
class EditChildNameViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentName READ currentName WRITE setCurrentName NOTIFY currentNameChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY nameChanged)

public:
    using QObject::QObject;

    void setOnSave(std::function<void(const QString&)> callback) { onSave_ = std::move(callback); }
    QString currentName() const { return currentName_; }
    void setCurrentName(const QString& value);
    QString name() const { return name_; }
    // The person's edit of the name.
    void setName(const QString& value);
    bool canSave() const;

    // Each time the form is shown.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel() { emit dismissRequested(); }

signals:
    void currentNameChanged();
    void nameChanged();
    void saved(const QString& name);
    void dismissRequested();

private:
    std::function<void(const QString&)> onSave_;
    // Shows `value` as the name without taking it for the person's edit.
    void showName(const QString& value);

    QString currentName_;
    QString name_;
    bool edited_ = false;
};

}  // namespace norvanta::parent
