#pragma once
// The host's class directory: every class the host can create by its ids,
// as scene files need. The stand-in's own classes (the default coordinate
// generator and parameter blocks) are in it from the start; a plug-in
// library's classes join when the library is opened and leave when it closes.
#include <vector>

#include "host/classdesc.h"

namespace sim::scene {

// Adds a descriptor. Registering the same descriptor again counts once more
// (it then needs as many unregisterings); a different descriptor with the
// same super class and class id is refused (false) and the first one stays.
HOSTAPI bool RegisterClassDesc(ClassDesc* cd);
// Undoes one registration of cd; false when it is not registered.
HOSTAPI bool UnregisterClassDesc(ClassDesc* cd);
// The descriptor of the class, or null when none is registered.
HOSTAPI ClassDesc* FindClassDesc(SClass_ID sclass, Class_ID cid);
// Every registered descriptor, the stand-in's own first.
HOSTAPI std::vector<ClassDesc*> RegisteredClassDescs();

} // namespace sim::scene
