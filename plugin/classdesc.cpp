#include "plugin/plugin.h"

#include <new>

#include "texmap/wiremap.h"

GradientClassDesc theGradientClassDesc;

GradientClassDesc::~GradientClassDesc() {}

int GradientClassDesc::IsPublic()
{
    return 1;
}

void* GradientClassDesc::Create(BOOL /*loading*/)
{
    // A map built for a scene is reset like any other; Load overwrites it.
    return new (std::nothrow) GradientTexmap;
}

const char* GradientClassDesc::ClassName()
{
    return GRADIENT_CLASS_NAME;
}

SClass_ID GradientClassDesc::SuperClassID()
{
    return TEXMAP_CLASS_ID;
}

Class_ID GradientClassDesc::ClassID()
{
    return GRADIENT_CLASS_ID;
}

const char* GradientClassDesc::Category()
{
    return TEXMAP_CAT_2D;
}
