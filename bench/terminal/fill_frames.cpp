// Renders the fill pictures through the headless flight session and the
// player's own picture builder, in both dither phases and in 24-bit colour.
#include "fill_frames.h"

#include "console/picture_plan.h"
#include "tools/render/flight_session.h"

namespace glyph::bench {

std::vector<PresentedFrame> renderFillFrames(const std::vector<int32_t>& frameNumbers) {
    tools::FlightSession session;
    const PresentPlan plan = planPresent(SizeMode::Fill, ColorMode::Ansi16, kFillColumns, kFillRows);
    std::vector<PresentedFrame> frames;
    uint32_t generation = 0;
    for (int32_t n : frameNumbers) {
        session.render(n);
        PictureBuilder builder;
        ++generation;
        builder.build(session.target(), session.tables(), plan, true, generation);
        std::vector<CHAR_INFO> odd = builder.cells();
        builder.build(session.target(), session.tables(), plan, false, generation);
        std::vector<CHAR_INFO> even = builder.cells();
        PresentPlan truePlan = plan;
        truePlan.trueColor = true;
        builder.build(session.target(), session.tables(), truePlan, false, generation);
        frames.push_back(PresentedFrame{std::move(odd), std::move(even), builder.trueCells()});
    }
    return frames;
}

}  // namespace glyph::bench
