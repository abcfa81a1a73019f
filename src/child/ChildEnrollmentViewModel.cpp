#include "child/ChildEnrollmentViewModel.h"

#include "app/ChildBackgroundService.h"
#include "app/OnMain.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/PropertyAssign.h"
#include "records/Coding.h"

#include <QSysInfo>
#include <QUuid>

#include <memory>
#include <optional>

namespace norvanta::child {

namespace platform = norvanta::platform;

namespace {

std::optional<QString> optionalText(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    return QString::fromStdString(*value);
}

std::atomic<std::uint64_t> nextGeneration{1};
std::atomic<int> workersInProcess{0};

}  // namespace

ChildEnrollmentViewModel::ChildEnrollmentViewModel(QObject* parent) : QObject(parent) {}

ChildEnrollmentViewModel::~ChildEnrollmentViewModel() {
    // A worker still inside its attempt finds its run stale and stops without sending again.
    poll_->generation.store(0);
}

QString ChildEnrollmentViewModel::currentDeviceName() {
    const QString named = qEnvironmentVariable("NORVANTA_DEVICE_NAME");
    return named.isEmpty() ? QSysInfo::machineHostName() : named;
}

int ChildEnrollmentViewModel::runningWorkers() { return workersInProcess.load(); }

std::string ChildEnrollmentViewModel::qrPayload(const records::QRCodeData& data) { return records::write(data); }

void ChildEnrollmentViewModel::setChildAppState(app::ChildAppState* state) {
    platform::assignProperty(this, childAppState_, state, &ChildEnrollmentViewModel::childAppStateChanged);
}

void ChildEnrollmentViewModel::startEnrollment() {
    setIsLoading(true);
    alert_.setMessage(QString());
    // Sent once, never stored: the service answers with the identifier the device keeps.
    const QString provisionalId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString name = deviceName();
    // Queued even when the failure comes back before the call returns.
    app::networkService().initEnrollment(
        provisionalId.toStdString(), name.toStdString(),
        app::completionOnMain(
            this, [name](ChildEnrollmentViewModel& view, client::Result<records::InitEnrollmentResponse> result) {
                view.setIsLoading(false);
                if (!result) {
                    view.alert_.show(result.error().description());
                    return;
                }
                view.started(*result, name);
            }));
}

void ChildEnrollmentViewModel::started(const records::InitEnrollmentResponse& response, const QString& name) {
    setEnrollmentCode(QString::fromStdString(response.enrollmentCode));
    setDeviceId(QString::fromStdString(response.deviceId));
    setQrCodeData(
        QString::fromStdString(qrPayload({response.enrollmentCode, response.deviceId, name.toStdString(), "ios"})));
    startPolling();
}

void ChildEnrollmentViewModel::startPolling() {
    setIsPolling(true);
    const std::uint64_t generation = nextGeneration.fetch_add(1);
    pollingGeneration_ = generation;
    poll_->generation.store(generation);
    const auto poll = poll_;
    const QPointer<ChildEnrollmentViewModel> self(this);
    client::NetworkService* network = &app::networkService();
    poll->workers.fetch_add(1);
    workersInProcess.fetch_add(1);
    platform::globalQueue().async([poll, self, network, generation] {
        const auto current = [&] { return poll->generation.load() == generation; };
        const auto toMain = [self, generation](std::function<void(ChildEnrollmentViewModel&)> step) {
            app::onMain(self, [generation, step = std::move(step)](ChildEnrollmentViewModel& view) {
                if (view.pollingGeneration_ == generation) step(view);
            });
        };
        for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
            if (!current()) break;
            platform::clock().sleepFor(platform::Seconds(pollInterval));
            // Cancelled while asleep: nothing more is sent for this run.
            if (!current()) break;
            std::string deviceId;
            {
                std::lock_guard lock(poll->mutex);
                deviceId = poll->deviceId;
            }
            // The completion runs on the client's thread and may still be returning from signal()
            // when this step is over, so it touches only what it shares with the step.
            struct Answer {
                platform::DispatchSemaphore answered{0};
                std::optional<client::Result<records::EnrollmentStatusResponse>> result;
            };
            const auto answer = std::make_shared<Answer>();
            network->getEnrollmentStatus(deviceId, [answer](client::Result<records::EnrollmentStatusResponse> result) {
                answer->result = std::move(result);
                answer->answered.signal();
            });
            answer->answered.wait();
            const auto& result = *answer->result;
            if (result && result->status == "completed") {
                toMain([response = *result](ChildEnrollmentViewModel& view) { view.completed(response); });
                break;
            }
            if (result && result->status == "expired") {
                toMain([](ChildEnrollmentViewModel& view) { view.expired(); });
                break;
            }
        }
        toMain([](ChildEnrollmentViewModel& view) { view.pollingEnded(); });
        poll->workers.fetch_sub(1);
        // Last: nothing below this line may touch the main queue or the client.
        workersInProcess.fetch_sub(1);
    });
}

