// The suit showroom: the allowance at each opening, browsing with wrap-around, buying,
// going on with an owned suit, and the camera's glide.
#include <gtest/gtest.h>

#include "FrontendWorld.h"
#include "frontend/BusSelection.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"

namespace skyswing::test {
namespace {

// The fixture's folder is set up before the test body and torn down after it, so a Showroom local
// to the body never outlives its data.
class BusSelectionTest : public ::testing::Test {
 protected:
  DataFolder data;
};

// Three suits priced free, exactly the allowance and one coin more.
struct Showroom : FrontendWorld {
  // Starts in build index 2, the BusSelection scene. The screen is switched off before the
  // component is added, so every field is wired by the time Open activates it.
  Showroom() : FrontendWorld(2) {
    cameraObject = Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<sky::Camera>();
    screen = Create("Showroom");
    screen->SetActive(false);
    selection = screen->AddComponent<BusSelection>();
    // The suits stand 6 apart on x, at 6, 12 and 18, and are turned 20, 40 and 60 degrees, so each
    // gives the camera a distinct goal. A suit, its card and its price share one index.
    for (int n = 1; n <= 3; ++n) {
      sky::SceneObject* suit = Create("Suit " + std::to_string(n));
      suit->transform().SetPosition({6.0f * static_cast<float>(n), 0, 0});
      suit->transform().SetEulerAngles({0, 20.0f * static_cast<float>(n), 0});
      selection->buses.push_back(suit);
      selection->specs.push_back(Create("Suit Card " + std::to_string(n)));
    }
    selection->prices = {0, 5000, 5001};
    selection->lockImage = Create("Lock");
    selection->buyButton = Create("Buy");
    selection->totalEarning = Create("Coins")->AddComponent<sky::Text>();
    selection->price = Create("Price")->AddComponent<sky::Text>();
    selection->cameraOffset = {0, 1, 0};
  }
  // Works for a first opening and for a return after Leave; the frame lets the screen's per-frame
  // work run before anything is checked.
  void Open() {
    screen->SetActive(true);
    Frames(1);
  }
  void Leave() { screen->SetActive(false); }
  std::string Coins() const { return selection->totalEarning->text; }
  std::string Price() const { return selection->price->text; }
  // True only when lock and buy button both show; either one alone reads as not locked.
  bool Locked() const { return selection->lockImage->activeSelf() && selection->buyButton->activeSelf(); }
  // Gives -1 when no card shows. Once a second active card turns the result into -2, further ones
  // leave it there.
  int ActiveCard() const {
    int active = -1;
    for (size_t i = 0; i < selection->specs.size(); ++i)
      if (selection->specs[i]->activeSelf()) active = active == -1 ? static_cast<int>(i) : -2;
    return active;  // -2 when more than one shows
  }

