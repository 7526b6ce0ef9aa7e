/*
 * Creates, looks up and removes the run's vehicle copies, held in a fixed array where colour
 * number no sits at index no - 1. templatesOf() picks what to build, spawn() fills one slot per
 * call, and the lookups read the slots until destroy() takes the objects down.
 */
#include "player/VehicleSet.h"

#include "core/CharacterManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "player/PlayerBallController.h"

namespace zantiro {

std::optional<VehicleSet::Templates> VehicleSet::templatesOf(const CharacterManager* garage, const std::vector<float>& heights,
                                                   int model) {
    const size_t m = static_cast<size_t>(model);
    // Each colour list and the heights must reach the index: model 2 needs at least three entries
    // in all four.
    if (!garage || model < 0 || m >= garage->characters.size() || m >= garage->charactersBlue.size() ||
        m >= garage->charactersGreen.size() || m >= heights.size())
        return std::nullopt;
    Templates found;
    found.colour[0] = garage->characters[m];
    found.colour[1] = garage->charactersBlue[m];
    found.colour[2] = garage->charactersGreen[m];
    found.height = heights[m];
    return found;
}

bool VehicleSet::spawn(int no, const Template& t, Vec3 at, Vec3 volumeScale) {
    if (no < 1 || no > kColours) return false;
    Copy& c = copies_[no - 1];
    SceneObject* o = Engine::current().Instantiate(t, at, Quat{});
    o->setName("Car");
    // Stored before the parts are checked, so destroy() also removes a copy for which this call
    // returns false.
    c.car = o;
    Transform* b = o->transform().GetChild(1);
    c.body = b ? &b->gameObject() : nullptr;
    c.volume = b ? b->gameObject().GetComponent<Collider>() : nullptr;
    c.ball = o->GetComponent<PlayerBallController>();
    if (Collider* v = c.volume.get()) v->transform().setLocalScale(volumeScale);
    if (b && c.volume && c.ball) return true;
    Log::error("run controller: vehicle template '" + t.key + "' lacks a body, its collision volume or its controller");
    return false;
}

void VehicleSet::destroy() {
    // The flame has to leave its parent first, or it would be destroyed along with the copy it
    // rides on.
    if (fireShield) fireShield->transform().SetParent(nullptr, true);
    for (Copy& c : copies_)
        if (SceneObject* o = c.car.get()) Engine::current().Destroy(o);
}

const VehicleSet::Copy& VehicleSet::copy(int no) const {
    // One shared empty copy gives numbers such as 0 or 4 something valid to refer to after the
    // call returns.
    static const Copy none;
    return no >= 1 && no <= kColours ? copies_[no - 1] : none;
}

SceneObject* VehicleSet::car(int no) const { return copy(no).car.get(); }

Collider* VehicleSet::volume(int no) const { return copy(no).volume.get(); }

PlayerBallController* VehicleSet::ball(int no) const { return copy(no).ball.get(); }

}  // namespace zantiro