void ChildEnrollmentViewModel::completed(const records::EnrollmentStatusResponse& response) {
    setIsPolling(false);
    if (!response.dohEndpoint) return;  // nothing to protect with: polling ends silently
    const QPointer<app::ChildAppState> state(childAppState_);
    if (!state) return;
    // The start sequence runs even though, by then, the home screen has replaced this one; but only
    // for this enrolment: a reset within the delay stopped the timers it would start again.
    app::onMainAfter(platform::Seconds(startServicesDelay), state, [deviceId = deviceId_](app::ChildAppState& stored) {
        if (!stored.isEnrolledAs(deviceId)) return;
        if (auto* service = app::childBackgroundService()) service->startServices(stored);
    });
    // Last: storing the enrolment replaces (and may destroy) this screen.
    state->saveEnrollment(deviceId_, QString::fromStdString(*response.dohEndpoint), optionalText(response.dohBaseUrl),
                          optionalText(response.apiBaseUrl));
}

void ChildEnrollmentViewModel::expired() {
    alert_.show(QStringLiteral("Enrollment expired. Please try again."));
    setEnrollmentCode(QString());
    setQrCodeData(QString());
    setIsPolling(false);
}

void ChildEnrollmentViewModel::pollingEnded() {
    if (!isPolling_) return;
    alert_.show(QStringLiteral("Enrollment timed out. Please try again."));
    setEnrollmentCode(QString());
    setQrCodeData(QString());
    setIsPolling(false);
}

void ChildEnrollmentViewModel::cancelEnrollment() {
    setIsPolling(false);
    setEnrollmentCode(QString());
    setQrCodeData(QString());
    setDeviceId(QString());
}

void ChildEnrollmentViewModel::setEnrollmentCode(const QString& value) {
    platform::assignProperty(this, enrollmentCode_, value, &ChildEnrollmentViewModel::enrollmentCodeChanged);
}

void ChildEnrollmentViewModel::setDeviceId(const QString& value) {
    {
        std::lock_guard lock(poll_->mutex);
        poll_->deviceId = value.toStdString();
    }
    platform::assignProperty(this, deviceId_, value, &ChildEnrollmentViewModel::deviceIdChanged);
}

void ChildEnrollmentViewModel::setIsLoading(bool value) {
    platform::assignProperty(this, isLoading_, value, &ChildEnrollmentViewModel::isLoadingChanged);
}

void ChildEnrollmentViewModel::setIsPolling(bool value) {
    if (!value) {
        // The run's worker stops at its next look, and its outcomes are no longer accepted.
        pollingGeneration_ = 0;
        poll_->generation.store(0);
    }
    platform::assignProperty(this, isPolling_, value, &ChildEnrollmentViewModel::isPollingChanged);
}

void ChildEnrollmentViewModel::setQrCodeData(const QString& value) {
    platform::assignProperty(this, qrCodeData_, value, &ChildEnrollmentViewModel::qrCodeDataChanged);
}

}  // namespace norvanta::child
