/*
 * Keeps the class descriptors in one function-local vector, searched linearly by pointer for
 * registration counts and by super class and class id for lookups.
 */
#include "sim/scene/classdir.h"

#include "sim/graph/paramblocks.h"
#include "sim/shading/uvgen.h"

ClassDesc::~ClassDesc() {}
const char* ClassDesc::InternalName() { return ClassName(); }

const char* const TEXMAP_CAT_2D = "2D maps";

namespace {

struct Entry {
    ClassDesc* desc;
    // Never 0 in a stored entry: two registrations give 2, the first unregistering leaves 1, the
    // second erases the entry.
    int registrations;
};

std::vector<Entry>& Directory()
{
    // Built on the first call, so a registration made during static initialisation still finds the
    // list ready.
    static std::vector<Entry> entries{{sim::shading::StdUVGenClassDesc(), 1},
                                      {sim::graph::ParamBlockClassDesc(), 1}};
    return entries;
}

} // namespace

namespace sim::scene {

bool RegisterClassDesc(ClassDesc* cd)
{
    if (!cd)
        return false;
    for (Entry& e : Directory()) {
        if (e.desc == cd) {
            ++e.registrations;
            return true;
        }
        // Tested after the pointer, since a descriptor registered again would otherwise clash with
        // its own ids.
        if (e.desc->SuperClassID() == cd->SuperClassID() && e.desc->ClassID() == cd->ClassID())
            return false;
    }
    Directory().push_back({cd, 1});
    return true;
}

bool UnregisterClassDesc(ClassDesc* cd)
{
    std::vector<Entry>& dir = Directory();
    for (size_t i = 0; i < dir.size(); ++i) {
        if (dir[i].desc == cd) {
            if (--dir[i].registrations == 0)
                dir.erase(dir.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

ClassDesc* FindClassDesc(SClass_ID sclass, Class_ID cid)
{
    for (const Entry& e : Directory())
        if (e.desc->SuperClassID() == sclass && e.desc->ClassID() == cid)
            return e.desc;
    return nullptr;
}

std::vector<ClassDesc*> RegisteredClassDescs()
{
    // A copy, so the caller can register or unregister while walking it.
    std::vector<ClassDesc*> all;
    for (const Entry& e : Directory())
        all.push_back(e.desc);
    return all;
}

} // namespace sim::scene
