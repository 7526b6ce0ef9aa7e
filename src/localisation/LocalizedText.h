// Binds a text element to a text key: the element shows the current language's text of the key
// (between an optional prefix and suffix), set when it is enabled and on every language change.
// Scene data: {"type": "LocalizedText", "key": "garage"} next to the Label.
// While the store has no text for the key (a scene built without the loading scene) the element
// keeps the text the scene gave it.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace zantiro {

class LocalizedText : public Component {
public:
    std::string key;
    std::string prefix, suffix;

    void OnEnable() override;
    void OnDisable() override;
    void Refresh();

private:
    Event<int>::Id sub_ = 0;
};

}  // namespace zantiro
