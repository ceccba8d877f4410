// The effects' inner loops.
#include "synth/effects.h"

#include "synth/fixed_point.h"

namespace glyph::synth {

namespace {
constexpr int32_t kEchoFeedback = 30000;  // about 0.46 per repeat
constexpr int32_t kEchoDarken = 30000;
// Comb and all-pass lengths of the classic room, in samples at 44.1 kHz;
// the right side's are a little longer, which spreads the room.
constexpr int32_t kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1557};
constexpr int32_t kAllPassLengths[] = {556, 441, 341};
constexpr int32_t kStereoSpread = 23;
constexpr int32_t kRoomFeedback = 55700;  // about 0.85: a tail of a couple of seconds
constexpr int32_t kRoomDamping = 18000;   // each pass loses some highs
}  // namespace

PingPongEcho::PingPongEcho(int32_t delaySamples)
    : left_(static_cast<size_t>(delaySamples), 0), right_(static_cast<size_t>(delaySamples), 0) {}

void PingPongEcho::process(int32_t input, int32_t& left, int32_t& right) {
    const int32_t fromLeft = left_[position_];
    const int32_t fromRight = right_[position_];
    left_[position_] = input + mulQ16(darkenRight_.process(fromRight, kEchoDarken), kEchoFeedback);
    right_[position_] = mulQ16(darkenLeft_.process(fromLeft, kEchoDarken), kEchoFeedback);
    if (++position_ == left_.size()) position_ = 0;
    left = fromLeft;
    right = fromRight;
}

int32_t Reverb::Comb::process(int32_t input) {
    const int32_t out = buffer[position];
    store = mulQ16(out, kUnity - kRoomDamping) + mulQ16(store, kRoomDamping);
    buffer[position] = input + mulQ16(store, kRoomFeedback);
    if (++position == buffer.size()) position = 0;
    return out;
}

int32_t Reverb::AllPass::process(int32_t input) {
    const int32_t delayed = buffer[position];
    buffer[position] = input + delayed / 2;
    if (++position == buffer.size()) position = 0;
    return delayed - input;
}

Reverb::Reverb() {
    for (const int32_t length : kCombLengths) {
        combsLeft_.push_back(Comb{std::vector<int32_t>(static_cast<size_t>(length), 0)});
        combsRight_.push_back(Comb{std::vector<int32_t>(static_cast<size_t>(length + kStereoSpread), 0)});
    }
    for (const int32_t length : kAllPassLengths) {
        allPassLeft_.push_back(AllPass{std::vector<int32_t>(static_cast<size_t>(length), 0)});
        allPassRight_.push_back(AllPass{std::vector<int32_t>(static_cast<size_t>(length + kStereoSpread), 0)});
    }
}

void Reverb::process(int32_t input, int32_t& left, int32_t& right) {
    // Six combs in parallel ring up to about six times their input each.
    const int32_t in = input / 16;
    int32_t l = 0;
    int32_t r = 0;
    for (Comb& c : combsLeft_) l += c.process(in);
    for (Comb& c : combsRight_) r += c.process(in);
    for (AllPass& a : allPassLeft_) l = a.process(l);
    for (AllPass& a : allPassRight_) r = a.process(r);
    left = l;
    right = r;
}

int32_t DcBlocker::process(int32_t input) {
    // y = x - x' + R y' with R = 1 - 1/2^13, a corner of 0.86 Hz; the state
    // keeps 14 bits below the sample, so rounding adds no offset of its own.
    output_ += (static_cast<int64_t>(input - lastInput_) << 14) - (output_ >> 13);
    lastInput_ = input;
    return static_cast<int32_t>((output_ + (int64_t{1} << 13)) >> 14);
}

}  // namespace glyph::synth
