// Large triangles cut into smaller ones. The player does not clip triangles
// at the camera: a face with a corner behind the camera is thrown across
// the picture or dropped whole, so a ground of two triangles under a camera
// vanishes from the bottom of the picture. Cut small, only the pieces at
// the camera itself are lost, and those lie outside the view.
#pragma once

#include <cstddef>

#include "source_model.h"

namespace import {

// Splits every edge longer than longest at its midpoint until none is, a
// choice made by the edge alone, so faces that share an edge split it at
// the same points and no crack opens. Stops adding faces beyond budget.
void cutLargeTriangles(SourceModel& model, double longest, size_t budget);

}  // namespace import
