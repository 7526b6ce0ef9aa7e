// The look of the level being played, chosen as data per level ("look" in assets/levels.json):
// the sky's gradient on the main camera, a backdrop on the horizon (a city, mountains, a neon
// grid with a setting sun, or spires) and lights on it that pulse on the song's beats, from the
// level's rhythm data and the music's position.
//
//   "look": {"sky": [r, g, b], "horizon": [r, g, b], "backdrop": "city",
//            "silhouette": [r, g, b], "lights": [r, g, b]}
//
// The backdrop rides with the camera (it stands at the horizon, not on the road). A level with no
// look (an imported song) takes the first level's.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class BeatTrack;
class FieldContext;
class LevelCatalog;
class MeshRenderer;

class LevelLook : public Component {
public:
    struct Look {
        Color sky{0.02f, 0.02f, 0.07f, 1};
        Color horizon{0.1f, 0.05f, 0.2f, 1};
        Color silhouette{0.05f, 0.04f, 0.1f, 1};
        Color lights{1, 0.3f, 0.8f, 1};
        std::string backdrop = "city";
    };
    static constexpr const char* kBackdrops[] = {"city", "mountains", "grid", "spires"};

    Ref<SceneObject> camera;  // whose sky it paints and whose z the backdrop follows
    float distance = 700;     // of the backdrop ahead of the camera

    // Reads a look; an unknown backdrop or a malformed colour is an error naming the field.
    static bool parse(const nlohmann::json& j, Look& out, std::string& error);
    // 0..1: 1 on a beat, falling off over a fifth of a second (and half way by the next beat).
    static float pulse(const BeatTrack* beats, double songSeconds);
    // The look of a level number from the catalog (the default look when it has none).
    Look lookFor(int levelNumber) const;
    const Look& current() const { return look_; }
    // The look of the scene's LevelLook, for road objects that take the level's colours.
    static const Look* active();

    static void setLevels(LevelLook& self, const nlohmann::json& value, FieldContext& ctx);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // The look of the level in "LevelNumber": a run chosen from the home screen starts in the
    // scene that showed the previous level's look.
    void apply();
    void build();
    SceneObject* part(const char* name, int mesh, Vec3 pos, Vec3 size, Color color, Color glow, Vec3 euler = {});

    std::shared_ptr<const LevelCatalog> catalog_;
    Look look_;
    const BeatTrack* beats_ = nullptr;
    std::vector<Ref<MeshRenderer>> lights_;
    std::vector<Color> lightBase_;
    float gridSpacing_ = 0;  // > 0: the backdrop steps in these units, so its lines seem to pass
    int level_ = -1;         // whose look is up
};

}  // namespace zantiro
