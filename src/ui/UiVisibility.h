// The show/hide helpers live with the interface toolkit (platform/ui/UiVisibility.h), so that
// folders below the interface may use them too; this name stays for the interface's own code.
#pragma once

#include "platform/ui/UiVisibility.h"
