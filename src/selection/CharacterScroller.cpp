/*
 * Supplies the shared carousel with the vehicles of CharacterManager. One item index ties
 * everything together: it picks the display model, centre, scale and rest rotation, it is the
 * value stored as the player's choice, and it becomes the name of the copy, from which
 * snapCentreOf() reads it back. itemCount() is the gate for the rest, since it gives 0 unless the
 * lists cover each vehicle.
 */
#include "selection/CharacterScroller.h"

#include <algorithm>
#include <charconv>

#include "core/CharacterManager.h"
#include "platform/engine/Log.h"
#include "selection/Character.h"

namespace zantiro {

namespace {

// An index outside the list gives the fallback instead of reading out of bounds.
Vec3 entry(const std::vector<Vec3>& list, int i, Vec3 fallback) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : fallback;
}

}  // namespace

// The vehicle count is that of the run templates; every per-vehicle list must cover it.
int CharacterScroller::itemCount() const {
    CharacterManager* m = CharacterManager::Instance();
    if (!m) return 0;
    const size_t n = m->characters.size();
    // Longer lists pass and their surplus is ignored; with 5 vehicles and 4 centres the carousel
    // gets 0 items, not 4.
    if (m->charactersOpt.size() < n || centerPoint.size() < n || originalScale.size() < n ||
        originalRotation.size() < n) {
        Log::error(name() + ": fewer display models or placements than vehicles");
        return 0;
    }
    return static_cast<int>(n);
}

// Unchecked: `i` must be below itemCount(), which is 0 when there is no manager.
Template CharacterScroller::itemTemplate(int i) const {
    return CharacterManager::Instance()->charactersOpt[static_cast<size_t>(i)];
}

Vec3 CharacterScroller::centreWorld(int i) const { return entry(centerPoint, i, {}); }
// Falls back to one, because a zero scale would shrink the model to nothing.
Vec3 CharacterScroller::baseScale(int i) const { return entry(originalScale, i, Vec3::one()); }
Vec3 CharacterScroller::restRotation(int i) const { return entry(originalRotation, i, {}); }

int CharacterScroller::storedIndex() const {
    CharacterManager* m = CharacterManager::Instance();
    return m ? m->CurrentCharacterIndex() : 0;
}

void CharacterScroller::storeIndex(int i) {
    if (CharacterManager* m = CharacterManager::Instance()) m->setCurrentCharacterIndex(i);
}

void CharacterScroller::prepareCopy(SceneObject& copy, int i) {
    if (Character* c = copy.GetComponent<Character>()) c->characterSequenceNumber = i;
    // Must stay plain digits, or snapCentreOf() can't read the index back.
    copy.setName(std::to_string(i));
    putOnCarouselLayer(copy, 2);
}

int CharacterScroller::snapCentreOf(SceneObject& model) const {
    int k = 0;
    const std::string& n = model.name();
    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), k);
    const int count = static_cast<int>(centerPoint.size());
    // The whole name must be a number within the list: with 13 centres "12" gives 12, while "13",
    // "12a", "-1" and an empty name all give 0.
    if (ec != std::errc{} || end != n.data() + n.size() || k < 0 || k >= count) return 0;
    return k;
}

}  // namespace zantiro
