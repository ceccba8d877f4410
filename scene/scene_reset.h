// Empties a Renderer's scene (mesh list and camera) so another script can be
// loaded into the same Renderer, as the tools and the fuzzer do.
#pragma once

namespace glyph {

class Renderer;

void clearScene(Renderer& renderer);

}  // namespace glyph
