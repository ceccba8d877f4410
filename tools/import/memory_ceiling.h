// A ceiling on the importer's address space, so that a file that slips past
// every size check still ends in a refusal (an allocation fails) rather than
// in the machine's memory running out.
#pragma once

#include <cstdint>

namespace import {

constexpr uint64_t kAddressSpaceCeiling = uint64_t{4} << 30;

// Lowers the process's address-space limit to the ceiling. Left out under
// AddressSanitizer, whose shadow memory reserves far more address space.
void limitAddressSpace();

}  // namespace import
