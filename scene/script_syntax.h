// The form of a script line's fields, judged on the line's own bytes: how
// many there are and whether each is a number the format's scan reads whole
// and in range, and its value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

enum class FieldKind {
    Real,       // decimal notation, within the range of a 32-bit float
    Integer,    // optionally signed decimal, -2147483648 to 2147483647
    ColorWord,  // optionally signed decimal, 0 to 4294967295
};

// How one field reads as a number of a kind.
enum class FieldVerdict { Fine, NotANumber, OutOfRange };

// An optionally signed decimal integer from lowest to highest; leading zeros
// allowed, nothing else (no fraction, exponent or hexadecimal).
FieldVerdict judgeIntegerField(std::string_view field, int64_t lowest, int64_t highest);
// A decimal number, optionally with a fraction and an exponent, within the
// range of a 32-bit float (no "inf", "nan" or hexadecimal).
FieldVerdict judgeRealField(std::string_view field);

// The same judgements with the value of a Fine field: the integer, or the
// float the formatted scan's "%f" stores for it.
FieldVerdict readIntegerField(std::string_view field, int64_t lowest, int64_t highest, int64_t& value);
FieldVerdict readRealField(std::string_view field, float& value);

// The values of a line's number fields, in the order of the line.
struct NumberFields {
    float real[4] = {};
    int64_t integer[4] = {};
};

// checkNumberFields, also giving the values when the line is accepted
// (count at most 4). Splits the line without allocating.
std::optional<std::string> readNumberFields(std::string_view line, std::string_view keyword, int32_t count,
                                            FieldKind kind, NumberFields& values);

// The fields after the keyword: runs of bytes between white space (the
// bytes the formatted scan skips: blank, tab, CR, VT, FF).
std::vector<std::string_view> fieldsAfterKeyword(std::string_view line, size_t keywordLength);

// Nothing when the line holds exactly `count` fields of the kind after its
// keyword; otherwise the reason, such as "v needs 3 numbers".
std::optional<std::string> checkNumberFields(std::string_view line, std::string_view keyword, int32_t count,
                                             FieldKind kind);

}  // namespace glyph
