/*
 * Binds the names used in scene data to component types and their members. Each add names a type;
 * field ties a key to a member directly, and setter runs a function where the value has to be
 * checked or belongs to another object. registerCore does this for the types listed here, and
 * registerAllComponents joins it with the other modules' groups. gameRegistry fills one shared
 * registry on its first call and returns that same one afterwards.
 */
#include "app/GameComponents.h"

#include "core/CharacterManager.h"
#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/LevelCatalog.h"
#include "core/PlayerController.h"
#include "core/RoadComponents.h"
#include "core/ScoreManager.h"
#include "core/SongComponents.h"
#include "core/ColourShape.h"
#include "core/SoundManager.h"
#include "localisation/LocalisationComponents.h"
#include "import/ImportComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/rhythm/RhythmAnalyzer.h"
#include "platform/rhythm/RhythmPlayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiComponents.h"
#include "player/PlayerComponents.h"
#include "player/VehicleSet.h"
#include "selection/SelectionComponents.h"
#include "startup/ScreenLoader.h"
#include "ui/InterfaceComponents.h"

namespace zantiro {

namespace {

// The strings are the keys looked up in scene data and the member pointers are the C++ side, so
// the two can be renamed separately. Changing a string, even an oddly spelt one such as "lenght",
// means changing the scenes that use it as well.
void registerCore(ComponentRegistry& r) {
    r.add<GameManager>("GameManager")
        .field("targetFrameRate", &GameManager::targetFrameRate)
        .field("width", &GameManager::width)
        .field("speed", &GameManager::speed)
        .field("lenght", &GameManager::lenght)
        .field("limitPlane", &GameManager::limitPlane)
        .field("swipeForce", &GameManager::swipeForce)
        .field("Maincolor1", &GameManager::Maincolor1)
        .field("Maincolor2", &GameManager::Maincolor2)
        .field("Maincolor3", &GameManager::Maincolor3)
        .field("color1", &GameManager::color1)
        .field("color2", &GameManager::color2)
        .field("color3", &GameManager::color3)
        .field("radial", &GameManager::radial)
        .field("CountPerfect", &GameManager::CountPerfect)
        .field("IncreasePerfect", &GameManager::IncreasePerfect)
        .field("playerController", &GameManager::playerController);
    r.add<ScoreManager>("ScoreManager").field("TypeOfLevel", &ScoreManager::TypeOfLevel);
    r.add<CoinManager>("CoinManager").field("initialCoins", &CoinManager::initialCoins);
    r.add<ColourShape>("ColourShape")
        .field("colour", &ColourShape::colour)
        .setter("role", [](ColourShape& c, const nlohmann::json& j, FieldContext& ctx) {
            // is_string comes first because get<std::string> throws on any other JSON type. With
            // the test in front, a number or an unknown word ends in the same ctx.fail message.
            // parseRole writes the result straight into c.role.
            if (!j.is_string() || !ColourShape::parseRole(j.get<std::string>(), c.role))
                ctx.fail("expected \"collectible\", \"gate\" or \"vehicle\"");
        });
    // Sounds and sources are plain fields, but "levels" goes to LevelCatalog::setSoundLevels.
    // PlayerController below has a "levels" key too, with a different function behind it, so the
    // same key takes a separate path in each component.
    r.add<SoundManager>("SoundManager")
        .field("maxSimultaneousSounds", &SoundManager::maxSimultaneousSounds)
        .field("background", &SoundManager::background)
        .field("Easybackground", &SoundManager::Easybackground)
        .field("Hardbackground", &SoundManager::Hardbackground)
        .field("coin", &SoundManager::coin)
        .field("gameOver", &SoundManager::gameOver)
        .field("gameComplete", &SoundManager::gameComplete)
        .field("tick", &SoundManager::tick)
        .field("rewarded", &SoundManager::rewarded)
        .field("unlock", &SoundManager::unlock)
        .field("jump", &SoundManager::jump)
        .field("button", &SoundManager::button)
        .field("crash", &SoundManager::crash)
        .field("collect", &SoundManager::collect)
        .field("countdown", &SoundManager::countdown)
        .field("star", &SoundManager::star)
        .field("LevelSongname", &SoundManager::LevelSongname)
        .setter("levels", &LevelCatalog::setSoundLevels)
        .field("bgmSource", &SoundManager::bgmSource)
        .field("sfxSource", &SoundManager::sfxSource)
        .field("specialSfxSource", &SoundManager::specialSfxSource);
    r.add<CharacterManager>("CharacterManager")
        .field("charactersOpt", &CharacterManager::charactersOpt)
        .field("characters", &CharacterManager::characters)
        .field("charactersBlue", &CharacterManager::charactersBlue)
        .field("charactersGreen", &CharacterManager::charactersGreen);
    // The vehicles' effect templates are the VehicleSet's; the scene names them on the run controller.
    auto effect = []<class F>(F VehicleSet::EffectTemplates::*member) {
        // Builds a setter for one effect template. F is deduced from the member pointer and
        // selects the matching FieldCodec. The pointer is captured by value, since the returned
        // lambda is used after effect has returned. For example, "MoveCoin" ends in effects.coin
        // and "collisionEffect" in effects.gate, so the key and the member need not share a name.
        return [member](PlayerController& pc, const nlohmann::json& j, FieldContext& ctx) {
            FieldCodec<F>::read(j, pc.vehicles().effects.*member, ctx);
        };
    };
    // Most keys fill the controller's own members. "PositionX", "FireShield" and the effect keys
    // write through pc into the objects behind run() and vehicles(), so those must already exist
    // when a scene's fields are read.
    r.add<PlayerController>("PlayerController")
        .field("PlaneTemplates", &PlayerController::PlaneTemplates)
        .field("originalPoint1", &PlayerController::originalPoint1)
        .field("originalPoint2", &PlayerController::originalPoint2)
        .field("Collects", &PlayerController::Collects)
        .field("RoadCrossing", &PlayerController::RoadCrossing)
        .field("Coins", &PlayerController::Coins)
        .field("Complete", &PlayerController::Complete)
        // The lane the road's placement starts from: the run's counters hold it from here on.
        .setter("PositionX",
                [](PlayerController& pc, const nlohmann::json& j, FieldContext& ctx) {
                    // The same codec a float field would need, called by hand because a member
                    // pointer of PlayerController cannot reach into what run() returns.
                    FieldCodec<float>::read(j, pc.run().placing().x, ctx);
                })
        .field("LeadInSeconds", &PlayerController::LeadInSeconds)
        .field("SteadyCollectibles", &PlayerController::SteadyCollectibles)
        .field("GentleSeconds", &PlayerController::GentleSeconds)
        .setter("levels", &LevelCatalog::setPlayerLevels)
        .field("Songname", &PlayerController::Songname)
        .field("analyzer", &PlayerController::analyzer)
        .field("player", &PlayerController::player)
        .field("songMessage", &PlayerController::songMessage)
        .field("songActions", &PlayerController::songActions)
        .field("loadingTitle", &PlayerController::loadingTitle)
        .field("CarYpos", &PlayerController::CarYpos)
        .setter("FireShield",
                [](PlayerController& pc, const nlohmann::json& j, FieldContext& ctx) {
                    // Read as a reference to a scene object, not as an effect template, so it does
                    // not go through the effect helper.
                    FieldCodec<Ref<SceneObject>>::read(j, pc.vehicles().fireShield, ctx);
                })
        .setter("ShieldEffect", effect(&VehicleSet::EffectTemplates::shield))
        .field("camera", &PlayerController::camera)
        .setter("MoveCoin", effect(&VehicleSet::EffectTemplates::coin))
        .setter("collisionEffect", effect(&VehicleSet::EffectTemplates::gate))
        .setter("crashEffect", effect(&VehicleSet::EffectTemplates::crash))
        .setter("finishEffect", effect(&VehicleSet::EffectTemplates::finish))
        .setter("scoreEffect", effect(&VehicleSet::EffectTemplates::score));
    r.add<AudioSource>("AudioSource").field("channel", &AudioSource::channel).field("loop", &AudioSource::loop);
    r.add<ScreenLoader>("ScreenLoader")
        .field("loading", &ScreenLoader::loading)
        .field("headphones", &ScreenLoader::headphones)
        .field("mainScene", &ScreenLoader::mainScene);
}

}  // namespace

// A component type missing from these groups is unknown to the registry, so a new module needs its
// call here. AudioSource is a platform type but is added in registerCore, not by one of the
// platform groups.
void registerAllComponents(ComponentRegistry& r) {
    registerUiComponents(r);
    registerPhysicsComponents(r);
    registerRenderComponents(r);
    registerCore(r);
    registerInterfaceComponents(r);
    registerRoadComponents(r);
    registerPlayerComponents(r);
    registerSongComponents(r);
    registerLocalisationComponents(r);
    registerImportComponents(r);
    registerSelectionComponents(r);
}

ComponentRegistry& gameRegistry() {
    // A function-local static is initialised once even if several threads arrive together; the
    // others wait until the registry is filled. None of the register functions may call
    // gameRegistry, as that would enter this initialiser again while it is still running.
    static ComponentRegistry* r = [] {
        // Allocated and not deleted, so the reference stays valid until the process ends, even for
        // destructors of other static objects.
        auto* reg = new ComponentRegistry();
        registerAllComponents(*reg);
        return reg;
    }();
    return *r;
}

}  // namespace zantiro
