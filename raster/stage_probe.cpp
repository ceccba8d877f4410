// The one probe pointer the frame code marks its stages on.
#include "raster/stage_probe.h"

namespace glyph {

StageProbe* stageProbe = nullptr;

}  // namespace glyph
