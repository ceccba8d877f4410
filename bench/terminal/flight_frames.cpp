// Renders flight frames for the benchmarks through the headless flight
// session: a benchmark must not take over the terminal it reports to.
#include "flight_frames.h"

#include "console/presenter.h"
#include "tools/render/flight_session.h"

namespace glyph::bench {

std::vector<PresentedFrame> renderFlightFrames(const std::vector<int32_t>& frameNumbers) {
    tools::FlightSession session;
    std::vector<PresentedFrame> frames;
    for (int32_t n : frameNumbers) {
        session.render(n);
        PresentedFrame presented{std::vector<CHAR_INFO>(kConsoleCells), std::vector<CHAR_INFO>(kConsoleCells), {}};
        buildCells(session.target().frame, session.tables(), true, presented.odd.data());
        buildCells(session.target().frame, session.tables(), false, presented.even.data());
        frames.push_back(std::move(presented));
    }
    return frames;
}

}  // namespace glyph::bench
