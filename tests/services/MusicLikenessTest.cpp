// The likeness the level music checks rely on: a tune played again is
// found whether copied, an octave up on another voice or in another key,
// while another tune in the same key over the same held chord is not.
#include "tests/services/MusicLikeness.h"

#include "engine/platform/KRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const int kRate = 44100;
const int kMajor[] = {0, 2, 4, 5, 7, 9, 11};

// Degrees of the major scale, an octave and a half of them.
std::vector<int> randomTune(int notes) {
  std::vector<int> degrees;
  for (int i = 0; i < notes; ++i)
    degrees.push_back(KRandom::next() % 10);
  return degrees;
}

// Adds the tune in quarter-second notes of the major scale from `root`,
// each with a few overtones (`bright`: how strong), over the key's chord.
void play(std::vector<float> &out, const std::vector<int> &tune, int root, double bright) {
  const size_t noteLength = kRate / 4;
  const size_t start = out.size();
  out.resize(start + tune.size() * noteLength, 0.0f);
  auto midiHz = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
  for (size_t n = 0; n < tune.size(); ++n) {
    const int degree = tune[n];
    const double hz = midiHz(root + 12 * (degree / 7) + kMajor[degree % 7]);
    for (size_t i = 0; i < noteLength; ++i) {
      const double t = double(i) / kRate;
      const double envelope = std::exp(-3 * t);
      double v = 0;
      for (int h = 1; h <= 4; ++h)
        v += std::sin(2 * M_PI * hz * h * t) * (h == 1 ? 1.0 : bright / h);
      out[start + n * noteLength + i] += float(0.2 * envelope * v);
    }
  }
  // The key's chord held under it.
  for (int k : {0, 4, 7}) {
    const double hz = midiHz(root - 12 + k);
    for (size_t i = start; i < out.size(); ++i)
      out[i] += float(0.08 * std::sin(2 * M_PI * hz * double(i - start) / kRate));
  }
}

TEST(MusicLikenessTest, ATuneComingAgainIsFoundHoweverItIsPlayed) {
  KRandom::seed(7);
  const std::vector<int> tune = randomTune(100), other = randomTune(100), third = randomTune(100);
  struct Case {
    const char *what;
    int root;
    double bright;
    bool alike;
  };
  const Case cases[] = {{"copied", 60, 0.5, true},
                        {"an octave up on a brighter voice", 72, 1.5, true},
                        {"a fifth up", 67, 0.5, true},
                        {"another tune in the same key", 60, 0.5, false}};
  for (const Case &c : cases) {
    std::vector<float> samples;
    play(samples, tune, 60, 0.5);
    play(samples, third, 63, 0.5); // between them, something else
    play(samples, c.alike ? tune : other, c.root, c.bright);
    const musictest::Likeness l =
        musictest::mostAlikeStretches(musictest::noteFrames(samples, kRate), 20.0);
    if (c.alike) {
      EXPECT_GT(l.score, 0.8) << c.what;
      EXPECT_NEAR(l.second - l.first, 50.0, 0.5) << c.what;
      EXPECT_EQ(l.semitones, (c.root - 60 + 12) % 12) << c.what;
    } else {
      EXPECT_LT(l.score, 0.6) << c.what;
    }
  }
}

} // namespace
