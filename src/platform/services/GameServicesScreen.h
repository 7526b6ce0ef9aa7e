// The game services' own screens on a desktop: a full-screen panel on its own canvas (above the
// game's) with a title, rows of text and a close control. One screen at a time; showing another
// replaces it.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace zantiro {

class Engine;

class GameServicesScreen {
public:
    explicit GameServicesScreen(Engine& engine) : engine_(engine) {}
    ~GameServicesScreen();
    GameServicesScreen(const GameServicesScreen&) = delete;
    GameServicesScreen& operator=(const GameServicesScreen&) = delete;

    // Rows are drawn top down; `emptyText` stands in for an empty list.
    void show(const std::string& title, const std::vector<std::string>& rows, const std::string& emptyText);
    void close();
    SceneObject* root() const { return root_.get(); }

    static constexpr int kMaxRows = 12;

private:
    Engine& engine_;
    Ref<SceneObject> root_;
};

}  // namespace zantiro
