// What the explore mode showed, as a scene script that plays it back: the
// source script's palette and meshes line for line, one camera key per
// shown step through the shared closed-loop key encoder, and a timeline
// block with the recording's length, the clipping distances and flashes of
// the frames shown, and the overlay as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/explore_flight.h"

namespace glyph {

struct Scene;

// sourceScript: the bytes the scene was loaded from (CR LF or LF lines, an
// end byte 0xFF optional). Needs at least one shown step.
std::string recordingScript(const Scene& scene, std::string_view sourceScript, const std::vector<ShownFrame>& shown);

}  // namespace glyph
