/*
 * Implements a shading context that answers from plain stored fields, and the evaluated objects a
 * map can reach through it. Whoever builds a SimShadeContext fills in its fields; the overrides
 * hand them back without computing anything and ignore the channel argument. The base Object
 * answers as something without particles. ParticleSystem replaces those answers and logs the age,
 * life and size queries, while PlainObject keeps them.
 */
#include "sim/shading/shadecontext.h"

// ---------------------------------------------------------------- host side

SClass_ID Object::SuperClassID() { return GEOMOBJECT_CLASS_ID; }
BOOL Object::IsParticleSystem() { return FALSE; }
// An ordinary object has no particles: negative age and life, size 0.
TimeValue Object::ParticleAge(TimeValue, int) { return -1; }
TimeValue Object::ParticleLife(TimeValue, int) { return -1; }
float Object::ParticleSize(TimeValue, int) { return 0.0f; }

ShadeContext::ShadeContext() : mtlNum(0) {}
ShadeContext::~ShadeContext() {}

namespace sim::shading {

// ---------------------------------------------------------------- SimShadeContext

SimShadeContext::SimShadeContext()
    : u(0.0f), v(0.0f), du(0.0f), dv(0.0f), time(0), evalObject(nullptr), gbufId(-1),
      inMtlEditor(FALSE)
{
}

SimShadeContext::~SimShadeContext() {}

TimeValue SimShadeContext::CurTime() { return time; }
Object* SimShadeContext::GetEvalObject() { return evalObject; }
void SimShadeContext::SetGBufferID(int gbid) { gbufId = gbid; }
BOOL SimShadeContext::InMtlEditor() { return inMtlEditor; }
Point3 SimShadeContext::UVW(int) { return Point3(u, v, 0.0f); }
Point3 SimShadeContext::DUVW(int) { return Point3(du, dv, 0.0f); }

void SimShadeContext::DPdUVW(Point3 dP[3], int)
{
    // The caller's array must have room for three vectors, since the third is written too.
    dP[0] = dPdu;
    dP[1] = dPdv;
    dP[2] = Point3();
}

// ---------------------------------------------------------------- objects

ParticleSystem::ParticleSystem(TimeValue a, TimeValue l, float s) : age(a), life(l), size(s) {}
ParticleSystem::~ParticleSystem() {}

BOOL ParticleSystem::IsParticleSystem() { return TRUE; }

TimeValue ParticleSystem::ParticleAge(TimeValue t, int i)
{
    // Logged with t and i exactly as passed, with no range check on i. The answer is the same for
    // every particle, so the log alone shows which one was asked about.
    queries.push_back(Query{AGE, t, i});
    return age;
}

TimeValue ParticleSystem::ParticleLife(TimeValue t, int i)
{
    queries.push_back(Query{LIFE, t, i});
    return life;
}

float ParticleSystem::ParticleSize(TimeValue t, int i)
{
    queries.push_back(Query{SIZE, t, i});
    return size;
}

RefResult ParticleSystem::NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage)
{
    return REF_SUCCEED;
}

PlainObject::PlainObject() {}
PlainObject::~PlainObject() {}

RefResult PlainObject::NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage)
{
    return REF_SUCCEED;
}

} // namespace sim::shading
