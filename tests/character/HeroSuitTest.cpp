// A suit switched on under the hero dresses the hero's one model in its colours, whether it
// comes on before the hero has built its model or after; a suit left off changes nothing.
#include "character/HeroSuit.h"

#include <gtest/gtest.h>

#include "HeroWorld.h"
#include "character/HeroModel.h"
#include "platform/render/MeshRenderer.h"

namespace skyswing {
namespace {

using test::HeroWorld;

// The suit colours share no value, so the exact comparison in Drawn can tell them apart. Grey is
// kept for the suit that is never switched on.
const sky::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};
const sky::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// Trim and accent are the same for each suit made here; only the main colour tells one suit from
// another.
HeroSuit* AddSuit(sky::SceneObject& hero, const char* name, const sky::Color& suit) {
  sky::SceneObject* o = hero.scene().CreateObject(name, &hero);
  // Made inactive before HeroSuit is added, so the suit waits until a test switches it on, and by
  // then its colours are set.
  o->SetActive(false);
  auto* s = o->AddComponent<HeroSuit>();
  s->suitName = name;
  s->suitColor = suit;
  s->trimColor = kGreen;
  s->accentColor = kBlue;
  return s;
}

// The colours the model's drawn pieces show, by count.
int Drawn(const sky::SceneObject& model, const sky::Color& color) {
  // Disabled renderers are left out: a piece that exists but is hidden does not count as shown.
  int n = 0;
  for (auto* r : model.GetComponentsInChildren<sky::MeshRenderer>())
    if (r->enabled() && r->material.color == color) ++n;
  return n;
}

TEST(HeroSuit, DressesTheHerosModelWhicheverComesFirst) {
  for (const bool suitFirst : {true, false}) {
    SCOPED_TRACE(suitFirst ? "suit on before the hero's first frame" : "suit on after it");
    HeroWorld w;
    w.Ground();
    w.Camera();
    w.Sounds();
    sky::SceneObject* hero = w.Hero({0, 0, 0});
    HeroSuit* worn = AddSuit(*hero, "Worn", kRed);
    AddSuit(*hero, "Left Off", kGrey);
    if (suitFirst) worn->gameObject().SetActive(true);
    // With suitFirst these steps cover both the building of the model and its dressing. Otherwise
    // the model is built in its own look and has to be dressed again later.
    w.Steps(2);
    sky::SceneObject* model = w.states().activeModel.get();
    ASSERT_NE(model, nullptr);
    // Whichever dressing this counts, the total must be the same at the end; pieces left over from
    // a replaced dressing would raise it.
    const auto pieces = model->GetComponentsInChildren<sky::MeshRenderer>().size();
    if (!suitFirst) worn->gameObject().SetActive(true);
    w.Steps(2);
    EXPECT_TRUE(worn->worn());
    EXPECT_EQ(model->GetComponentsInChildren<sky::MeshRenderer>().size(), pieces) << "the old dressing is gone";
    EXPECT_GT(Drawn(*model, kRed), 4) << "torso, arms and head";
    EXPECT_GT(Drawn(*model, kGreen), 4) << "legs, forearms, neck, hips";
    EXPECT_GT(Drawn(*model, kBlue), 4) << "gloves, boots, pack";
    EXPECT_EQ(Drawn(*model, kGrey), 0) << "a suit left off dresses nothing";
    EXPECT_EQ(Drawn(*model, model->GetComponent<HeroModel>()->visorColor), 1) << "the visor keeps its colour";
    // The new pieces hang on the bones the hero's animator drives.
    sky::Transform* chest = w.anim().GetBoneTransform(sky::HumanBone::Chest);
    ASSERT_NE(chest, nullptr);
    int onChest = 0;
    for (const auto& child : chest->gameObject().children())
      if (auto* r = child->GetComponent<sky::MeshRenderer>(); r && r->material.color == kRed) ++onChest;
    // None would mean the red piece hangs somewhere else, two that the chest was dressed twice.
    EXPECT_EQ(onChest, 1);
  }
}

TEST(HeroSuit, WithNoSuitOnTheHeroKeepsTheLookItWasBuiltWith) {
  HeroWorld w;
  w.Ground();
  w.Camera();
  w.Sounds();
  sky::SceneObject* hero = w.Hero({0, 0, 0});
  AddSuit(*hero, "Left Off", kRed);
  w.Steps(3);
  sky::SceneObject* model = w.states().activeModel.get();
  ASSERT_NE(model, nullptr);
  // The expected colour is read from the model itself, so the test holds whatever look the
  // template gives it.
  const HeroModel* look = model->GetComponent<HeroModel>();
  EXPECT_EQ(Drawn(*model, kRed), 0);
  EXPECT_GT(Drawn(*model, look->suitColor), 4);
}

}  // namespace
}  // namespace skyswing
