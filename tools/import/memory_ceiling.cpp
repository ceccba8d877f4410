/*
 * Lowers the soft RLIMIT_AS to kAddressSpaceCeiling, except in AddressSanitizer builds detected
 * through __has_feature or __SANITIZE_ADDRESS__.
 */
#include "memory_ceiling.h"

#include <sys/resource.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYPH_IMPORT_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GLYPH_IMPORT_UNDER_ASAN 1
#endif

namespace import {

void limitAddressSpace() {
#ifndef GLYPH_IMPORT_UNDER_ASAN
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0) return;
    // A limit already at or below the ceiling is left alone, and a failed getrlimit or setrlimit
    // leaves it unchanged.
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= kAddressSpaceCeiling) return;
    limit.rlim_cur = kAddressSpaceCeiling;
    setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace import
