#pragma once
// How alike the stretches of a piece of music sound, for the checks of the
// generated level music: the piece is cut into short frames, each reduced
// to the strength of the twelve notes of the octave (whatever the octave
// or the instrument), and two stretches are compared frame by frame at
// every transposition, so a stretch played again, on another voice, an
// octave up or in another key is found as readily as an exact copy. What
// lasts through a stretch (a held chord, a drone) is left out of the
// comparison: two tunes over the same key's chord are not one.
#include <array>
#include <vector>

namespace musictest {

// Frames a tenth of a second apart.
constexpr double kFrameSeconds = 0.1;

// One frame: the twelve notes' strengths, less their mean, to unit length
// (all zero for silence).
using NoteFrame = std::array<float, 12>;

// The frames of mono samples at the given rate.
std::vector<NoteFrame> noteFrames(const std::vector<float> &samples, int rate);

struct Likeness {
  double score = 0;  // mean likeness of the frames, 1 for the same notes
  double first = 0;  // where the one stretch starts, seconds
  double second = 0; // where the other starts
  int semitones = 0; // the other's transposition
};

// The two most alike stretches of `seconds` that do not overlap: the mean
// likeness of their frames, each less the mean of the 5 s round it.
Likeness mostAlikeStretches(const std::vector<NoteFrame> &frames, double seconds);

// Where the music changes most: the times (seconds) at which the notes of
// the `seconds` before differ most from those of the `seconds` after, at
// most `count` of them and at least `apart` seconds apart, in time order.
std::vector<double> biggestChanges(const std::vector<NoteFrame> &frames, double seconds,
                                   double apart, int count);

} // namespace musictest
