// Entry point of the player. The one Renderer has static storage: it is
// built before main and torn down on the normal exit path after it.
#include "app/flight.h"
#include "app/renderer.h"

namespace {
glyph::Renderer renderer;
}

int main(int, char**) { return glyph::playFlight(renderer); }
