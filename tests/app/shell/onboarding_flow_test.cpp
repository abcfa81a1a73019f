/*
 * Tests the onboarding view models directly, with no QML, against a real RoleManager, and checks
 * both the manager's role and region state and the ordered writes the fixture's recording store
 * captured. Each test gets a fresh store from DefaultsFixture, then a RoleManager made after it,
 * with RoleSelectionViewModel bound to that manager. A CountrySelectionViewModel is made only
 * after chooseParent, which is the order openRegions follows. The last tests cover the entrance
 * values before and after appear, and the lookup of a region card's name and flag.
 */
#include "ShellTestSupport.h"

#include "app/RoleManager.h"
#include "app/onboarding/CountrySelectionViewModel.h"
#include "app/onboarding/RegionCardModel.h"
#include "app/onboarding/RoleSelectionViewModel.h"

#include <QSignalSpy>

#include <memory>

namespace norvanta::app {
namespace {

using Role = RoleManager::DeviceRole;
using Region = RoleManager::Region;

class OnboardingFlowTest : public test::DefaultsFixture {
protected:
    void SetUp() override {
        // The base SetUp runs first so the recording store is installed before the RoleManager
        // exists; the manager reads the stored region when it is made, which the test that presets
        // singapore relies on.
        DefaultsFixture::SetUp();
        manager = std::make_unique<RoleManager>();
        roles.setRoleManager(manager.get());
    }
    // The region screen is made when the parent card is tapped.
    std::unique_ptr<CountrySelectionViewModel> openRegions() {
        // The parent choice comes before the region model is made, so the manager is already
        // pending a parent selection when the screen binds to it.
        roles.chooseParent();
        auto regions = std::make_unique<CountrySelectionViewModel>();
        regions->setRoleManager(manager.get());
        return regions;
    }

    std::unique_ptr<RoleManager> manager;
    RoleSelectionViewModel roles;
};

TEST_F(OnboardingFlowTest, TheChildCardStoresTheChildRoleAndNoRegion) {
    roles.chooseChild();
    EXPECT_EQ(manager->currentRole(), Role::Child);
    EXPECT_EQ(store.writes, (std::vector<std::string>{"set com.norvanta.deviceRole=child"}));
}

TEST_F(OnboardingFlowTest, TheParentCardShowsTheRegionsAndBackStoresNothing) {
    QSignalSpy shows(&roles, &RoleSelectionViewModel::showsRegionSelectionChanged);
    auto regions = openRegions();
    EXPECT_TRUE(roles.showsRegionSelection());
    regions->selectRegion(Region::Singapore);
    regions->back();
    EXPECT_FALSE(roles.showsRegionSelection());
    // Two changes are expected: one when the parent card opens the region screen and one when Back
    // closes it.
    EXPECT_EQ(shows.count(), 2);
    EXPECT_EQ(manager->currentRole(), Role::Unset);
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(OnboardingFlowTest, ContinueWithoutChoosingStoresAustraliaThenTheParentRole) {
    auto regions = openRegions();
    // Confirming with nothing chosen keeps the default Australia, and the region is written before
    // the role.
    regions->confirm();
    EXPECT_FALSE(manager->pendingParentSelection());
    EXPECT_EQ(manager->selectedRegion(), Region::Australia);
    EXPECT_EQ(manager->currentRole(), Role::Parent);
    EXPECT_EQ(store.writes,
              (std::vector<std::string>{"set com.norvanta.region=australia", "set com.norvanta.deviceRole=parent"}));
}

TEST_F(OnboardingFlowTest, OnlyTheLastChosenRegionIsStored) {
    auto regions = openRegions();
    regions->selectRegion(QStringLiteral("newzealand"));
    regions->selectRegion(QStringLiteral("singapore"));
    // Region names match case-sensitively, so "Singapore" is ignored and singapore stays selected.
    regions->selectRegion(QStringLiteral("Singapore"));  // names no region: ignored
    regions->confirm();
    EXPECT_EQ(store.writes,
              (std::vector<std::string>{"set com.norvanta.region=singapore", "set com.norvanta.deviceRole=parent"}));
}

TEST_F(OnboardingFlowTest, TheRegionScreenStartsAtAustraliaWhateverIsStored) {
    // The region is written straight into the store, and a new manager is then made and rebound so
    // that it reads it; only this preset write appears in the record.
    store.set(RoleManager::regionKey, std::string("singapore"));
    manager = std::make_unique<RoleManager>();
    roles.setRoleManager(manager.get());
    EXPECT_EQ(manager->selectedRegion(), Region::Singapore);
    auto regions = openRegions();
    EXPECT_EQ(regions->selectedRegion(), Region::Australia);
    EXPECT_EQ(regions->regions(), (QStringList{"australia", "newzealand", "singapore"}));

    // After Back and a new tap on the parent card, a new screen starts at Australia again.
    regions->selectRegion(Region::NewZealand);
    regions->back();
    EXPECT_EQ(openRegions()->selectedRegion(), Region::Australia);
}

TEST_F(OnboardingFlowTest, TheEntranceMovesHeaderAndCardsToRest) {
    // Before appear these are the entrance's start values; afterwards they are at rest without
    // waiting on any animation.
    EXPECT_DOUBLE_EQ(roles.logoScale(), 0.5);
    EXPECT_DOUBLE_EQ(roles.logoOpacity(), 0);
    EXPECT_DOUBLE_EQ(roles.cardsOpacity(), 0);
    EXPECT_DOUBLE_EQ(roles.cardsOffset(), 50);
    roles.appear();
    EXPECT_DOUBLE_EQ(roles.logoScale(), 1);
    EXPECT_DOUBLE_EQ(roles.logoOpacity(), 1);
    EXPECT_DOUBLE_EQ(roles.cardsOpacity(), 1);
    EXPECT_DOUBLE_EQ(roles.cardsOffset(), 0);

    CountrySelectionViewModel regions;
    EXPECT_DOUBLE_EQ(regions.contentOpacity(), 0);
    EXPECT_DOUBLE_EQ(regions.contentOffset(), 30);
    regions.appear();
    EXPECT_DOUBLE_EQ(regions.contentOpacity(), 1);
    EXPECT_DOUBLE_EQ(regions.contentOffset(), 0);
}

TEST_F(OnboardingFlowTest, ARoleManagerThatGoesAwayLeavesTheScreenInert) {
    // This destroys the manager the view model was bound to, so the screen must report no region
    // screen and write nothing when tapped.
    manager.reset();
    EXPECT_FALSE(roles.showsRegionSelection());
    roles.chooseChild();
    roles.chooseParent();
    EXPECT_TRUE(store.writes.empty());
}

TEST(RegionCardModel, ShowsItsRegionsNameAndFlag) {
    RegionCardModel card;
    card.setRegionText(QStringLiteral("newzealand"));
    EXPECT_EQ(card.displayName(), "New Zealand");
    EXPECT_EQ(card.flag(), RoleManager::flag(Region::NewZealand));
    // An unknown region name leaves the card on the region it had before.
    card.setRegionText(QStringLiteral("atlantis"));
    EXPECT_EQ(card.region(), Region::NewZealand);
}

}  // namespace
}  // namespace norvanta::app
