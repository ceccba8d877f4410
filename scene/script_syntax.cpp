// Field checks that leave no room for the scan to read past a field: every
// field must be a number in full ("12x", "1e", "nan" and hexadecimal are
// refused), so the values the loader scans are the ones written.
#include "scene/script_syntax.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace glyph {

namespace {

// These six bytes are the ones the formatted scan skips as white space, so the fields split here
// are the same runs of bytes that the loader's scan reads.
bool isScanSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the first index at or after `at` that is not a digit, or the field's size when digits
// run to the end.
size_t skipDigits(std::string_view text, size_t at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

using Number = FieldVerdict;

}  // namespace

// The field must not be empty, since its first byte is read at once; fieldsAfterKeyword and
// readNumberFields never yield empty fields. A lone sign such as "+" has no digits and is refused.
Number readIntegerField(std::string_view field, int64_t lowest, int64_t highest, int64_t& value) {
    size_t at = 0;
    const bool negative = field[0] == '-';
    if (field[0] == '+' || field[0] == '-') ++at;
    if (at == field.size() || skipDigits(field, at) != field.size()) return Number::NotANumber;
    // Leading zeros are allowed, so the digits are summed, held just above
    // the widest bound instead of overflowing.
    const int64_t beyond = std::max(highest, -lowest) + 1;
    int64_t magnitude = 0;
    // With the Integer bounds, beyond is 2147483649, so "99999999999" stops growing there and is
    // judged OutOfRange. "-2147483648" reaches 2147483648, below beyond, and becomes exactly the
    // lowest bound.
    for (; at < field.size(); ++at) magnitude = std::min(beyond, magnitude * 10 + (field[at] - '0'));
    value = negative ? -magnitude : magnitude;
    return (value < lowest || value > highest) ? Number::OutOfRange : Number::Fine;
}

Number judgeIntegerField(std::string_view field, int64_t lowest, int64_t highest) {
    int64_t value = 0;
    return readIntegerField(field, lowest, highest, value);
}

// The accepted form is an optional sign, digits with an optional '.' and further digits, and at
// least one digit in all (".5" and "5." pass, "." does not), then an optional exponent that needs
// at least one digit.
Number readRealField(std::string_view field, float& value) {
    size_t at = 0;
    if (field[0] == '+' || field[0] == '-') ++at;
    const size_t wholeEnd = skipDigits(field, at);
    size_t end = wholeEnd;
    bool anyDigit = wholeEnd > at;
    if (end < field.size() && field[end] == '.') {
        const size_t fractionEnd = skipDigits(field, end + 1);
        anyDigit = anyDigit || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!anyDigit) return Number::NotANumber;
    if (end < field.size() && (field[end] == 'e' || field[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < field.size() && (field[exponent] == '+' || field[exponent] == '-')) ++exponent;
        const size_t exponentEnd = skipDigits(field, exponent);
        if (exponentEnd == exponent) return Number::NotANumber;
        end = exponentEnd;
    }
    if (end != field.size()) return Number::NotANumber;
    // Whole numbers below 2^24 are floats exactly, as the C library would
    // round them; the sign stays, so "-0" is negative zero.
    constexpr size_t kExactDigits = 7;
    // Only a plain integer of at most 7 digits takes this path. 9999999 is below 2^24 (16777216),
    // so the int-to-float cast is exact and cannot differ from the library's rounding.
    if (wholeEnd == field.size() && wholeEnd - at <= kExactDigits) {
        int32_t magnitude = 0;
        for (size_t i = at; i < wholeEnd; ++i) magnitude = magnitude * 10 + (field[i] - '0');
        const float whole = static_cast<float>(magnitude);
        value = field[0] == '-' ? -whole : whole;
        return Number::Fine;
    }
    // strtof needs a terminated string, which a string_view does not promise. Overflow gives
    // infinity and is refused; an underflow gives zero or a tiny value and is still Fine.
    const std::string text(field);
    value = std::strtof(text.c_str(), nullptr);
    return std::isinf(value) ? Number::OutOfRange : Number::Fine;
}

Number judgeRealField(std::string_view field) {
    float value = 0.0f;
    return readRealField(field, value);
}

namespace {

// Integer and ColorWord differ only in their bounds; the final return is reached only for a kind
// outside the three enumerators.
Number readField(std::string_view field, FieldKind kind, float& real, int64_t& integer) {
    switch (kind) {
        case FieldKind::Real: return readRealField(field, real);
        case FieldKind::Integer: return readIntegerField(field, INT32_MIN, INT32_MAX, integer);
        case FieldKind::ColorWord: return readIntegerField(field, 0, UINT32_MAX, integer);
    }
    return Number::NotANumber;
}

// Builds the count phrase of the messages, for example "3 numbers" or "1 integer".
std::string amount(int32_t count, FieldKind kind) {
    const char* noun = kind == FieldKind::Real ? "number" : "integer";
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

std::vector<std::string_view> fieldsAfterKeyword(std::string_view line, size_t keywordLength) {
    std::vector<std::string_view> fields;
    size_t at = keywordLength;
    while (at < line.size()) {
        if (isScanSpace(line[at])) {
            ++at;
            continue;
        }
        const size_t start = at;
        while (at < line.size() && !isScanSpace(line[at])) ++at;
        fields.push_back(line.substr(start, at - start));
    }
    return fields;
}

// count must be at most 4, because values holds four of each kind. One extra slot lets the loop
// find a single surplus field and then stop, so a long line costs no more work. Each field that is
// present is judged before the count is compared, so for "v 1 x" with count 3 the message is "v
// needs 3 numbers", and "number out of range" outranks a missing field.
std::optional<std::string> readNumberFields(std::string_view line, std::string_view keyword, int32_t count,
                                            FieldKind kind, NumberFields& values) {
    constexpr size_t kMostFields = 4;
    const size_t wanted = static_cast<size_t>(count);
    std::string_view fields[kMostFields + 1];
    size_t found = 0;
    // Only whether there is one field too many matters, not how many.
    for (size_t at = keyword.size(); at < line.size() && found <= wanted && found <= kMostFields;) {
        if (isScanSpace(line[at])) {
            ++at;
            continue;
        }
        const size_t start = at;
        while (at < line.size() && !isScanSpace(line[at])) ++at;
        fields[found++] = line.substr(start, at - start);
    }
    for (size_t i = 0; i < found && i < wanted; ++i) {
        switch (readField(fields[i], kind, values.real[i], values.integer[i])) {
            case Number::Fine: break;
            case Number::NotANumber: return std::string(keyword) + " needs " + amount(count, kind);
            case Number::OutOfRange: return std::string("number out of range");
        }
    }
    if (found < wanted) return std::string(keyword) + " needs " + amount(count, kind);
    if (found > wanted) return std::string(keyword) + " takes only " + amount(count, kind);
    return std::nullopt;
}

// The parsed values are thrown away; only the verdict is returned.
std::optional<std::string> checkNumberFields(std::string_view line, std::string_view keyword, int32_t count,
                                             FieldKind kind) {
    NumberFields values;
    return readNumberFields(line, keyword, count, kind, values);
}

}  // namespace glyph
