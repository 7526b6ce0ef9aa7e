#include "ui/RadialProgress.h"

#include <string>

#include "core/SoundManager.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/UIManager.h"

namespace zantiro {

void RadialProgress::OnEnable() {
    CountSecond = kSeconds;
    if (ProgressIndicator) ProgressIndicator->setText(NumberFormat::current().integer(CountSecond));
    knock();
    StartRoutine(WaitForRealTime(1));
    StartRoutine(FillProgress(kSeconds));
    if (Skip) Skip->SetActive(false);
    if (CoinCount >= kRevivesPerKind && Coins) Coins->gameObject().SetActive(false);
    if (VideoCount >= kRevivesPerKind && Video) Video->gameObject().SetActive(false);
}

// One second per round: the label counts 5 .. 0, and one second after "0" the offer ends. Each
// round ends a whole second after the one before, so a late frame does not push the rest back.
Routine RadialProgress::WaitForRealTime(float delay) {
    double end = Time::unscaledTime() + delay;
    for (;;) {
        while (Time::unscaledTime() < end) co_await NextFrame{};
        if (CountSecond <= 0) {
            if (UIManager* ui = UIManager::Instance()) ui->SaveMeSkip();
            co_return;
        }
        CountSecond -= 1;
        if (CountSecond <= 3 && Skip) Skip->SetActive(true);
        if (ProgressIndicator) ProgressIndicator->setText(NumberFormat::current().integer(CountSecond));
        knock();
        end += 1;
    }
}

// The music has stopped: each second of the offer is heard as well as seen.
void RadialProgress::knock() {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlaySound(sm->countdown);
}

Routine RadialProgress::FillProgress(float delay) {
    const double end = Time::unscaledTime() + delay;
    const double span = end - Time::unscaledTime();
    while (Time::unscaledTime() < end) {
        if (LoadingBar) LoadingBar->setFill(static_cast<float>((end - Time::unscaledTime()) / span));
        co_await NextFrame{};
    }
    if (LoadingBar) LoadingBar->setFill(0);
}

}  // namespace zantiro
