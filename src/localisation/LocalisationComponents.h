// Scene-data bindings of the localisation components.
#pragma once

namespace zantiro {

class ComponentRegistry;
void registerLocalisationComponents(ComponentRegistry& r);

}  // namespace zantiro
