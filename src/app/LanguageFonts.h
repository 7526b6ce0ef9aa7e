// Which regional Han face the text renderer uses for an interface language.
#pragma once

#include "platform/render/text/TextRenderer.h"

namespace zantiro {

HanVariant hanVariantForLanguage(int language);

}  // namespace zantiro
