// Turns its object's canvas to the reading direction of the current language (right to left for
// Arabic and Persian, where the toolkit then mirrors the whole interface tree) and to its digits
// (Persian draws every number of its labels in Persian digits, whoever wrote the number). Set when enabled
// and on every language change, so every open screen is laid out again at once.
// Scene data: {"type": "ReadingDirection"} next to the Canvas.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace zantiro {

class ReadingDirection : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Apply(int language);
    // Whether language number `no` reads right to left (false for an unknown number).
    static bool rightToLeft(int no);

private:
    Event<int>::Id sub_ = 0;
};

}  // namespace zantiro
