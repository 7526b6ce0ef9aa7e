#include "import/AndroidJavaUti.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/files/StoragePaths.h"

namespace zantiro {

const std::string& AndroidJavaUti::CurrentSDCardPath() {
    if (!m_sdCardPath) {
        // The Android backend of StoragePaths makes the JNI calls (getExternalStorageDirectory,
        // then getPath on the file, releasing both local references); a desktop reads the music
        // folder. Either way the game sees one path.
        Engine* e = Engine::currentOrNull();
        StoragePaths* storage = e ? e->services().storage : nullptr;
        m_sdCardPath = storage ? storage->storageRoot() : std::string();
        Log::info("m_sdCardPath = " + *m_sdCardPath);
    }
    return *m_sdCardPath;
}

}  // namespace zantiro
