#include "parent/children/AddChildViewModel.h"

#include "app/Services.h"
#include "client/NetworkService.h"
#include "parent/children/ChildAge.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <QPointer>

namespace norvanta::parent {

AddChildViewModel::AddChildViewModel(QObject* parent) : QObject(parent) {}

void AddChildViewModel::setName(const QString& value) {
    if (name_ == value) return;
    const bool could = canCreate();
    name_ = value;
    emit nameChanged();
    if (could != canCreate()) emit canCreateChanged();
}

void AddChildViewModel::setBirthYear(const QString& value) {
    if (birthYear_ == value) return;
    birthYear_ = value;
    emit birthYearChanged();
}

void AddChildViewModel::setIsLoading(bool value) {
    if (isLoading_ == value) return;
    const bool could = canCreate();
    isLoading_ = value;
    emit isLoadingChanged();
    if (could != canCreate()) emit canCreateChanged();
}

void AddChildViewModel::setShowError(bool value) {
    if (showError_ == value) return;
    showError_ = value;
    emit showErrorChanged();
}

void AddChildViewModel::createChild() {
    // The disabled button keeps a second request from starting while one is out.
    if (name_.isEmpty() || isLoading_) return;
    setIsLoading(true);
    const auto year = birthYear_.isEmpty() ? std::nullopt : parseBirthYear(birthYear_.toStdString());
    auto onChildAdded = onChildAdded_;
    const QPointer<AddChildViewModel> self(this);
    app::networkService().createChild(
        name_.toStdString(), std::nullopt, year,
        [self, onChildAdded](client::Result<records::ChildProfileWithDevices> result) {
            platform::mainQueue().async([self, onChildAdded, result = std::move(result)] {
                if (self) self->setIsLoading(false);
                if (!result) {
                    if (self) self->fail(result.error());
                    return;
                }
                // The child exists on the service whatever became of the form meanwhile ("Cancel"
                // while the request was out): its line is written and the presenter told all the same.
                platform::log("AddChildView",
                              "Child created successfully: " + result->name + " (id: " + result->id + ")");
                if (onChildAdded) onChildAdded();
                if (!self) return;
                emit self->childAdded();
                emit self->dismissRequested();
            });
        });
}

void AddChildViewModel::fail(const client::ClientError& error) {
    errorMessage_ = QString::fromStdString(error.description());
    emit errorMessageChanged();
    setShowError(true);
}

}  // namespace norvanta::parent
