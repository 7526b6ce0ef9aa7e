/*
 * Once a frame, the loudness track of the song being played is reached through the game manager,
 * sampled into a row of heights around the vehicle and handed to the WorldBend on the same object;
 * a missing link in that chain flattens the road.
 */
#include "player/LoudnessBend.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "platform/render/WorldBend.h"
#include "platform/rhythm/LoudnessTrack.h"
#include "platform/rhythm/RhythmPlayer.h"

namespace zantiro {

namespace {

float smoothstep(float edge0, float edge1, float x) {
    // Equal edges, as with a rampDistance of 0, give a hard step instead of a division by zero.
    if (!(edge1 > edge0)) return x >= edge1 ? 1.0f : 0.0f;
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

BendProfile LoudnessBend::profileFor(const LoudnessTrack& loudness, double vehicleZ, const RunPace& pace) const {
    BendProfile p;
    if (loudness.empty() || !(pace.bpm > 0)) return p;
    const float span = behind + ahead;
    if (!(span > 0)) return p;
    // One interval fewer than samples, so the last lands at `ahead`.
    p.stepZ = span / (BendProfile::kSamples - 1);
    p.startZ = static_cast<float>(vehicleZ) - behind;
    // The tempo serves as units per second: at 120, z 240 past originZ is heard at 2 s.
    auto level = [&](double z) { return loudness.at((z - pace.originZ) / pace.bpm); };
    const float here = level(vehicleZ);
    for (int i = 0; i < BendProfile::kSamples; ++i) {
        const float d = static_cast<float>(i) * p.stepZ - behind;
        // Zero up to the vehicle; 50 units ahead of a 100 ramp it is 0.5, so loudness 0.4 above
        // here lifts 14 * 0.4 * 0.5 = 2.8.
        const float weight = smoothstep(0, rampDistance, d);
        p.heights[i] = weight > 0 ? height * (level(vehicleZ + d) - here) * weight : 0.0f;
    }
    return p;
}

void LoudnessBend::LateUpdate() {
    WorldBend* bend = gameObject().GetComponent<WorldBend>();
    if (!bend) return;
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = gm ? gm->playerController.get() : nullptr;
    const RhythmPlayer* player = pc ? pc->player.get() : nullptr;
    const LoudnessTrack* loudness =
        player && player->rhythmData ? player->rhythmData->loudnessTrack() : nullptr;
    if (!loudness) {
        bend->flatten();
        return;
    }
    bend->profile = profileFor(*loudness, pc->transform().position().z, pc->run().pace());
}

}  // namespace zantiro