  sky::SceneObject* cameraObject;
  sky::SceneObject* screen;
  BusSelection* selection;
};

// The balance is 12 beforehand, so ending at 5000 instead of 5012 shows that opening sets the
// coins and does not add to them.
TEST_F(BusSelectionTest, OpeningShowsTheAllowanceAndTheFirstSuitOwned) {
  sky::Preferences::Instance().Coins(12);
  Showroom room;
  room.Open();
  EXPECT_EQ(sky::Preferences::Instance().Coins(), 5000);
  EXPECT_EQ(BusSelection::vehcileNumber, 1);
  EXPECT_EQ(room.store().GetInt("Vehicle1"), 1);
  EXPECT_EQ(room.Coins(), "5000");
  EXPECT_EQ(room.Price(), "Owned");
  EXPECT_FALSE(room.selection->lockImage->activeSelf());
  EXPECT_FALSE(room.selection->buyButton->activeSelf());
}

TEST_F(BusSelectionTest, BrowsingWrapsAroundBothWays) {
  Showroom room;
  room.Open();
  struct Step {
    bool right;
    int index;  // activeObjectIdx afterwards
    const char* price;
  };
  // Starting from index 0, the first left step wraps to 2 and three more lefts lead round to 2
  // again; the first right step then wraps from 2 to 0.
  const Step steps[] = {
      {false, 2, "5001"}, {false, 1, "5000"}, {false, 0, "Owned"}, {false, 2, "5001"},
      {true, 0, "Owned"}, {true, 1, "5000"},  {true, 2, "5001"},   {true, 0, "Owned"},
  };
  for (const Step& s : steps) {
    s.right ? room.selection->RightFun() : room.selection->LeftFun();
    EXPECT_EQ(room.selection->activeObjectIdx, s.index);
    EXPECT_EQ(BusSelection::vehcileNumber, s.index + 1);
    EXPECT_EQ(room.Price(), s.price);
    EXPECT_EQ(room.Locked(), s.index != 0);
    EXPECT_EQ(room.ActiveCard(), s.index);
  }
}

TEST_F(BusSelectionTest, TheAllowanceBuysASuitAtItsPriceButNotOneCoinMore) {
  struct Case {
    int rightSteps;
    bool bought;
    const char* coinsAfter;
  };
  // One step right reaches suit 2, whose 5000 uses up the whole allowance; two steps reach suit 3,
  // whose 5001 is refused and leaves the 5000 untouched.
  for (const Case& c : {Case{1, true, "0"}, Case{2, false, "5000"}}) {
    SCOPED_TRACE(c.rightSteps);
    // Gives each case its own store, so no purchase carries over. Declared before the room, it is
    // destroyed after it. Its destructor resets the data path and does not put the fixture's
    // folder back, so nothing after the loop should rely on stored data.
    DataFolder fresh;
    Showroom room;
    room.Open();
    for (int i = 0; i < c.rightSteps; ++i) room.selection->RightFun();
    sky::LogCapture log;
    room.selection->BuyButton();
    // Ownership keys count from 1 while the index counts from 0: index 1 is stored as Vehicle2.
    const std::string key = "Vehicle" + std::to_string(c.rightSteps + 1);
    EXPECT_EQ(room.store().GetInt(key), c.bought ? 1 : 0);
    EXPECT_EQ(room.Coins(), c.coinsAfter);
    EXPECT_EQ(room.Price(), c.bought ? "Owned" : "5001");
    EXPECT_EQ(room.Locked(), !c.bought);
    EXPECT_EQ(log.Contains("yOU DON HAVE ENOUGH  CASH"), !c.bought);
  }
}

// Suit 1 costs 0 and the balance is 5000, so it is ownership and not the price that refuses the
// purchase. The log line is the same one as for too few coins.
TEST_F(BusSelectionTest, BuyingAnOwnedSuitChangesNothing) {
  Showroom room;
  room.Open();
  sky::LogCapture log;
  room.selection->BuyButton();
  EXPECT_EQ(sky::Preferences::Instance().Coins(), 5000);
  EXPECT_TRUE(log.Contains("yOU DON HAVE ENOUGH  CASH"));
}

// The purchase brings the coins to 0 and the second opening sets them back to 5000, while Vehicle2
// stays 1 in the store. Opening resets vehcileNumber to 1 but leaves activeObjectIdx at 1, the
// second suit.
TEST_F(BusSelectionTest, ReturningKeepsOwnershipAndTheSuitOnDisplayButRestoresTheCoins) {
  Showroom room;
  room.Open();
  room.selection->RightFun();
  room.selection->BuyButton();
  room.Leave();
  room.Open();
  EXPECT_EQ(room.Coins(), "5000");
  // The suit on display stays the bought one while the texts describe suit 1.
  EXPECT_EQ(room.selection->activeObjectIdx, 1);
  EXPECT_EQ(BusSelection::vehcileNumber, 1);
  // Stepping to index 0 and back to 1 refreshes the texts for suit 2, which now reads as owned.
  room.selection->LeftFun();
  room.selection->RightFun();
  EXPECT_EQ(room.Price(), "Owned");
  EXPECT_EQ(room.store().GetInt("Vehicle2"), 1);
}

TEST_F(BusSelectionTest, OnlyAnOwnedSuitGoesOnToTheLevelSelect) {
  struct Case {
    int rightSteps;
    int sceneAfter;
    bool refused;
  };
  // Suit 2 has not been bought, so the scene stays at index 2 with a message; suit 1 is owned from
  // the opening on and leads to index 3, LevelSelect.
  for (const Case& c : {Case{1, 2, true}, Case{0, 3, false}}) {
    SCOPED_TRACE(c.rightSteps);
    Showroom room;
    room.Open();
    for (int i = 0; i < c.rightSteps; ++i) room.selection->RightFun();
    sky::LogCapture log;
    room.selection->SelectVehicle();
    room.Frames(1);
    EXPECT_EQ(room.sceneIndex(), c.sceneAfter);
    EXPECT_EQ(log.Contains("Please puy the Bus first"), c.refused);
  }
}

TEST_F(BusSelectionTest, BackReturnsToTheMenu) {
  Showroom room;
  room.Open();
  room.selection->BackButton();
  room.Frames(1);
  EXPECT_EQ(room.sceneName(), "MainMenu");
}

TEST_F(BusSelectionTest, TheCameraGlidesBehindTheSuitOnDisplayAndTakesItsRotation) {
  Showroom room;
  room.Open();
  room.selection->RightFun();
  // The camera approaches its goal by a fraction each frame, so it needs time to come within 0.01
  // of it.
  room.RunFor(4);
  const sky::Transform& suit = room.selection->buses[1]->transform();
  const sky::Transform& eye = room.cameraObject->transform();
  // The goal lies 15 behind the suit along its own forward direction, raised by the cameraOffset
  // of 1.
  const sky::Vector3 goal = suit.position() - suit.forward() * 15 + sky::Vector3(0, 1, 0);
  EXPECT_LT(sky::Vector3::Distance(eye.position(), goal), 0.01f);
  EXPECT_LT(sky::Quaternion::Angle(eye.rotation(), suit.rotation()), 0.01f);
  // It glides: one frame later it has covered a twelfth of the way, not all of it.
  const sky::Vector3 before = eye.position();
  room.selection->RightFun();
  room.Frames(1);
  const sky::Transform& third = room.selection->buses[2]->transform();
  // Uses the third suit's position but the second's forward, which is still the camera's own
  // heading when the frame begins. Both goals thus differ only by the 6 between the suits, and a
  // twelfth of that is a move of about 0.5.
  const sky::Vector3 nextGoal = third.position() - suit.forward() * 15 + sky::Vector3(0, 1, 0);
  EXPECT_NEAR(sky::Vector3::Distance(eye.position(), before), sky::Vector3::Distance(before, nextGoal) / 12, 0.01f);
}

}  // namespace
}  // namespace skyswing::test
