// Calls into the run controller that its other concerns are still adding; each becomes a plain
// call once the member exists (checked at compile time).
#pragma once

#include "core/PlayerController.h"

namespace zantiro::runcalls {

template <class P = PlayerController>
void setCurrentLevel(P* pc, int level) {
    if constexpr (requires { pc->CurrentLevel = level; }) pc->CurrentLevel = level;
}
template <class P = PlayerController>
void setShield(P* pc, bool on) {
    if constexpr (requires { pc->IssheieldActive = on; }) pc->IssheieldActive = on;
}
template <class P = PlayerController>
void activeCar(P* pc) {
    if constexpr (requires { pc->ActiveCar(); }) pc->ActiveCar();
}
template <class P = PlayerController>
void destroyPlane(P* pc) {
    if constexpr (requires { pc->DestroyPlane(); }) pc->DestroyPlane();
}
template <class P = PlayerController>
void storePillars(P* pc) {
    if constexpr (requires { pc->StorePillars(); }) pc->StorePillars();
}
template <class P = PlayerController>
void loadCars(P* pc) {
    if constexpr (requires { pc->LoadCars(); }) pc->LoadCars();
}

}  // namespace zantiro::runcalls
