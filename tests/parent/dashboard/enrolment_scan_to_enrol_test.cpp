// Scan to enrol, end to end against the stand-in for the service: the child device shows its
// enrolment QR code; the parent's camera is the image-folder stand-in, fed the rendered code; the
// scanner completes the enrolment for the child; the child's poll sees "completed" and stores it;
// the dashboard lists the device under the child after its next refresh.

#include "Patience.h"
#include "PollingWorkersSupport.h"
#include "StandInTestSupport.h"
#include "app/ChildAppState.h"
#include "app/Services.h"
#include "child/BackgroundService.h"
#include "child/ChildEnrollmentViewModel.h"
#include "child/QRCodeImage.h"
#include "child/VPNDNSManager.h"
#include "parent/dashboard/DeviceListViewModel.h"
#include "parent/dashboard/ScannerViewModel.h"
#include "platform/VpnPreferences.h"
#include "platform/qt/CameraFrameSource.h"
#include "platform/qt/CameraQRScanner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;

class ScanToEnrolTest : public standin::testing::StandInTest {
protected:
    ScanToEnrolTest() {
        platform::installVPNPreferences(&preferences);
        child::VPNDNSManager::installShared(&vpnManager);
        app::installChildBackgroundService(&background);
    }
    ~ScanToEnrolTest() override {
        dashboard.reset();
        if (childView) childView->cancelEnrollment();
        childView.reset();
        // A polling worker wakes, finds its run over and ends before the client it calls goes.
        child::test::letPollingWorkersEnd(loop);
        loop.runPending();
        background.stopTimers();
        app::installChildBackgroundService(nullptr);
        child::VPNDNSManager::installShared(nullptr);
        app::installNetworkService(nullptr);
        platform::installVPNPreferences(nullptr);
    }

    // The stand-in and a client pointed at it, which the screens of both devices use.
    void SetUp() override {
        StandInTest::SetUp();
        app::installNetworkService(client.get());
    }

    bool runUntil(const std::function<bool()>& done) { return loop.runUntil(done, testing::patience); }

    platform::MemoryDefaultsStore vpnStore;
    platform::VPNPreferences preferences{vpnStore};
    child::VPNDNSManager vpnManager;
    child::BackgroundService background{vpnManager};
    std::unique_ptr<DeviceListViewModel> dashboard;
    std::unique_ptr<child::ChildEnrollmentViewModel> childView;
};

TEST_F(ScanToEnrolTest, TheChildsShownCodeScannedByTheParentEnrolsTheDeviceUnderTheChild) {
    // ---- The parent: an account with one child, signed in on this device ----
    registerParent();
    const std::string childId = createChild("Mia").id;
    ASSERT_FALSE(childId.empty());

    dashboard = std::make_unique<DeviceListViewModel>();
    dashboard->setScenePhase(DeviceListViewModel::ScenePhase::Active);
    dashboard->appear();
    ASSERT_TRUE(runUntil([&] { return !dashboard->isLoading(); }));
    ASSERT_EQ(dashboard->childCount(), 1);
    EXPECT_EQ(dashboard->deviceCount(), 0);

    // ---- The child device shows its code ----
    app::ChildAppState childState;
    childView = std::make_unique<child::ChildEnrollmentViewModel>();
    childView->deviceName = [] { return QStringLiteral("Zoë's iPad"); };
    childView->setChildAppState(&childState);
    childView->startEnrollment();
    ASSERT_TRUE(runUntil([&] { return !childView->qrCodeData().isEmpty(); }));
    const auto shown = child::QRCodeImage::generateQRCode(childView->qrCodeData());
    ASSERT_TRUE(shown.has_value());

    // ---- The parent's camera (the image-folder stand-in) sees it ----
    QTemporaryDir folder;
    ASSERT_TRUE(shown->save(folder.filePath("child-screen.png")));
    platform::CameraQRScanner camera(std::make_unique<platform::ImageFileFrameSource>(folder.path()));
    ScannerViewModel scanner;
    scanner.setChildId(QString::fromStdString(childId));
    camera.startScanning();
    ASSERT_TRUE(runUntil([&] { return scanner.state() == ScannerViewModel::State::CodeScanned; }));
    EXPECT_EQ(scanner.deviceName(), "Zoë's iPad");
    EXPECT_FALSE(camera.isScanning()) << "the camera stops after the code";

    scanner.completeEnrollment();
    ASSERT_TRUE(runUntil([&] { return !scanner.isProcessing(); }));
    ASSERT_TRUE(scanner.enrollmentSuccess()) << scanner.errorMessage().toStdString();

    // ---- The child's poll sees "completed" ----
    for (int i = 0; i < 5 && !childState.isEnrolled(); ++i) {
        runUntil([&] { return childState.isEnrolled() || loop.sleepingCount() == 1; });
        if (!childState.isEnrolled()) loop.advance(5s);
    }
    ASSERT_TRUE(runUntil([&] { return childState.isEnrolled(); }));
    EXPECT_FALSE(childState.dohEndpoint().isEmpty());

    // ---- The dashboard's next refresh lists the device under the child ----
    ASSERT_TRUE(runUntil([&] { return !dashboard->isBackgroundRefreshing(); }));
    loop.advance(30s);
    ASSERT_TRUE(runUntil([&] { return !dashboard->isBackgroundRefreshing() && dashboard->deviceCount() == 1; }));
    const QVariantList devices = dashboard->childCards().at(0).toMap().value("devices").toList();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices.at(0).toMap().value("label").toString(), "Zoë's iPad");
}

}  // namespace
}  // namespace norvanta::parent::test
