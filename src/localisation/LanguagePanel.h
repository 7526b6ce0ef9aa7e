// The language panel's CANCEL: a language pressed while the panel was open is taken back (the
// language buttons apply a choice at once), then the panel closes. OK and the close control
// simply close it.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class Button;
class ChangeLanguage;

class LanguagePanel : public Component {
public:
    Ref<Button> cancel;
    Ref<ChangeLanguage> changeLanguage;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Cancel();

private:
    int languageWhenOpened_ = 0;
};

}  // namespace zantiro
