// The storage root the file browser starts in and never climbs above. On Android it comes from
// the Java bridge (Environment.getExternalStorageDirectory().getPath() through JNI); elsewhere the
// platform's storage-paths service answers. Computed on first use, then cached.
#pragma once

#include <optional>
#include <string>

namespace zantiro {

class AndroidJavaUti {
public:
    static const std::string& CurrentSDCardPath();
    static void resetForTests() { m_sdCardPath.reset(); }

private:
    static inline std::optional<std::string> m_sdCardPath;
};

}  // namespace zantiro
