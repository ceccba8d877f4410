// The built-in soundtrack made by this build (Windows under Wine, or
// WebAssembly under Node) against the fingerprint the host holds: the same
// samples on every platform. Prints both and exits 1 on a difference.
#include <cinttypes>
#include <cstdio>

#include "tests/cross/soundtrack_fingerprint.h"

int main() {
    const uint64_t made = glyph::testing::fingerprintOf(glyph::testing::firstSeconds());
    if (made != glyph::testing::kSoundtrackFingerprint) {
        std::printf("soundtrack_samples: the first ten seconds hash to %016" PRIx64 ", the host's to %016" PRIx64 "\n",
                    made, glyph::testing::kSoundtrackFingerprint);
        return 1;
    }
    std::printf("soundtrack_samples: the first ten seconds are the host's (%016" PRIx64 ")\n", made);
    return 0;
}
