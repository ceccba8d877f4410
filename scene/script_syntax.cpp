// Field checks that leave no room for the scan to read past a field: every
// field must be a number in full ("12x", "1e", "nan" and hexadecimal are
// refused), so the values the loader scans are the ones written.
#include "scene/script_syntax.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace glyph {

namespace {

bool isScanSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t skipDigits(std::string_view text, size_t at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

using Number = FieldVerdict;

}  // namespace

Number judgeIntegerField(std::string_view field, int64_t lowest, int64_t highest) {
    size_t at = 0;
    const bool negative = field[0] == '-';
    if (field[0] == '+' || field[0] == '-') ++at;
    if (at == field.size() || skipDigits(field, at) != field.size()) return Number::NotANumber;
    // Leading zeros are allowed, so the digits are summed, held just above
    // the widest bound instead of overflowing.
    const int64_t beyond = std::max(highest, -lowest) + 1;
    int64_t magnitude = 0;
    for (; at < field.size(); ++at) magnitude = std::min(beyond, magnitude * 10 + (field[at] - '0'));
    const int64_t value = negative ? -magnitude : magnitude;
    return (value < lowest || value > highest) ? Number::OutOfRange : Number::Fine;
}

Number judgeRealField(std::string_view field) {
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
    const std::string text(field);
    return std::isinf(std::strtof(text.c_str(), nullptr)) ? Number::OutOfRange : Number::Fine;
}

namespace {

Number judge(std::string_view field, FieldKind kind) {
    switch (kind) {
        case FieldKind::Real: return judgeRealField(field);
        case FieldKind::Integer: return judgeIntegerField(field, INT32_MIN, INT32_MAX);
        case FieldKind::ColorWord: return judgeIntegerField(field, 0, UINT32_MAX);
    }
    return Number::NotANumber;
}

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

std::optional<std::string> checkNumberFields(std::string_view line, std::string_view keyword, int32_t count,
                                             FieldKind kind) {
    const std::vector<std::string_view> fields = fieldsAfterKeyword(line, keyword.size());
    const std::string needs = std::string(keyword) + " needs " + amount(count, kind);
    for (size_t i = 0; i < fields.size() && i < static_cast<size_t>(count); ++i) {
        switch (judge(fields[i], kind)) {
            case Number::Fine: break;
            case Number::NotANumber: return needs;
            case Number::OutOfRange: return std::string("number out of range");
        }
    }
    if (fields.size() < static_cast<size_t>(count)) return needs;
    if (fields.size() > static_cast<size_t>(count)) return std::string(keyword) + " takes only " + amount(count, kind);
    return std::nullopt;
}

}  // namespace glyph
