#include "parent/children/AddChildViewModel.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "parent/children/ChildAge.h"
#include "platform/Log.h"
#include "platform/PropertyAssign.h"
#include "records/DisplayValues.h"

#include <QPointer>

namespace norvanta::parent {

AddChildViewModel::AddChildViewModel(QObject* parent) : QObject(parent) {}

void AddChildViewModel::setName(const QString& value) {
    const bool could = canCreate();
    sentName_ = records::trimmedName(value.toStdString());
    if (platform::assignProperty(this, name_, value, &AddChildViewModel::nameChanged) && could != canCreate()) {
        emit canCreateChanged();
    }
}

void AddChildViewModel::setBirthYear(const QString& value) {
    platform::assignProperty(this, birthYear_, value, &AddChildViewModel::birthYearChanged);
}

void AddChildViewModel::setIsLoading(bool value) {
    const bool could = canCreate();
    if (platform::assignProperty(this, isLoading_, value, &AddChildViewModel::isLoadingChanged) && could != canCreate()) {
        emit canCreateChanged();
    }
}

void AddChildViewModel::createChild() {
    // The disabled button keeps a second request from starting while one is out.
    if (sentName_.empty() || isLoading_) return;
    setIsLoading(true);
    const auto year = birthYear_.isEmpty() ? std::nullopt : parseBirthYear(birthYear_.toStdString());
    app::networkService().createChild(
        sentName_, std::nullopt, year,
        app::completionOnMainEvenIfGone(this, [onChildAdded = onChildAdded_](
                                                  const QPointer<AddChildViewModel>& self,
                                                  client::Result<records::ChildProfileWithDevices> result) {
            if (self) self->setIsLoading(false);
            if (!result) {
                if (self) self->alert_.show(result.error().description());
                return;
            }
            // The child exists on the service whatever became of the form meanwhile ("Cancel"
            // while the request was out): its line is written and the presenter told all the same.
            platform::log("AddChildView", "Child created successfully: " + result->name + " (id: " + result->id + ")");
            if (onChildAdded) onChildAdded();
            if (!self) return;
            emit self->childAdded();
            emit self->dismissRequested();
        }));
}

}  // namespace norvanta::parent
