// The class-wide `Instance` of a service component, with its two replacement rules.
//
//   class GameManager : public Component, public NewestWins<GameManager> { ... };
//   class ScoreManager : public Component, public FirstWins<ScoreManager> { ... };
//
// Call claimInstance() from Awake. NewestWins destroys the older instance's object at once;
// FirstWins destroys the newcomer's object at once (returning false) or marks itself to survive
// scene loads. Instance reads null as soon as its object is gone, so tests that build a fresh
// engine start with no instance.
#pragma once

#include "platform/engine/Ref.h"

namespace zantiro {

void destroyObjectImmediate(class Component& c);  // defined in Engine.cpp
void markSurvivesLoad(class Component& c);

template <class T>
class NewestWins {
public:
    static T* Instance() { return instance_.get(); }

protected:
    void claimInstance() {
        T* self = static_cast<T*>(this);
        T* old = instance_.get();
        if (old && old != self) destroyObjectImmediate(*old);
        instance_ = Ref<T>(self);
    }

private:
    static inline Ref<T> instance_;
};

template <class T>
class FirstWins {
public:
    static T* Instance() { return instance_.get(); }

protected:
    // Returns false when another instance exists; the caller's object has then been removed.
    bool claimInstance() {
        T* self = static_cast<T*>(this);
        T* cur = instance_.get();
        if (cur && cur != self) {
            destroyObjectImmediate(*self);
            return false;
        }
        instance_ = Ref<T>(self);
        markSurvivesLoad(*self);
        return true;
    }

private:
    static inline Ref<T> instance_;
};

}  // namespace zantiro
