// The language panel's CANCEL: a language pressed while the panel was open is taken back (the
// language buttons apply a choice at once). The choice is taken back through the scene's
// ChangeLanguage, as a press of the earlier language's button. Closing the panel is the
// interface's: CANCEL, OK and the close control each carry its HideLanguage action.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class Button;

class LanguagePanel : public Component {
public:
    Ref<Button> cancel;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Cancel();

private:
    int languageWhenOpened_ = 0;
};

}  // namespace zantiro
