// The song's clock as the vehicle sees it, one per run (on the run controller's object).
//
// musicAt() is the position of the song the player hears at a physics time, as the audio
// platform answers it (Mixer::heardSeconds: carry-over, output latency and the stored offset
// are its business, not the run's).
//
// It also notes when the active vehicle reaches each road item: every physics step the vehicle
// reports its z, and an item of the road plan whose z lies between the last two reports is
// reached at the music position interpolated within that step. Items the vehicle took or spent before reaching their z
// keep the result of that contact; items it drove by are "passed". Each arrival is logged as an
// item_reached event and kept for the run's timing figures.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class AudioSource;
class PlayerController;
class RoadItem;

class SongSync : public Component {
public:
    struct Arrival {
        int entry = -1;
        std::string kind;
        double onset = 0;  // song time the item stands for
        double music = 0;  // music position heard when the vehicle reached the item's z
        double mixer = 0;  // the mixer's own position then (before latency and offset are taken back)
        std::string result;
        bool inSong = true;  // the onset lies within the song (a finish may come after its end)
    };

    // The run's clock on the controller's object, created on first use.
    static SongSync& of(PlayerController& controller);

    bool musicPlaying() const;
    // Heard music position (s) at a physics time (game seconds, as Engine::fixedTime()).
    double musicAt(double physicsTime);

    // The active vehicle's z at the start of a physics step (at Engine::fixedTime()).
    void sample(float z);
    // A contact with a road item before the vehicle reached its z; the item may go at once.
    void contact(SceneObject& item, const char* result);
    // A crash ends the motion before the item's z: logged at the contact.
    void crashed(SceneObject& item);
    // The finish of an endless lap starts the song again at once, before the vehicle is at the
    // finish's z: it is reached at the old song's position plus the way left at the tempo.
    void lapFinished(SceneObject& finish, float vehicleZ, float bpm);
    // Starts afresh (a new song or lap): the next sample has no predecessor. (The mixer reads
    // its clock again by itself once the song is played anew.)
    void restart() { hasSample_ = false; }

    const std::vector<Arrival>& arrivals() const { return arrivals_; }

private:
    struct Item {
        Ref<SceneObject> object;
        unsigned long long serial = 0;
        float z = 0;
        int entry = -1;
        std::string kind;
        float onset = 0;
        std::string result;  // for contacts
    };
    AudioSource* music() const;
    template <class Crossing, class MusicAtZ>
    void passItems(const PlayerController& pc, const Crossing& crossing, const MusicAtZ& musicAtZ);
    static bool describe(SceneObject& obj, Item& out);
    void report(const Item& item, const std::string& result, double musicSeconds);

    // Arrivals.
    bool hasSample_ = false;
    float lastZ_ = 0;
    double lastMusic_ = 0;
    std::vector<Item> pending_;
    std::unordered_set<unsigned long long> reported_;
    std::vector<Arrival> arrivals_;
};

}  // namespace zantiro
