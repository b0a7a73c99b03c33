/*
 * Defines the shared class id and the Setup page's pointers, initially null.
 */
#include "texmap/module.h"

const Class_ID GRADIENT_CLASS_ID(0x2623211c, 0x7f9a026b);

IMtlParams* theMtlParams = nullptr;
GradientTexmap* theGradientMap = nullptr;
