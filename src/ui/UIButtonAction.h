// Binds a control's click to an operation of the interface manager, named in the scene data:
//   {"type": "Button"}, {"type": "UIButtonAction", "action": "WhichTypeGame", "argument": 4}
// The operation runs on the interface manager of the moment (UIManager::Instance), so a control
// that survives a scene reload still reaches the new one. An unknown name fails the scene load.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace zantiro {

class ComponentRegistry;

class UIButtonAction : public Component {
public:
    std::string action;
    int argument = 0;  // for the operations that take a number

    void Awake() override;
    void OnDestroy() override;
    // Runs the operation now (what a click does).
    void Run() const;

    static std::vector<std::string> actionNames();
    static void registerFields(ComponentRegistry& registry);
};

}  // namespace zantiro
