// Sequences decoded: CSI A-D, H, F (with or without modifier parameters),
// CSI n ~ for the editing keys, SS3 A-D, H, F, P-S (application cursor
// mode and F1-F4), SGR and legacy mouse reports. The answers to the
// terminal query are kept as replies; anything else a terminal may send
// (focus reports, F5 and up, other control strings) is consumed and
// dropped, so it never reaches the player as stray keys. A control string
// (ESC P, ESC _, ESC ], ESC X, ESC ^ up to ST or BEL) costs Alt with P, _,
// ], X and ^ their key: the two cannot be told apart.
#include "platform/vt/input_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace glyph::term {

namespace {

constexpr char kEsc = '\x1b';
constexpr DWORD kFromLeft2ndButtonPressed = 0x0004;
constexpr WORD kWheelStep = 120;
constexpr WORD VK_F2 = VK_F1 + 1;
constexpr WORD VK_F3 = VK_F1 + 2;
constexpr WORD VK_F4 = VK_F1 + 3;

bool isFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

bool opensString(char c) { return c == 'P' || c == '_' || c == ']' || c == 'X' || c == '^'; }

// The numbers of a parameter string, up to count of them; -1 for each one
// missing. Returns how many were there.
int readAllNumbers(std::string_view text, int* numbers, int count) {
    std::fill(numbers, numbers + count, -1);
    int index = 0;
    for (const char c : text) {
        if (c == ';') {
            if (++index >= count) return count;
        } else if (c >= '0' && c <= '9') {
            numbers[index] = std::min(std::max(numbers[index], 0) * 10 + (c - '0'), 1 << 20);
        }
    }
    return index + 1;
}

// The numbers of a parameter string "1;5" or "<0;12;7"; missing ones are 0.
void readNumbers(const std::string& text, int* numbers, int count) {
    std::fill(numbers, numbers + count, 0);
    int index = 0;
    for (const char c : text) {
        if (c == ';') {
            if (++index >= count) return;
        } else if (c >= '0' && c <= '9') {
            numbers[index] = std::min(numbers[index] * 10 + (c - '0'), 1 << 20);
        }
    }
}

SHORT toCell(int oneBased) { return static_cast<SHORT>(std::clamp(oneBased - 1, 0, 0x7FFF)); }

}  // namespace

void InputDecoder::feed(const char* bytes, size_t length, DWORD now) {
    const size_t before = pending_.size();
    pending_.append(bytes, length);
    const size_t total = pending_.size();
    decodePending();
    // Bytes were taken: whatever is left began now (or in these bytes).
    if (pending_.empty() || pending_.size() < total || before == 0) pendingSince_ = now;
}

void InputDecoder::expire(DWORD now) {
    if (pending_.empty() || static_cast<DWORD>(now - pendingSince_) < kEscapeWaitMs) return;
    if (pending_.size() == 1) emitKey(VK_ESCAPE, kEsc);
    pending_.clear();
}

bool InputDecoder::pop(INPUT_RECORD& record) {
    if (events_.empty()) return false;
    record = events_.front();
    events_.pop_front();
    return true;
}

void InputDecoder::decodePending() {
    size_t start = 0;
    while (start < pending_.size()) {
        const unsigned char c = static_cast<unsigned char>(pending_[start]);
        if (c != kEsc) {
            start += 1;
            if (c >= 0x80) continue;  // text beyond ASCII binds to nothing
            if (c == 0x7F || c == 0x08) emitKey(VK_BACK, '\b');
            else if (c == '\r' || c == '\n') emitKey(VK_RETURN, '\r');
            else if (c == ' ') emitKey(VK_SPACE, ' ');
            else if (c >= 'a' && c <= 'z') emitKey(static_cast<WORD>(c - 'a' + 'A'), static_cast<char>(c));
            else if (c >= 'A' && c <= 'Z') emitKey(c, static_cast<char>(c), SHIFT_PRESSED);
            else if (c >= 1 && c <= 26) emitKey(static_cast<WORD>('A' + c - 1), static_cast<char>(c), LEFT_CTRL_PRESSED);
            else if (c >= '0' && c <= '9') emitKey(c, static_cast<char>(c));
            else if (c > ' ') emitKey(0, static_cast<char>(c));
            continue;
        }
        pending_.erase(0, start);
        start = 0;
        const size_t length = completeSequence();
        if (length == 0) return;  // wait for the rest (or expire)
        emitSequence(pending_.substr(0, length));
        pending_.erase(0, length);
    }
    pending_.clear();
}

