// A maths header that reaches up into a later stage: the layering check must refuse it.
#pragma once

#include "scene/mesh.h"
