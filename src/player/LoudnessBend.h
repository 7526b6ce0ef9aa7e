// The road shows the music: ahead of the vehicle it climbs towards the song's loud passages and
// dips towards its quiet ones. It is drawn by bending the world in the vertex stage (the
// WorldBend on the same camera) from the loudness track of the song being played; world z maps
// to the song time at which the vehicle will be there (the run's pace), so a hill stands where
// its passage will be heard. Heights are taken relative to the vehicle and grow in over
// rampDistance: the road under and behind it is drawn where it is, and physics, placement and
// timing never see the bend. Past `ahead` the last height holds (a few pixels at that range).
#pragma once

#include "platform/engine/Component.h"
#include "platform/render/Renderer.h"

namespace zantiro {

class LoudnessTrack;
struct RunPace;

class LoudnessBend : public Component {
public:
    float height = 14;          // units between the song's quietest and loudest passages
    float rampDistance = 100;   // ahead of the vehicle, over which the bend grows in
    float ahead = 640;          // the profile reaches this far ahead of the vehicle...
    float behind = 40;          // ...and starts this far behind it (past the camera)

    void LateUpdate() override;

    // The profile for a vehicle at `vehicleZ`, on a road laid at `pace` for a song of `loudness`.
    BendProfile profileFor(const LoudnessTrack& loudness, double vehicleZ, const RunPace& pace) const;
};

}  // namespace zantiro