// pending_ starts with ESC.
size_t InputDecoder::completeSequence() {
    if (pending_.size() < 2) return 0;
    const char second = pending_[1];
    if (second == kEsc) return 1;  // a lone ESC, then whatever follows
    if (second == 'O') return pending_.size() >= 3 ? 3 : 0;
    if (opensString(second)) return completeString();
    if (second != '[') return 2;  // Alt with a key: the key
    if (pending_.size() >= 3 && pending_[2] == 'M') return pending_.size() >= 6 ? 6 : 0;
    for (size_t i = 2; i < pending_.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(pending_[i]);
        if (isFinalByte(c) && !(i == 2 && c == '<')) return i + 1;
        if (c < 0x20 || c > 0x7E) return i;  // broken off: drop what came so far
    }
    if (pending_.size() > kLongestSequence) return pending_.size();
    return 0;
}

// pending_ starts with ESC and a string's opening byte. Ends at ST (ESC \)
// or BEL; another ESC breaks it off, and what came so far is dropped.
size_t InputDecoder::completeString() {
    for (size_t i = 2; i < pending_.size(); ++i) {
        const char c = pending_[i];
        if (c == '\a') return i + 1;
        if (c != kEsc) continue;
        if (i + 1 >= pending_.size()) return 0;
        return pending_[i + 1] == '\\' ? i + 2 : i;
    }
    if (pending_.size() > kLongestString) return pending_.size();
    return 0;
}

void InputDecoder::takeString(const std::string& sequence) {
    const char kind = sequence[1];
    std::string_view body(sequence);
    body.remove_prefix(2);
    if (!body.empty() && body.back() == '\a') body.remove_suffix(1);
    else if (body.size() >= 2 && body.substr(body.size() - 2) == "\x1b\\") body.remove_suffix(2);
    else return;  // broken off
    if (kind == 'P' && body.starts_with(">|")) {
        replies_.version.clear();
        for (const char c : body.substr(2)) {
            if (replies_.version.size() >= 63) break;
            if (c >= ' ' && c <= '~') replies_.version.push_back(c);
        }
        return;
    }
    if (kind == '_' && body.starts_with('G')) {
        const size_t semicolon = body.find(';');
        if (semicolon == std::string_view::npos) return;
        const std::string_view keys = body.substr(1, semicolon - 1);
        const std::string id = "i=" + std::to_string(kKittyQueryId);
        size_t at = keys.find(id);
        const bool ours = at != std::string_view::npos && (at == 0 || keys[at - 1] == ',') &&
                          (at + id.size() == keys.size() || keys[at + id.size()] == ',');
        if (!ours) return;
        replies_.kittyAnswered = true;
        replies_.kittyGraphics = body.substr(semicolon + 1) == "OK";
    }
}

bool InputDecoder::takeReply(const std::string& parameters, char final) {
    const bool isPrivate = !parameters.empty() && parameters[0] == '?';
    const std::string_view numbersText = std::string_view(parameters).substr(isPrivate ? 1 : 0);
    if (final == 'c' && isPrivate) {
        replies_.primaryAttributes = true;
        int attributes[32];
        const int count = readAllNumbers(numbersText, attributes, 32);
        for (int i = 1; i < count; ++i) {
            if (attributes[i] == 4) replies_.sixel = true;
        }
        return true;
    }
    if (final == 't' && !isPrivate) {
        int numbers[3];
        if (readAllNumbers(numbersText, numbers, 3) != 3 || numbers[1] <= 0 || numbers[2] <= 0) return true;
        if (numbers[0] == 6) {
            replies_.cellHeight = numbers[1];
            replies_.cellWidth = numbers[2];
        } else if (numbers[0] == 4) {
            replies_.areaHeight = numbers[1];
            replies_.areaWidth = numbers[2];
        }
        return true;
    }
    if (final == 'S' && isPrivate) {
        int numbers[3];
        if (readAllNumbers(numbersText, numbers, 3) == 3 && numbers[0] == 1 && numbers[1] == 0 && numbers[2] > 0)
            replies_.colorRegisters = numbers[2];
        return true;
    }
    return false;
}

