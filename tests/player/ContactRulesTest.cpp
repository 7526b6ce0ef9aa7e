// What the visible vehicle does with the road items it touches: the perfect streak, the shields
// and the crash, coins, colour gates and the finish.
#include <gtest/gtest.h>

#include "core/CoinManager.h"
#include "core/Platform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIAnimator.h"
#include "player/CameraController.h"
#include "player/VehicleSet.h"
#include "player/flyToMeter.h"
#include "support/RunScene.h"

namespace zantiro::test {
namespace {

// Drives the vehicle's contact handling directly: a test places an item in a RunWorld, passes its
// collider to the ball's OnTriggerEnter and reads score, streak, shields, UI, sounds and game
// state, so nothing has to overlap in the physics. A streak is built from such contacts too, which
// is how the harm tests raise the fire shield. Tests that only need vehicles call loadCars();
// those that need a run under way call roll(). The parameterised suites run one body over a table
// whose flags choose what is expected.
void touchItem(RunWorld& w, SceneObject& item) { w.ball().OnTriggerEnter(*item.GetComponent<Collider>()); }

// Takes `n` collectibles of the vehicle's colour, each on a row of its own; returns each one's points.
std::vector<int> collect(RunWorld& w, int n, float fromZ = 2000) {
    std::vector<int> gains;
    for (int i = 0; i < n; ++i) {
        // Rows are 10 units apart and start one row past fromZ: with 2000 the first lies at 2010
        // and the 21st at 2210. A second call needs a fromZ beyond that, or it would reuse rows.
        SceneObject& c = w.place("Collect3", 0, fromZ + 10.0f * static_cast<float>(gains.size() + 1));
        // The gain is taken as a difference, so a change of the points per item within a streak
        // shows at the very item where it happens.
        const int before = w.score->Score;
        touchItem(w, c);
        gains.push_back(w.score->Score - before);
    }
    return gains;
}

CameraController& camera(RunWorld& w) { return *w.pc->camera->GetComponent<CameraController>(); }

TEST(ContactRules, EveryTwentiethCollectibleInARowRaisesThePointsBeforeItScores) {
    RunWorld w;
    w.loadCars();
    std::vector<int> gains = collect(w, 21);
    EXPECT_FLOAT_EQ(w.ui->ShieldFill->fillAmount, 21.0f / 20) << "the fill runs past full after the 20th";
    // The streak carries over from the first call, so these are the 22nd to the 41st in a row.
    const std::vector<int> more = collect(w, 20, 3000);
    gains.insert(gains.end(), more.begin(), more.end());
    EXPECT_EQ(gains[0], 1);
    EXPECT_EQ(gains[18], 1);
    // The index counts from 0. The raise comes before the scoring, so the 20th already earns 2
    // points itself; the 20th to the 39th earn 2, and from the 40th on it is 3.
    EXPECT_EQ(gains[19], 2) << "the 20th";
    EXPECT_EQ(gains[38], 2);
    EXPECT_EQ(gains[39], 3) << "the 40th";
    EXPECT_EQ(gains[40], 3);
    EXPECT_EQ(w.pc->run().taken(), 41);
    EXPECT_EQ(w.ui->GameCollect->text, "41");
    EXPECT_EQ(w.ui->LbLGetScore->text, "+3");
    EXPECT_EQ(w.ui->LbLGetScore->GetComponent<UIAnimator>()->current, "ScoreGotAnim");

    // The fire shield rides on the vehicle, and the camera shows its own.
    SceneObject& shield = *w.pc->vehicles().fireShield;
    EXPECT_TRUE(shield.activeSelf());
    EXPECT_EQ(shield.transform().parent(), &w.car().transform());
    EXPECT_EQ(shield.transform().localPosition(), (Vec3{0, 0.23f, 0}));
    EXPECT_EQ(shield.transform().localScale(), (Vec3{1.5f, 1.5f, 1.5f}));
    EXPECT_TRUE(camera(w).ShieldParticle->activeSelf());
}

TEST(ContactRules, ATakenItemGoesAndAnotherItemOnItsRowIsIgnored) {
    RunWorld w;
    w.loadCars();
    SceneObject& c = w.place("Collect3", 9, 2000);
    // A Block would end the run if its contact counted. It shares the z of the collectible just
    // taken, and the ball answers one item per row.
    SceneObject& sameRow = w.place("Block", 9, 2000);
    touchItem(w, c);
    // Only hidden at this point; the object leaves the scene in the step further down.
    EXPECT_FALSE(c.activeSelf());
    EXPECT_EQ(w.sound->collect->simultaneousPlayCount, 1) << "taking a collectible chimes";
    touchItem(w, sameRow);
    EXPECT_EQ(w.gm->gameState(), GameState::Playing);
    EXPECT_TRUE(sameRow.activeSelf());
    w.step();
    EXPECT_EQ(w.engine().Find("Collect3"), nullptr) << "taken items are removed";
}

// Each case makes two harmful contacts in one run, because a shield that is spent and one that
// stays up look the same after the first.
struct HarmCase {
    const char* name;
    bool fireShield;   // a streak of 20 first
    bool timedShield;  // the revive shield is up
    GameState afterFirst, afterSecond;
};

class HarmfulContact : public ::testing::TestWithParam<HarmCase> {};

TEST_P(HarmfulContact, ShieldsSpendOrPassAndTheRestCrashes) {
    const HarmCase& c = GetParam();
    RunWorld w;
    w.roll();
    if (c.fireShield) collect(w, 20);
    w.pc->run().setShielded(c.timedShield);
    const int streak = w.gm->CountPerfect;

    SceneObject& first = w.place("Block", 0, 2100);
    touchItem(w, first);
    EXPECT_EQ(w.gm->gameState(), c.afterFirst);
    EXPECT_FALSE(first.activeSelf()) << "passed through or crashed into, the item goes";
    // The ball remembers the z of the item it last answered, a harmful one that a shield absorbed
    // included. This is what makes other items on that row be ignored.
    EXPECT_FLOAT_EQ(w.ball().coordinatesScore, 2100);
    if (c.fireShield) {
        EXPECT_FALSE(w.pc->vehicles().fireShield->activeSelf()) << "the fire shield is spent";
        EXPECT_EQ(w.gm->CountPerfect, 0);
        // Back to 1, so collectibles go on scoring a point each after the shield is spent. A crash
        // leaves 0 instead.
        EXPECT_EQ(w.gm->IncreasePerfect, 1);
        EXPECT_FLOAT_EQ(w.ui->ShieldFill->fillAmount, 0);
        EXPECT_FALSE(camera(w).ShieldParticle->activeSelf());
    } else if (c.timedShield) {
        EXPECT_EQ(w.gm->CountPerfect, streak) << "the timed shield keeps the streak";
    }

    // With the fire shield this is also the row of the 20th collectible (2000 + 20 x 10). The
    // contact still counts, because only the latest row is remembered and the one at 2100 replaced
    // it.
    SceneObject& second = w.place("Block", 0, 2200);
    // Read after the first contact, since without a shield that one has crashed already. The
    // second must add exactly one more sound, even though the state is PreGameOver by then.
    const int crashSounds = w.sound->crash->simultaneousPlayCount;
    touchItem(w, second);
    EXPECT_EQ(w.gm->gameState(), c.afterSecond);
    if (c.afterSecond == GameState::PreGameOver) {
        EXPECT_EQ(w.sound->crash->simultaneousPlayCount, crashSounds + 1) << "a crash is heard";
        EXPECT_NE(w.engine().Find("CrashBurst"), nullptr) << "and seen";
        EXPECT_EQ(w.gm->CountPerfect, 0);
        EXPECT_EQ(w.gm->IncreasePerfect, 0) << "0, not 1: after a revive collectibles score nothing at first";
        EXPECT_FALSE(w.sound->bgmSource->isPlaying());
        EXPECT_TRUE(w.ball().first) << "the next tile contact lands again";
        EXPECT_EQ(w.ball().rigiBody->velocity, Vec3{});
        // A revive: the streak has to build up again before collectibles score.
        w.gm->StartFromSaveme();
        EXPECT_EQ(collect(w, 1, 4000)[0], 0);
    }
}

// Without a shield both contacts crash, the fire shield absorbs one, and the timed shield absorbs
// both for as long as it is set.
INSTANTIATE_TEST_SUITE_P(Shields, HarmfulContact,
                         ::testing::Values(HarmCase{"none", false, false, GameState::PreGameOver, GameState::PreGameOver},
                                           HarmCase{"fire", true, false, GameState::Playing, GameState::PreGameOver},
                                           HarmCase{"timed", false, true, GameState::Playing, GameState::Playing}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContactRules, ACoinFliesOffAndCountsInTheWalletAtOnce) {
    RunWorld w;
    w.loadCars();
    const int wallet = CoinManager::Instance()->Coins;
    SceneObject& coin = w.place("Coin", 0, 2000);
    touchItem(w, coin);
    EXPECT_FALSE(coin.activeSelf());
    // No frame has run since the contact, so the wallet does not wait for the coin's flight to
    // end.
    EXPECT_EQ(CoinManager::Instance()->Coins, wallet + 1);
    EXPECT_EQ(w.prefs().GetInt("KESTO_COINS", 0), wallet + 1) << "stored at once";
    EXPECT_EQ(w.ui->GameViewCoins->text, std::to_string(wallet + 1));
    EXPECT_NE(w.engine().FindObjectOfType<flyToMeter>(), nullptr);
    EXPECT_EQ(w.gm->gameState(), GameState::Playing) << "a coin is not harmful";
}

TEST(ContactRules, AGateSwitchesTheColourAndIsDeafForAFifthOfASecond) {
    RunWorld w;
    w.loadCars();
    SceneObject& gate = w.place("Gate1", -2.1f, 2000);
    // Read before the contact, because the gate hands the run to another copy of the vehicle and
    // w.car() then means that one.
    const Vec3 at = w.car().transform().position();
    touchItem(w, gate);
    EXPECT_EQ(w.pc->run().colour(), 1);
    EXPECT_EQ(w.pc->run().colour(), 1);
    EXPECT_EQ(w.gm->WhichTag, 0);
    EXPECT_EQ(w.pc->vehicles().copy(3).ball->bodyObject()->tag(), "Color1") << "the body records the gate's colour";
    EXPECT_FALSE(gate.GetComponent<Collider>()->enabled()) << "a gate is passed once";
    EXPECT_EQ(w.input().vibrations(), 1);
    // Copies are numbered by colour. The new one appears at the x and z where the gate was met,
    // but at a height of 2.5 rather than the old copy's.
    EXPECT_EQ(w.pc->vehicles().copy(1).car->transform().position(), (Vec3{at.x, 2.5f, at.z}));

    // Within 0.2 s another gate is no gate and no harm either.
    SceneObject& next = w.place("Gate2", -2.1f, 2010);
    // Sent straight to copy 3, the one that met the first gate and is deaf now. touchItem would go
    // through w.ball(), which follows the active copy.
    w.pc->vehicles().copy(3).ball->OnTriggerEnter(*next.GetComponent<Collider>());
    EXPECT_EQ(w.pc->run().colour(), 1);
    EXPECT_TRUE(next.GetComponent<Collider>()->enabled());
    EXPECT_EQ(w.gm->gameState(), GameState::Playing);
    w.run(0.25f);
    EXPECT_TRUE(w.pc->vehicles().copy(3).ball->gatesAccepted());
}

struct FinishCase {
    const char* name;
    int level, type;
    bool ends;      // GameOver a second later
    bool stars;     // the level's stars are counted
};

class Finish : public ::testing::TestWithParam<FinishCase> {};

TEST_P(Finish, EndsTheRunOrLaysTheSongOutAgain) {
    const FinishCase& c = GetParam();
    RunWorld w({.level = c.level, .type = c.type});
    w.roll();
    w.run(2);
    // The song has to be past 1.5 s here, or the check for a restart below 1.2 s could pass
    // without one.
    ASSERT_GT(w.music(), 1.5);
    // Set to the finish's own z; an endless run then has to start its next lap's pace from this
    // 2000.
    w.pc->run().placing().z = 2000;
    SceneObject& finish = w.place("Finish", -1.5f, 2000);
    touchItem(w, finish);
    EXPECT_EQ(w.prefs().GetInt("TypeCompleted" + std::to_string(c.level) + std::to_string(c.type), 0), 1);
    // Level and type are joined without a separator: level 3 of type 2 gives LevelStar32. The test
    // asks whether the key exists, not what it holds.
    const std::string starKey = "LevelStar" + std::to_string(c.level) + std::to_string(c.type);
    EXPECT_EQ(w.prefs().HasKey(starKey), c.stars);
    // The two waits bracket the one-second delay: still playing at 0.9 s, over at 1.1 s.
    w.run(0.9f);
    EXPECT_EQ(w.gm->gameState(), GameState::Playing);
    w.run(0.2f);
    EXPECT_EQ(w.gm->gameState(), c.ends ? GameState::GameOver : GameState::Playing);
    EXPECT_EQ(w.pc->run().finished(), c.ends);
    auto* cam = w.pc->camera->GetComponent<CameraController>();
    if (c.ends) {
        EXPECT_EQ(cam->playerTransform.get(), &finish) << "the camera stays with the finish";
        EXPECT_TRUE(cam->winParticle()->activeSelf());
    } else {
        // About 1.1 s have passed since the finish, so a song that began again there is just below
        // 1.2 s, while one that played on would be past 2.5 s.
        EXPECT_LT(w.music(), 1.2) << "the song started again at the finish";
        EXPECT_FLOAT_EQ(w.pc->run().pace().originZ, 2000);
        EXPECT_FLOAT_EQ(w.ui->Musicslider->transform().position().y, 10000);
        EXPECT_EQ(cam->playerTransform.get(), &w.car());
    }
}

// Ending the run and counting stars are separate: the imported level ends but stores no stars, and
// the endless type does neither.
INSTANTIATE_TEST_SUITE_P(Levels, Finish,
                         ::testing::Values(FinishCase{"builtin", 3, 2, true, true},
                                           FinishCase{"imported", 999, 1, true, false},
                                           FinishCase{"endless", 2, 5, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rhythm data can slip through that never lays a reachable finish (a tempo of 1 BPM): the run
// still ends once the song has been driven to its end and a margin more, pauses not counted.
TEST(RunWatchdog, ARunWhoseFinishIsNeverReachedEndsAfterItsSong) {
    for (int type : {2, 3}) {
        SCOPED_TRACE(type);
        RunWorld w({.songSeconds = 3, .type = type});
        w.roll();
        w.lift();  // a long pause does not count as driving
        w.run(30);
        EXPECT_EQ(w.gm->gameState(), GameState::Playing);
        w.touch();
        // Stops 2 s short of song length plus margin, which leaves room for what roll() has
        // already driven. The 3.5 s that follow go 1.5 s beyond the limit, so the run must have
        // ended.
        w.run(3 + static_cast<float>(PlayerBallController::kRunWatchdogMarginSeconds) - 2);
        EXPECT_EQ(w.gm->gameState(), GameState::Playing);
        w.run(3.5f);
        EXPECT_EQ(w.gm->gameState(), GameState::GameOver);
        EXPECT_TRUE(w.pc->run().finished());
    }
}

}  // namespace
}  // namespace zantiro::test
