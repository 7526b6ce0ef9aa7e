/*
 * Turns the vehicle's z reports and contacts into a list of arrivals, each with a music position.
 * A contact waits in pending_ until a sample crosses the item's z, while crashes and lap finishes
 * are reported at once; items crossed without a contact are found through the road plan. All these
 * paths end in report(), which records the item's serial so that later calls skip it, and
 * restart() leaves those serials in place.
 */
#include "player/SongSync.h"

#include <algorithm>

#include "core/PlayerController.h"
#include "core/RoadItem.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace zantiro {

SongSync& SongSync::of(PlayerController& controller) {
    if (auto* s = controller.GetComponent<SongSync>()) return *s;
    return *controller.gameObject().AddComponent<SongSync>();
}

AudioSource* SongSync::music() const {
    SoundManager* sound = SoundManager::Instance();
    return sound ? sound->bgmSource.get() : nullptr;
}

bool SongSync::musicPlaying() const {
    AudioSource* src = music();
    return src && src->heardPlaying();
}

double SongSync::musicAt(double physicsTime) {
    AudioSource* src = music();
    return src ? src->heardAt(physicsTime) : 0;
}

bool SongSync::describe(SceneObject& obj, Item& out) {
    auto* info = obj.GetComponent<RoadItem>();
    if (!info) return false;
    out.object = obj.ref();
    out.serial = obj.serial();
    out.z = obj.transform().position().z;
    out.entry = info->entry;
    out.kind = RoadItem::kindName(info->kind);
    out.onset = info->onsetSeconds;
    return true;
}

// The first contact wins: a repeat is dropped whether the item is still waiting or already
// reported, and so is an object without a RoadItem.
void SongSync::contact(SceneObject& item, const char* result) {
    Item it;
    if (!describe(item, it) || reported_.count(it.serial)) return;
    for (const Item& p : pending_)
        if (p.serial == it.serial) return;
    it.result = result;
    pending_.push_back(std::move(it));
}

void SongSync::crashed(SceneObject& item) {
    Item it;
    if (!describe(item, it) || reported_.count(it.serial)) return;
    report(it, "crash", musicAt(Time::fixedTime() + Time::fixedDeltaTime()));
}

void SongSync::lapFinished(SceneObject& finish, float vehicleZ, float bpm) {
    Item it;
    if (!describe(finish, it) || reported_.count(it.serial)) return;
    // bpm serves as road units per second here: 10 units left at 100 add 0.1 s. A finish already
    // behind the vehicle adds nothing, and neither does a tempo of zero, which would otherwise be
    // a division by zero.
    const double ahead = bpm > 0 ? std::max(0.0, double(it.z - vehicleZ) / bpm) : 0;
    report(it, "finish", musicAt(Time::fixedTime() + Time::fixedDeltaTime()) + ahead);
}

void SongSync::sample(float z) {
    const double m = musicAt(Time::fixedTime());
    if (hasSample_ && z > lastZ_) {
        const float z0 = lastZ_;
        // Open at the old z and closed at the new one, so an item lying exactly on a reported z
        // belongs to one step, not two.
        auto crossing = [&](float itemZ) { return itemZ > z0 && itemZ <= z; };
        // If z goes from 10 to 12 while the music goes from 1.00 to 1.02 s, an item at 11 gets
        // 1.01 s. The test for z > lastZ_ above keeps the divisor from being zero.
        auto musicAtZ = [&](float itemZ) { return lastMusic_ + (m - lastMusic_) * double(itemZ - z0) / double(z - z0); };
        for (size_t i = 0; i < pending_.size();) {
            if (crossing(pending_[i].z)) {
                Item it = std::move(pending_[i]);
                pending_.erase(pending_.begin() + static_cast<long>(i));
                report(it, it.result, musicAtZ(it.z));
            } else {
                ++i;
            }
        }
        // Runs after the pending contacts, whose serials are in reported_ by now, so a touched
        // item that is still active is not noted as passed too.
        if (PlayerController* pc = GetComponent<PlayerController>()) passItems(*pc, crossing, musicAtZ);
    }
    // Updated even when the vehicle stood still, so that a pause does not stretch the next
    // interpolation over its whole length.
    hasSample_ = true;
    lastZ_ = z;
    lastMusic_ = m;
}

// The plan says which entries lie in the step's stretch of road (its z ascends with the entries).
template <class Crossing, class MusicAtZ>
void SongSync::passItems(const PlayerController& pc, const Crossing& crossing, const MusicAtZ& musicAtZ) {
    const RoadPlan& plan = pc.roadPlan();
    auto passEntry = [&](const RoadPlan::Entry& e) {
        if (!crossing(e.position.z)) return;
        SceneObject* o = pc.placedItem(e.index);
        // Taken or spent items were noted at their contact; one gone otherwise has no result.
        if (!o || o->destroyed() || !o->activeInHierarchy() || reported_.count(o->serial())) return;
        Item it;
        if (describe(*o, it)) report(it, "passed", musicAtZ(it.z));
    };
    const float z0 = lastZ_;
    // A binary search for the first entry beyond the previous z, which relies on the ascending
    // order. lastZ_ still holds the old value because sample() updates it last.
    auto first = std::partition_point(plan.entries.begin(), plan.entries.end(),
                                      [&](const RoadPlan::Entry& e) { return e.position.z <= z0; });
    for (auto e = first; e != plan.entries.end() && crossing(e->position.z); ++e) passEntry(*e);
    if (plan.hasFinish) passEntry(plan.finish);
}

void SongSync::report(const Item& item, const std::string& result, double musicSeconds) {
    reported_.insert(item.serial);
    Arrival a;
    a.entry = item.entry;
    a.kind = item.kind;
    a.onset = item.onset;
    a.music = musicSeconds;
    a.mixer = musicSeconds;
    if (const Mixer* mixer = engine().services().mixer)
        a.mixer += mixer->outputLatencySeconds() + mixer->heardOffsetSeconds();
    a.result = result;
    AudioSource* src = music();
    // Also false without a music source or clip, and for an onset exactly at the clip's end.
    a.inSong = src && src->clip && a.onset < src->clip->lengthSeconds();
    if (Log::eventsEnabled()) {
        nlohmann::json line{{"event", "item_reached"}, {"entry", a.entry}, {"kind", a.kind},
                            {"onset", a.onset},        {"music", a.music}, {"mixer", a.mixer},
                            {"result", a.result}};
        if (!a.inSong) line["in_song"] = false;  // nothing sounds there to be on time with
        Log::event(std::move(line));
    }
    arrivals_.push_back(std::move(a));
}

}  // namespace zantiro
