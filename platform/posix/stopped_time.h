// The process's clock less the time it spent stopped by a stop signal it
// caught (Ctrl-Z and the background stops): a flight suspended and brought
// back goes on from the frame it showed, in step with its music, which the
// stop paused as well, instead of jumping over the pause.
#pragma once

#include <cstdint>

namespace glyph::term {

// Called by the stop handler just before the process stops itself, and just
// after it has been continued. Async-signal-safe; the handler may run on
// any thread.
void markStopping();
void markContinued();

// The monotonic clock in nanoseconds, less every finished stop; from a stop
// until its end has been marked, the moment the stop began. Never goes back.
uint64_t runningNanoseconds();

}  // namespace glyph::term
