#pragma once

#include "app/ErrorAlert.h"
#include "client/ClientError.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>

namespace norvanta::parent {

// The sheet that creates a child profile from a name and an optional birth year. The name goes
// as typed less what draws nothing at its ends (records::trimmedName: " Mia" is sent as "Mia"), and
// a name with nothing visible is no name; an unreadable birth year is no error, the child is then created without one. A child
// created after the sheet closed is still logged and reported through onChildAdded.
class AddChildViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString birthYear READ birthYear WRITE setBirthYear NOTIFY birthYearChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY showErrorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    explicit AddChildViewModel(QObject* parent = nullptr);

    void setOnChildAdded(std::function<void()> callback) { onChildAdded_ = std::move(callback); }

    QString name() const { return name_; }
    void setName(const QString& value);
    QString birthYear() const { return birthYear_; }
    void setBirthYear(const QString& value);
    bool isLoading() const { return isLoading_; }
    // The create button: a name with something visible in it, and no request under way.
    bool canCreate() const { return !sentName_.empty() && !isLoading_; }
    bool showError() const { return alert_.shown(); }
    void setShowError(bool value) { alert_.setShown(value); }
    QString errorMessage() const { return alert_.message(); }

    Q_INVOKABLE void createChild();
    Q_INVOKABLE void cancel() { emit dismissRequested(); }

signals:
    void nameChanged();
    void birthYearChanged();
    void isLoadingChanged();
    void canCreateChanged();
    void showErrorChanged();
    void errorMessageChanged();
    void childAdded();
    void dismissRequested();

private:
    void setIsLoading(bool value);

    std::function<void()> onChildAdded_;
    QString name_;
    std::string sentName_;  // name_ trimmed
    QString birthYear_;
    bool isLoading_ = false;
    app::ErrorAlert<AddChildViewModel> alert_{this, &AddChildViewModel::errorMessageChanged,
                                              &AddChildViewModel::showErrorChanged};
};

}  // namespace norvanta::parent