void InputDecoder::emitSequence(const std::string& sequence) {
    if (sequence.size() == 1) {
        emitKey(VK_ESCAPE, kEsc);
        return;
    }
    const char second = sequence[1];
    if (opensString(second)) {
        takeString(sequence);
        return;
    }
    if (second != '[' && second != 'O') {
        // ESC and a key: what Alt held with the key sends. The key alone.
        const std::string key(1, second);
        const std::string saved = std::move(pending_);
        pending_ = key;
        decodePending();
        pending_ = saved;
        return;
    }
    const char final = sequence.back();
    if (second == 'O') {
        switch (final) {
            case 'A': emitKey(VK_UP, 0); break;
            case 'B': emitKey(VK_DOWN, 0); break;
            case 'C': emitKey(VK_RIGHT, 0); break;
            case 'D': emitKey(VK_LEFT, 0); break;
            case 'H': emitKey(VK_HOME, 0); break;
            case 'F': emitKey(VK_END, 0); break;
            case 'P': emitKey(VK_F1, 0); break;
            case 'Q': emitKey(VK_F2, 0); break;
            case 'R': emitKey(VK_F3, 0); break;
            case 'S': emitKey(VK_F4, 0); break;
            default: break;
        }
        return;
    }
    if (sequence.size() == 6 && sequence[2] == 'M') {
        const int button = static_cast<unsigned char>(sequence[3]) - 32;
        const int column = static_cast<unsigned char>(sequence[4]) - 32;
        const int row = static_cast<unsigned char>(sequence[5]) - 32;
        emitMouse(button, column, row, (button & 3) == 3 && (button & 64) == 0);
        return;
    }
    const std::string parameters = sequence.substr(2, sequence.size() - 3);
    if (takeReply(parameters, final)) return;
    if (!parameters.empty() && parameters[0] == '<') {
        if (final != 'M' && final != 'm') return;
        int numbers[3];
        readNumbers(parameters.substr(1), numbers, 3);
        emitMouse(numbers[0], numbers[1], numbers[2], final == 'm');
        return;
    }
    switch (final) {
        case 'A': emitKey(VK_UP, 0); return;
        case 'B': emitKey(VK_DOWN, 0); return;
        case 'C': emitKey(VK_RIGHT, 0); return;
        case 'D': emitKey(VK_LEFT, 0); return;
        case 'H': emitKey(VK_HOME, 0); return;
        case 'F': emitKey(VK_END, 0); return;
        case '~': break;
        default: return;
    }
    int number = 0;
    readNumbers(parameters, &number, 1);
    switch (number) {
        case 1: case 7: emitKey(VK_HOME, 0); break;
        case 4: case 8: emitKey(VK_END, 0); break;
        case 2: emitKey(VK_INSERT, 0); break;
        case 3: emitKey(VK_DELETE, 0); break;
        case 5: emitKey(VK_PRIOR, 0); break;
        case 6: emitKey(VK_NEXT, 0); break;
        default: break;
    }
}

void InputDecoder::emitKey(WORD virtualKey, char character, DWORD controls) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    key.bKeyDown = TRUE;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = virtualKey;
    key.uChar.AsciiChar = character;
    key.dwControlKeyState = controls;
    events_.push_back(record);
}

// button: the report's button word (low two bits the button, 4 shift,
// 16 control, 32 motion, 64 the wheel).
void InputDecoder::emitMouse(int button, int column, int row, bool release) {
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    MOUSE_EVENT_RECORD& mouse = record.Event.MouseEvent;
    mouse.dwMousePosition = COORD{toCell(column), toCell(row)};
    if ((button & 4) != 0) mouse.dwControlKeyState |= SHIFT_PRESSED;
    if ((button & 16) != 0) mouse.dwControlKeyState |= LEFT_CTRL_PRESSED;
    if ((button & 64) != 0) {
        if ((button & 3) > 1) return;  // sideways wheels
        const int16_t distance = (button & 3) == 0 ? kWheelStep : -kWheelStep;
        mouse.dwEventFlags = MOUSE_WHEELED;
        mouse.dwButtonState = static_cast<DWORD>(static_cast<uint16_t>(distance)) << 16;
        events_.push_back(record);
        return;
    }
    if ((button & 32) != 0) mouse.dwEventFlags = MOUSE_MOVED;
    if (!release) {
        switch (button & 3) {
            case 0: mouse.dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED; break;
            case 1: mouse.dwButtonState = kFromLeft2ndButtonPressed; break;
            case 2: mouse.dwButtonState = RIGHTMOST_BUTTON_PRESSED; break;
            default: break;  // motion with no button held
        }
    }
    events_.push_back(record);
}

}  // namespace glyph::term
