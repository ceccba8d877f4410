// The piece, bar by bar. It follows the flight from the music's start:
//
//   bars   0-3    the first flash fades; a low drone and the pad
//   bars   4-15   the low flight over the ground: bass and a pulse, then
//                 the arpeggio and the beat
//   bars  16-17   a rise into the second flash (frames 1452-1649)
//   bars  18-31   its full white on the downbeat of bar 18, then the
//                 groove with the melody
//   bars  32-55   the climb and the high sweep: half time, open pads, a
//                 slow melody
//   bars  56-64   the dive back down: darker, building again
//   bars  65-92   the low, fast run: everything, driving
//   bars  93-106  the pull-back: the beat drops away, the pads open up
//   bar  107      the last flash (frame 6820) and the title (6900): a hit,
//                 the bells, a held chord fading out to the end
//
// A minor throughout; a chord a bar.
#include "synth/score.h"

#include <array>

#include "synth/tempo.h"

namespace glyph::synth {

namespace {

constexpr int32_t velocity(int32_t percent) { return percent * kUnity / 100; }
constexpr int32_t steps(int32_t count) { return count * kStepSamples; }

struct Chord {
    int32_t root;                 // the bass note
    std::array<int32_t, 4> pad;   // the pad's four notes
};

constexpr Chord kAm{45, {60, 64, 69, 71}};
constexpr Chord kF{41, {60, 64, 65, 69}};
constexpr Chord kC{48, {60, 64, 67, 74}};
constexpr Chord kG{43, {59, 62, 67, 74}};
constexpr Chord kEm{40, {59, 64, 67, 71}};
constexpr Chord kE{40, {59, 64, 68, 71}};

using Progression = std::array<Chord, 4>;
constexpr Progression kHome{kAm, kF, kC, kG};
constexpr Progression kSky{kF, kC, kG, kAm};
constexpr Progression kRun{kAm, kG, kF, kE};
constexpr Progression kAway{kF, kG, kEm, kAm};
constexpr Progression kTurn{kF, kE, kF, kE};
constexpr Progression kEnd{kAm, kAm, kAm, kAm};

enum class Drums : uint8_t { None, Pulse, HalfTime, Groove, Drive, Build };
enum class BassLine : uint8_t { None, Drone, Eighths, Sixteenths };
enum class Arpeggio : uint8_t { None, Slow, Fast };
enum class Melody : uint8_t { None, Home, Sky, Run, Away };

struct Section {
    int32_t firstBar;
    const Progression* chords;  // null: the pad is left to fade
    Drums drums;
    BassLine bass;
    Arpeggio arpeggio;
    Melody melody;
    int32_t padHertz;
    bool hit;          // a flash's hit on its first beat
    int32_t riseBars;  // a rise over its first bars into the next section's hit
};

constexpr Section kSections[] = {
    {0, &kHome, Drums::None, BassLine::Drone, Arpeggio::None, Melody::None, 700, false, 0},
    {4, &kHome, Drums::Pulse, BassLine::Eighths, Arpeggio::None, Melody::None, 1100, false, 0},
    {8, &kHome, Drums::Pulse, BassLine::Eighths, Arpeggio::Slow, Melody::None, 1500, false, 0},
    {12, &kHome, Drums::Groove, BassLine::Eighths, Arpeggio::Slow, Melody::None, 1900, false, 0},
    {16, &kHome, Drums::Build, BassLine::Eighths, Arpeggio::Fast, Melody::None, 2300, false, 2},
    {18, &kHome, Drums::Groove, BassLine::Sixteenths, Arpeggio::Fast, Melody::None, 2600, true, 0},
    {22, &kHome, Drums::Groove, BassLine::Sixteenths, Arpeggio::Fast, Melody::Home, 2600, false, 0},
    {32, &kSky, Drums::HalfTime, BassLine::Eighths, Arpeggio::Slow, Melody::Sky, 3200, false, 0},
    {44, &kSky, Drums::HalfTime, BassLine::Eighths, Arpeggio::Fast, Melody::Sky, 3800, false, 0},
    {56, &kRun, Drums::Pulse, BassLine::Drone, Arpeggio::Fast, Melody::None, 1300, false, 0},
    {63, &kRun, Drums::Build, BassLine::Eighths, Arpeggio::Fast, Melody::None, 1800, false, 2},
    {65, &kRun, Drums::Drive, BassLine::Sixteenths, Arpeggio::Fast, Melody::Run, 2800, true, 0},
    {81, &kHome, Drums::Drive, BassLine::Sixteenths, Arpeggio::Fast, Melody::Home, 3000, false, 0},
    {93, &kAway, Drums::None, BassLine::Drone, Arpeggio::Slow, Melody::Away, 3400, false, 0},
    {101, &kAway, Drums::Pulse, BassLine::Eighths, Arpeggio::Fast, Melody::Away, 3800, false, 0},
    {105, &kTurn, Drums::Build, BassLine::Eighths, Arpeggio::Fast, Melody::None, 4000, false, 2},
    {107, &kEnd, Drums::None, BassLine::Drone, Arpeggio::None, Melody::None, 3000, true, 0},
    {110, nullptr, Drums::None, BassLine::None, Arpeggio::None, Melody::None, 1500, false, 0},
};

const Section& sectionOfBar(int32_t bar) {
    const Section* found = &kSections[0];
    for (const Section& s : kSections) {
        if (s.firstBar <= bar) found = &s;
    }
    return *found;
}

// A melody note: its first step within a four-bar phrase, its length in
// steps, and the note.
struct Note {
    int32_t step, length, note;
};

constexpr Note kHomeA[] = {{0, 8, 76},  {8, 4, 74},  {12, 4, 72}, {16, 8, 69}, {24, 4, 72}, {28, 4, 77},
                           {32, 8, 76}, {40, 4, 79}, {44, 4, 76}, {48, 12, 74}, {60, 4, 71}};
constexpr Note kHomeB[] = {{0, 4, 76},  {4, 4, 81},  {8, 4, 79},  {12, 4, 76}, {16, 8, 77}, {24, 4, 76},
                           {28, 4, 72}, {32, 8, 79}, {40, 4, 76}, {44, 4, 72}, {48, 16, 74}};
constexpr Note kSkyNotes[] = {{0, 16, 81}, {16, 8, 79}, {24, 8, 76}, {32, 16, 74}, {48, 12, 76}, {60, 4, 72}};
constexpr Note kRunNotes[] = {{0, 4, 81},  {4, 4, 76},  {8, 4, 81},  {12, 4, 83}, {16, 8, 84}, {24, 4, 83},
                              {28, 4, 79}, {32, 8, 81}, {40, 4, 77}, {44, 4, 72}, {48, 8, 71}, {56, 8, 68}};
constexpr Note kAwayNotes[] = {{0, 16, 84}, {16, 16, 86}, {32, 8, 83}, {40, 8, 79}, {48, 16, 81}};

template <size_t N>
void playMelodyStep(const Note (&notes)[N], int32_t phraseStep, Band& band, int32_t loudness) {
    for (const Note& n : notes) {
        // A short gap before each next note, so every note speaks.
        if (n.step == phraseStep) band.lead.play(n.note, velocity(loudness), steps(n.length) - 1200);
    }
}

void playMelody(const Section& section, int32_t bar, int32_t stepInBar, Band& band) {
    const int32_t barInSection = bar - section.firstBar;
    const int32_t phraseStep = (barInSection % 4) * kStepsPerBar + stepInBar;
    switch (section.melody) {
        case Melody::None:
            break;
        case Melody::Home:
            if ((barInSection / 4) % 2 == 0) playMelodyStep(kHomeA, phraseStep, band, 80);
            else playMelodyStep(kHomeB, phraseStep, band, 80);
            break;
        case Melody::Sky:
            playMelodyStep(kSkyNotes, phraseStep, band, 75);
            break;
        case Melody::Run:
            playMelodyStep(kRunNotes, phraseStep, band, 85);
            break;
        case Melody::Away:
            playMelodyStep(kAwayNotes, phraseStep, band, 70);
            break;
    }
}

void playDrums(const Section& section, int32_t bar, int32_t s, Band& band) {
    const bool quarter = s % 4 == 0;
    const bool offEighth = s % 4 == 2;
    switch (section.drums) {
        case Drums::None:
            break;
        case Drums::Pulse:
            if (s == 0 || s == 8) band.kick.play(velocity(80));
            if (s == 4 || s == 12) band.hat.play(velocity(45), false);
            break;
        case Drums::HalfTime:
            if (s == 0 || s == 10) band.kick.play(velocity(90));
            if (s == 8) band.snare.play(velocity(85));
            if (s % 2 == 0) band.hat.play(velocity(offEighth ? 75 : 50), false);
            break;
        case Drums::Groove:
            if (quarter) band.kick.play(velocity(90));
            if (s == 4 || s == 12) band.snare.play(velocity(85));
            band.hat.play(velocity(offEighth ? 80 : 40), false);
            break;
        case Drums::Drive:
            if (quarter || (s == 14 && (bar - section.firstBar) % 4 == 3)) band.kick.play(velocity(s == 14 ? 70 : 95));
            if (s == 4 || s == 12) band.snare.play(velocity(90));
            if (s == 7 || s == 15) band.snare.play(velocity(25));
            if (offEighth) band.hat.play(velocity(60), true);
            else band.hat.play(velocity(s % 2 == 0 ? 55 : 35), false);
            break;
        case Drums::Build: {
            // Quarter kicks; the snare doubles up towards the hit: quarters,
            // then eighths, then every sixteenth, louder all the way.
            const int32_t position = (bar - section.firstBar) * kStepsPerBar + s;  // 0..31
            if (quarter) band.kick.play(velocity(85));
            const bool snare = position < 8 ? quarter : position < 16 ? s % 2 == 0 : true;
            if (snare) band.snare.play(velocity(30 + position * 2));
            if (s % 2 == 1) band.hat.play(velocity(40), false);
            break;
        }
    }
}

void playBass(const Section& section, const Chord& chord, int32_t s, Band& band) {
    switch (section.bass) {
        case BassLine::None:
            break;
        case BassLine::Drone:
            if (s == 0) band.bass.play(chord.root - 12, velocity(90), steps(16) - 800);
            break;
        case BassLine::Eighths:
            if (s % 2 == 0) band.bass.play(chord.root + (s % 4 == 2 ? 12 : 0), velocity(s % 4 == 0 ? 90 : 70), steps(2) - 2400);
            break;
        case BassLine::Sixteenths: {
            // Root, octave and fifth in a rolling figure.
            constexpr int32_t kFigure[16] = {0, 0, 12, 0, 0, 0, 12, 0, 7, 0, 12, 0, 0, 12, 0, 7};
            band.bass.play(chord.root + kFigure[s], velocity(s % 4 == 0 ? 95 : 65), steps(1) - 1200);
            break;
        }
    }
}

void playArpeggio(const Section& section, const Chord& chord, int32_t step, Band& band) {
    const int32_t s = step % kStepsPerBar;
    switch (section.arpeggio) {
        case Arpeggio::None:
            break;
        case Arpeggio::Slow:
            if (s % 2 == 0) band.pluck.play(chord.pad[static_cast<size_t>((s / 2) % 4)] + 12, velocity(65), steps(1));
            break;
        case Arpeggio::Fast: {
            // Up and down over the four notes: six steps against the bar's
            // sixteen, so the figure turns against the beat.
            constexpr int32_t kOrder[6] = {0, 1, 2, 3, 2, 1};
            const int32_t note = chord.pad[static_cast<size_t>(kOrder[step % 6])] + 12;
            band.pluck.play(note, velocity(s % 4 == 0 ? 70 : 50), steps(1));
            break;
        }
    }
}

}  // namespace

void playStep(int32_t step, Band& band) {
    const int32_t bar = step / kStepsPerBar;
    const int32_t s = step % kStepsPerBar;
    if (bar >= kBars) return;
    const Section& section = sectionOfBar(bar);
    const int32_t barInSection = bar - section.firstBar;

    if (s == 0) {
        band.pad.setBrightness(section.padHertz);
        if (section.chords == nullptr) {
            band.pad.releaseAll();
        } else if (section.chords != &kEnd || barInSection == 0) {
            // The last chord is struck once and held for two bars.
            const int32_t hold = section.chords == &kEnd ? steps(32) : steps(16) + steps(2);
            band.pad.playChord((*section.chords)[static_cast<size_t>(barInSection % 4)].pad, velocity(85), hold);
        }
        if (section.hit && barInSection == 0) band.impact.play(velocity(100));
        if (section.riseBars > 0 && barInSection == 0) band.riser.play(velocity(90), steps(section.riseBars * kStepsPerBar));
        if (section.chords == &kEnd && barInSection == 0) {
            for (const int32_t note : {57, 69, 76, 81, 83}) band.bells.play(note, velocity(80), (note - 72) * 1500);
        }
    }
    if (section.chords == nullptr) return;
    const Chord& chord = (*section.chords)[static_cast<size_t>(barInSection % 4)];
    playDrums(section, bar, s, band);
    if (section.hit && barInSection == 0 && s == 0 && section.drums == Drums::None) band.kick.play(velocity(100));
    if (section.chords != &kEnd || barInSection < 2) playBass(section, chord, s, band);
    playArpeggio(section, chord, step, band);
    playMelody(section, bar, s, band);
}

namespace {

enum class CueKind : uint8_t { Swell, Flash, Bell };

struct Cue {
    int32_t sample;
    CueKind kind;
    int32_t note;
};

// The opening swell runs from the music's start into the first full white
// (frame 460); the title's bells ring from frame 6900, a sixteenth apart.
constexpr Cue kCues[] = {
    {0, CueKind::Swell, 0},
    {sampleOfFrame(460), CueKind::Flash, 0},
    {sampleOfFrame(6900), CueKind::Bell, 81},
    {sampleOfFrame(6900) + kStepSamples, CueKind::Bell, 88},
    {sampleOfFrame(6900) + 2 * kStepSamples, CueKind::Bell, 93},
    {sampleOfFrame(6900) + 4 * kStepSamples, CueKind::Bell, 91},
    {sampleOfFrame(6900) + 6 * kStepSamples, CueKind::Bell, 88},
    {sampleOfFrame(6900) + 10 * kStepSamples, CueKind::Bell, 84},
};
constexpr int32_t kCueCount = static_cast<int32_t>(sizeof(kCues) / sizeof(kCues[0]));

}  // namespace

int32_t cueSample(int32_t index) { return index >= 0 && index < kCueCount ? kCues[index].sample : -1; }

void playCue(int32_t index, Band& band) {
    if (index < 0 || index >= kCueCount) return;
    const Cue& cue = kCues[index];
    switch (cue.kind) {
        case CueKind::Swell:
            band.riser.play(velocity(80), sampleOfFrame(460));
            band.pad.setBrightness(600);
            band.pad.playChord(kAm.pad, velocity(60), kGridStart + steps(8));
            break;
        case CueKind::Flash:
            band.impact.play(velocity(100));
            band.kick.play(velocity(100));
            for (const int32_t note : {69, 76, 81, 84}) band.bells.play(note, velocity(70), (note - 76) * 2000);
            break;
        case CueKind::Bell:
            band.bells.play(cue.note, velocity(60), (cue.note - 88) * 3000);
            break;
    }
}

}  // namespace glyph::synth
