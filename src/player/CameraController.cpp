/*
 * Moves the camera with the followed object during play, jolts it on request and switches the
 * effects attached to it. Start measures the offset that LateUpdate adds to the followed position
 * each frame. Shake writes the same transform from a routine, so while the state is Playing the
 * two compete for it.
 */
#include "player/CameraController.h"

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "platform/engine/Time.h"
#include "player/Effects.h"

namespace zantiro {

namespace {

SceneObject* child(Transform& t, int i) {
    Transform* c = t.GetChild(i);
    return c ? &c->gameObject() : nullptr;
}

}  // namespace

void CameraController::Start() {
    if (SceneObject* followed = playerTransform.get())
        originalDistance = transform().position() - followed->transform().position();
    // Found by position, so reordering the camera's children in the scene swaps the effects.
    WinParticle = child(transform(), 0);
    WindParticle = child(transform(), 1);
    ShieldParticle = child(transform(), 2);
}

void CameraController::LateUpdate() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->gameState() != GameState::Playing) return;
    PlayerController* pc = gm->playerController.get();
    SceneObject* followed = playerTransform.get();
    // A controller whose x scale is zero or less leaves the camera where it stands.
    if (!pc || !followed || !(pc->transform().localScale().x > 0)) return;
    const Vec3 p = followed->transform().position() + originalDistance;
    // With an offset of (0, 20, -30), an object at (8, 1, 100) puts the camera at (0, 21, 70):
    // sideways steering never reaches it.
    pos = {0, p.y, p.z};
    transform().setPosition(pos);
}

void CameraController::ChangeColor(int n) {
    if (n < 1 || n > 3) return;
    const Color c = PlayerController::effectColor(n);
    effects::setStartColor(SideParticle.get(), c);
    effects::setStartColor(SideParticle1.get(), c);
}

void CameraController::ShowShieldParticle() {
    if (ShieldParticle) ShieldParticle->SetActive(true);
}

void CameraController::HideShieldParticle() {
    if (ShieldParticle) ShieldParticle->SetActive(false);
}

void CameraController::ShowParticle() {
    if (WinParticle) WinParticle->SetActive(true);
}

void CameraController::HideWinParticle() {
    if (WinParticle) WinParticle->SetActive(false);
}

void CameraController::ShakeCamera() { StartRoutine(Shake()); }

Routine CameraController::Shake() {
    originalPos = transform().position();
    currentShakeDuration = shakeDuration;
    while (currentShakeDuration > 0) {
        transform().setPosition(originalPos + effects::insideUnitSphere() * shakeAmount);
        // With the defaults, 0.1 shrinks by 0.3 a second, so a shake lasts about a third of a
        // second of game time.
        currentShakeDuration -= Time::deltaTime() * decreaseFactor;
        co_await NextFrame{};
    }
    transform().setPosition(originalPos);
}

}  // namespace zantiro
