/*
 * Backs the DNS instructions sheet. It builds the manual step list from a fixed table and copies
 * the state's DoH endpoint to the clipboard. It also runs the automatic path: enableProtection
 * raises isApplyingDNS, asks the background service to enable protection, and after
 * dismissCheckDelay seconds clears the flag. At that point it emits dismiss if the shared VPN
 * manager is connected or configured. The delayed check holds this object by QPointer, so it is
 * bound to the object's lifetime.
 */
#include "child/DoHInstructionsViewModel.h"

#include "app/ChildBackgroundService.h"
#include "app/OnMain.h"
#include "platform/PropertyAssign.h"
#include "platform/qt/Pasteboard.h"

#include <QVariantMap>

namespace norvanta::child {

namespace platform = norvanta::platform;

DoHInstructionsViewModel::DoHInstructionsViewModel(QObject* parent) : QObject(parent) {}

void DoHInstructionsViewModel::setChildAppState(app::ChildAppState* state) {
    platform::assignProperty(this, childAppState_, state, &DoHInstructionsViewModel::childAppStateChanged);
}

// A fresh list is built on each call from the static table, so every reader gets its own copy.
QVariantList DoHInstructionsViewModel::steps() {
    struct Step {
        const char* title;
        const char* description;
    };
    static const Step table[] = {
        {"Open Settings", "Go to your device's Settings app"},
        {"Select Wi-Fi", "Tap on Wi-Fi in the settings menu"},
        {"Select Network", "Tap the (i) icon next to your connected network"},
        {"Configure DNS", "Scroll down and tap 'Configure DNS'"},
        {"Select Manual", "Choose 'Manual' instead of 'Automatic'"},
        {"Clear Existing", "Remove any existing DNS servers"},
        {"Add Norvanta", "Add your Norvanta DNS server address"},
    };
    QVariantList list;
    const int count = static_cast<int>(std::size(table));
    for (int i = 0; i < count; ++i) {
        // The number is 1-based, and isLast is true only for the final entry, the seventh.
        list.append(QVariantMap{{QStringLiteral("number"), i + 1},
                                {QStringLiteral("title"), QString::fromUtf8(table[i].title)},
                                {QStringLiteral("description"), QString::fromUtf8(table[i].description)},
                                {QStringLiteral("isLast"), i == count - 1}});
    }
    return list;
}

void DoHInstructionsViewModel::enableProtection() {
    // A second tap while applying does nothing until the delayed check clears the flag.
    if (isApplyingDNS_) return;
    setIsApplyingDNS(true);
    if (auto* service = app::childBackgroundService()) service->enableProtection();
    // Checked once: a configure that finishes later does not close the sheet.
    app::onMainAfter(platform::Seconds(dismissCheckDelay), QPointer<DoHInstructionsViewModel>(this),
                     [](DoHInstructionsViewModel& view) {
                         // The flag is cleared whatever the outcome, so the button can be used
                         // again.
                         view.setIsApplyingDNS(false);
                         const VPNDNSManager& vpn = VPNDNSManager::shared();
                         // A configuration that exists but is not connected also closes the sheet.
                         if (vpn.isConnected() || vpn.isConfigured()) emit view.dismiss();
                     });
}

void DoHInstructionsViewModel::copyEndpoint() {
    // With no state, empty text is copied.
    platform::copyToPasteboard(childAppState_ ? childAppState_->dohEndpoint() : QString());
}

void DoHInstructionsViewModel::setIsApplyingDNS(bool value) {
    platform::assignProperty(this, isApplyingDNS_, value, &DoHInstructionsViewModel::isApplyingDNSChanged);
}

}  // namespace norvanta::child
