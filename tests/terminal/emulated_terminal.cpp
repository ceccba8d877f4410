// libvterm behind the EmulatedTerminal.
#include "emulated_terminal.h"

#include <vterm.h>

#include <algorithm>

namespace glyph::testing {

namespace {

// Gives kDefaultColour, a palette index, or kDirectColor. The foreground flag picks which default
// test applies, because libvterm marks the default separately for each side.
int colourIndex(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return kDefaultColour;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return kDirectColor;
}

// Gives 0 for any colour that is not RGB; otherwise packs it as 0x00RRGGBB, so red 0x12, green
// 0x34, blue 0x56 become 0x123456.
uint32_t rgbOf(const VTermColor& colour) {
    if (!VTERM_COLOR_IS_RGB(&colour)) return 0;
    return uint32_t{colour.rgb.red} << 16 | uint32_t{colour.rgb.green} << 8 | colour.rgb.blue;
}

}  // namespace

int paletteIndexOfConsoleColour(int consoleColour) {
    // Console order blue 1, green 2, red 4; terminal palette red 1, green 2,
    // blue 4; the intensity bit selects the bright half of the palette.
    static constexpr int kDarkIndex[8] = {
        0,  // black
        4,  // blue
        2,  // green
        6,  // cyan
        1,  // red
        5,  // magenta
        3,  // brown / yellow
        7,  // grey
    };
    // Console colour 12 (red 4 plus intensity 8): kDarkIndex[4] is 1, plus 8 gives palette index
    // 9, bright red.
    return kDarkIndex[consoleColour & 7] + ((consoleColour & 8) ? 8 : 0);
}

// vterm_new takes rows before columns, the reverse of this constructor.
EmulatedTerminal::EmulatedTerminal(int columns, int rows)
    : vterm_(vterm_new(rows, columns)), screen_(nullptr), columns_(columns), rows_(rows) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    // Static because libvterm keeps the pointer after this call, so one table is shared by every
    // instance. Each terminal is told apart by the this pointer passed as user data, and the
    // capture-free lambdas convert to the plain function pointers libvterm expects.
    static VTermScreenCallbacks callbacks{};
    callbacks.settermprop = [](VTermProp property, VTermValue* value, void* user) {
        return onSetProperty(property, value, user);
    };
    callbacks.sb_pushline = [](int cols, const VTermScreenCell* cells, void* user) {
        return onPushLine(cols, cells, user);
    };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // With the alternate screen enabled, libvterm reports switches through VTERM_PROP_ALTSCREEN.
    // The reset that follows is a hard one.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

EmulatedTerminal::~EmulatedTerminal() { vterm_free(vterm_); }

// Returns 1 for every property, the handled ones and the ignored ones alike. Entries are counted
// only when the alternate screen is switched on.
int EmulatedTerminal::onSetProperty(int property, void* value, void* user) {
    auto* self = static_cast<EmulatedTerminal*>(user);
    const auto* v = static_cast<const VTermValue*>(value);
    switch (property) {
        case VTERM_PROP_ALTSCREEN:
            self->alternateScreen_ = v->boolean != 0;
            if (self->alternateScreen_) self->alternateScreenEntries_ += 1;
            break;
        case VTERM_PROP_CURSORVISIBLE:
            self->cursorVisible_ = v->boolean != 0;
            break;
        case VTERM_PROP_TITLE:
            // A null string leaves an empty title.
            self->title_ = v->string != nullptr ? v->string : "";
            break;
        default:
            break;
    }
    return 1;
}

// Called once for each line pushed off the top into scrollback; the cell contents are not kept.
int EmulatedTerminal::onPushLine(int, const void*, void* user) {
    static_cast<EmulatedTerminal*>(user)->scrolledLines_ += 1;
    return 1;
}

// The damage is flushed only after the last piece, so the screen holds everything fed before any
// cell is read.
void EmulatedTerminal::feed(std::string_view bytes) {
    // libvterm keeps a run of text on its stack: feed it in small pieces.
    constexpr size_t kPiece = 4096;
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        vterm_input_write(vterm_, bytes.data() + at, std::min(kPiece, bytes.size() - at));
    }
    vterm_screen_flush_damage(screen_);
}

// Updates libvterm's size and the cached sizes together, so columns() and rows() stay in step with
// the screen.
void EmulatedTerminal::resize(int columns, int rows) {
    vterm_set_size(vterm_, rows, columns);
    columns_ = columns;
    rows_ = rows;
}

// VTermPos takes the row first. Only the cell's first character is returned.
EmulatedCell EmulatedTerminal::cell(int x, int y) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{y, x}, &c);
    return EmulatedCell{c.chars[0], colourIndex(c.fg, true), colourIndex(c.bg, false), rgbOf(c.fg), rgbOf(c.bg)};
}

}  // namespace glyph::testing
