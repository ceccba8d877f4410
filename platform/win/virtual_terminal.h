// Whether the player moved its pictures onto the terminal layer
// (UseVirtualTerminal): the calls that can go either way ask this.
#pragma once

namespace glyph::term {
bool isUsingTerminal();
}
