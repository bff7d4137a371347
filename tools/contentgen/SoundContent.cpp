#include "tools/contentgen/SoundContent.h"

#include "tools/contentgen/AudioEncoding.h"
#include "tools/contentgen/Content.h"
#include "tools/contentgen/SoundSynth.h"

#include "engine/platform/KRandom.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace contentgen {

namespace {

const int kEffectRate = 22050;
const int kStreamRate = 44100;
// Small files that still sound clean enough for placeholders.
const float kLoopQuality = 0.2f;
const float kMusicQuality = 0.1f;

const Wave Sine = Wave::Sine, Tri = Wave::Triangle, Square = Wave::Square, Saw = Wave::Saw;

// One sound effect of "soundeffects.xml": its sample files are the name
// itself and, for a pool of several, name + "_2" and so on, each a little
// higher than the one before.
struct EffectRecipe {
  const char *name;
  double length; // seconds
  std::vector<Layer> layers;
  int samples = 1;
  double minTimeApart = 0.1;
};

struct LoopRecipe {
  const char *name;
  int channels;
  double volume;
  std::vector<Layer> layers; // over kLoopLength seconds
};

const double kLoopLength = 2.0;

// A note of a chord or tune, as a layer.
double noteHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// What the game names: the goo players' sounds, the game window's and the
// victory window's, the footsteps and projectile hits, then every sound of
// the entity catalogue, creatures first and props after them.
std::vector<EffectRecipe> effectRecipes() {
  return {
      // The goo players: the second player's goo sounds lower and rounder.
      {"goohurt1",
       0.35,
       {tone(Saw, 420, 260, 0.3, 0.12).vibrato(9, 0.04), noise(1500, 600, 0.2, 0.06).gain(0.3)}},
      {"goohurt2",
       0.35,
       {tone(Square, 300, 190, 0.3, 0.12).vibrato(7, 0.05), noise(900, 400, 0.2, 0.06).gain(0.3)}},
      {"goodie1",
       1.1,
       {tone(Saw, 520, 90, 1.0, 0.5).vibrato(6, 0.05), noise(2000, 200, 0.8, 0.3).gain(0.35)}},
      {"goodie2",
       1.1,
       {tone(Tri, 380, 70, 1.0, 0.5).tremolo(12), noise(1200, 150, 0.8, 0.3).gain(0.3)}},
      {"gooyumyum1",
       0.5,
       {tone(Sine, 300, 460, 0.16, 0.08).repeat(2, 0.22, 0.9),
        noise(500, 500, 0.12, 0.05).gain(0.2)}},
      {"gooyumyum2", 0.6, {tone(Square, 240, 360, 0.13, 0.06).repeat(3, 0.17, 0.85)}},
      {"goovictory1",
       1.2,
       {tone(Sine, noteHz(72), noteHz(72), 0.3, 0.2),
        tone(Sine, noteHz(76), noteHz(76), 0.3, 0.2).at(0.12),
        tone(Sine, noteHz(79), noteHz(79), 0.3, 0.2).at(0.24),
        tone(Sine, noteHz(84), noteHz(84), 0.8, 0.35).at(0.36)}},
      {"goovictory2",
       1.2,
       {tone(Square, noteHz(67), noteHz(67), 0.25, 0.15),
        tone(Square, noteHz(71), noteHz(71), 0.25, 0.15).at(0.1),
        tone(Square, noteHz(74), noteHz(74), 0.25, 0.15).at(0.2),
        tone(Square, noteHz(79), noteHz(79), 0.8, 0.3).at(0.3)}},
      {"click",
       0.05,
       {tone(Square, 2000, 1500, 0.04, 0.008), hiss(4000, 4000, 0.02, 0.005).gain(0.5)}},
      {"clock",
       0.5,
       {tone(Sine, 1800, 1800, 0.05, 0.012), tone(Sine, 1350, 1350, 0.05, 0.012).at(0.25)}},
      {"buzz",
       0.5,
       {tone(Saw, 110, 110, 0.48).tremolo(30), tone(Square, 220, 220, 0.48).gain(0.3)}},
      {"puff", 0.3, {noise(1400, 250, 0.28, 0.08).rise(0.02)}, 1, 0.05},
      {"bigstepa",
       0.4,
       {tone(Sine, 75, 38, 0.38, 0.12), noise(320, 120, 0.25, 0.05).gain(0.6)},
       2,
       0.05},
      {"ballistahit", 0.45, {noise(2200, 400, 0.2, 0.04), tone(Tri, 190, 85, 0.4, 0.12).gain(0.8)}},
      // Creatures.
      {"bambiraptor",
       0.45,
       {tone(Saw, 900, 1500, 0.4, 0.2).vibrato(25, 0.06), hiss(3000, 3000, 0.3, 0.1).gain(0.2)}},
      {"brain",
       0.5,
       {noise(650, 180, 0.45, 0.15).tremolo(15), tone(Sine, 150, 80, 0.4, 0.15).gain(0.6)}},
      {"cat",
       0.7,
       {tone(Tri, 440, 720, 0.3).vibrato(6, 0.03),
        tone(Tri, 720, 380, 0.35, 0.2).at(0.3).vibrato(6, 0.03)}},
      {"cow",
       1.0,
       {tone(Saw, 145, 108, 0.95, 0.6).rise(0.15).vibrato(4, 0.03),
        tone(Sine, 290, 216, 0.9, 0.5).gain(0.4)}},
      {"crunch",
       0.35,
       {noise(4500, 2500, 0.05, 0.015).repeat(6, 0.045, 0.85),
        noise(700, 700, 0.3, 0.08).gain(0.4)},
       2},
      {"death",
       0.8,
       {tone(Saw, 720, 300, 0.75, 0.35).vibrato(8, 0.05), noise(2500, 800, 0.6, 0.2).gain(0.2)}},
      {"dinobigcarna",
       1.2,
       {tone(Saw, 95, 58, 1.15, 0.6).tremolo(18), noise(520, 300, 1.1, 0.5).gain(0.7)}},
      {"dinobigherba",
       1.1,
       {tone(Tri, 125, 88, 1.05, 0.6).vibrato(3, 0.04), tone(Square, 62, 44, 1.0, 0.5).gain(0.5)}},
      {"dinosmallcarna",
       0.65,
       {tone(Square, 185, 135, 0.6, 0.3).tremolo(25), noise(900, 500, 0.5, 0.2).gain(0.4)}},
      {"dinosmallherba", 0.55, {tone(Tri, 360, 250, 0.2, 0.1).repeat(2, 0.25, 0.8)}},
      {"dog",
       0.45,
       {tone(Saw, 470, 300, 0.12, 0.05).repeat(2, 0.22, 0.9),
        noise(1800, 900, 0.1, 0.03).repeat(2, 0.22)}},
      {"electric",
       0.5,
       {tone(Square, 60, 60, 0.45, 0.25),
        hiss(5000, 5000, 0.04, 0.012).repeat(7, 0.06, 0.95).gain(0.8)}},
      {"frog", 0.6, {tone(Square, 160, 140, 0.2, 0.1).tremolo(40).repeat(2, 0.28, 0.85)}},
      {"glass",
       0.6,
       {tone(Sine, 2400, 2400, 0.5, 0.12), tone(Sine, 3730, 3730, 0.4, 0.08).gain(0.7),
        tone(Sine, 5150, 5150, 0.3, 0.05).gain(0.5),
        hiss(6000, 6000, 0.04, 0.015).repeat(4, 0.035, 0.8)}},
      {"hippo",
       0.75,
       {tone(Saw, 72, 54, 0.7, 0.35).tremolo(10), noise(320, 200, 0.6, 0.3).gain(0.6)}},
      {"horse",
       1.0,
       {tone(Saw, 620, 940, 0.3).vibrato(12, 0.08),
        tone(Saw, 940, 480, 0.6, 0.3).at(0.3).vibrato(12, 0.08)}},
      {"ladydeath",
       0.85,
       {tone(Tri, 1150, 700, 0.8, 0.4).vibrato(7, 0.04),
        tone(Sine, 2300, 1400, 0.6, 0.3).gain(0.3)}},
      {"lion",
       1.3,
       {tone(Saw, 155, 88, 1.25, 0.6).rise(0.1).tremolo(12), noise(850, 350, 1.2, 0.5).gain(0.7)}},
      {"metalcrunch",
       0.55,
       {tone(Square, 340, 320, 0.12, 0.05).repeat(4, 0.1, 0.8),
        tone(Square, 517, 500, 0.1, 0.04).repeat(4, 0.1, 0.8),
        noise(6000, 3000, 0.06, 0.02).repeat(4, 0.1, 0.8)}},
      {"microscope",
       0.35,
       {tone(Sine, 1800, 1800, 0.3, 0.06), tone(Sine, 2650, 2650, 0.25, 0.04).at(0.05),
        hiss(5000, 5000, 0.015, 0.004)}},
      {"mouse", 0.3, {tone(Sine, 2400, 3100, 0.1, 0.05).repeat(2, 0.14, 0.9)}, 2},
      {"plasticlarge",
       0.35,
       {tone(Tri, 260, 215, 0.15, 0.05).repeat(2, 0.09),
        noise(1600, 1000, 0.12, 0.03).repeat(2, 0.09)}},
      {"rip", 0.5, {hiss(3000, 8000, 0.48, 0).tremolo(60)}},
      {"sizzle",
       0.9,
       {hiss(9000, 7000, 0.88, 0.5).tremolo(7),
        noise(2000, 2000, 0.04, 0.01).repeat(9, 0.09, 0.9).gain(0.4)}},
      {"smallsquish",
       0.25,
       {noise(900, 250, 0.22, 0.06), tone(Sine, 230, 120, 0.18, 0.06).gain(0.5)},
       2},
      {"snake", 1.0, {hiss(6000, 5000, 0.98, 0).rise(0.15)}},
      {"stonea",
       0.25,
       {noise(2600, 800, 0.1, 0.03).repeat(2, 0.07, 0.7),
        tone(Tri, 420, 380, 0.08, 0.03).repeat(2, 0.07, 0.7)},
       2},
      {"tinysquish",
       0.12,
       {noise(1500, 500, 0.1, 0.03), tone(Sine, 520, 300, 0.08, 0.03).gain(0.5)}},
      {"woodlarge",
       0.4,
       {tone(Tri, 180, 170, 0.12, 0.05).repeat(3, 0.09, 0.75),
        noise(1200, 900, 0.08, 0.025).repeat(3, 0.09, 0.75)}},
      {"explosion", 1.6, {noise(3200, 140, 1.5, 0.45), tone(Sine, 58, 32, 1.4, 0.5).gain(0.9)}},
      {"boltshoot",
       0.35,
       {noise(500, 3200, 0.32, 0.15).rise(0.03), tone(Tri, 300, 620, 0.25, 0.1).gain(0.5)}},
      {"laser",
       0.32,
       {tone(Square, 1900, 280, 0.3, 0.12), tone(Sine, 3800, 560, 0.3, 0.1).gain(0.3)}},
      // Props.
      {"bone",
       0.2,
       {tone(Tri, 900, 860, 0.05, 0.02).repeat(2, 0.06, 0.7),
        hiss(5000, 5000, 0.03, 0.01).repeat(2, 0.06, 0.7)}},
      {"bread", 0.3, {noise(1800, 1200, 0.05, 0.02).repeat(4, 0.06, 0.8)}},
      {"caliper",
       0.3,
       {tone(Square, 3000, 3000, 0.02, 0.006).repeat(2, 0.11),
        tone(Sine, 4200, 4200, 0.1, 0.03).repeat(2, 0.11)}},
      {"chalk", 0.45, {hiss(4000, 6500, 0.42, 0).tremolo(25)}},
      {"clay", 0.3, {noise(600, 200, 0.28, 0.08), tone(Sine, 120, 90, 0.2, 0.06).gain(0.7)}},
      {"drip",
       0.3,
       {tone(Sine, 800, 1700, 0.07, 0.03), tone(Sine, 1100, 1900, 0.05, 0.02).at(0.12).gain(0.5)}},
      {"goblet",
       1.2,
       {tone(Sine, 880, 880, 1.15, 0.45), tone(Sine, 1390, 1390, 1.0, 0.3).gain(0.6),
        tone(Sine, 2130, 2130, 0.8, 0.2).gain(0.4)}},
      {"hotplate",
       0.7,
       {tone(Saw, 100, 100, 0.65).gain(0.5), hiss(7000, 7000, 0.65, 0.4).tremolo(9)}},
      {"oyster",
       0.45,
       {noise(400, 1600, 0.4, 0).rise(0.05), tone(Sine, 300, 520, 0.35, 0.15).gain(0.5)}},
      {"paper", 0.4, {hiss(3500, 3500, 0.38, 0.2).tremolo(18)}},
      {"plastic",
       0.2,
       {tone(Tri, 720, 690, 0.05, 0.02).repeat(2, 0.05, 0.7),
        noise(3000, 2000, 0.04, 0.01).repeat(2, 0.05, 0.7)}},
      {"salt", 0.4, {hiss(6000, 6000, 0.012, 0.004).repeat(12, 0.027, 0.93)}},
      {"stonesmalla",
       0.15,
       {noise(4200, 1500, 0.08, 0.02), tone(Tri, 900, 820, 0.06, 0.02).gain(0.6)},
       2},
      {"sword",
       0.85,
       {tone(Sine, 2200, 2350, 0.8, 0.3), tone(Sine, 3300, 3500, 0.7, 0.25).gain(0.6),
        hiss(6000, 9000, 0.25, 0.08).gain(0.6)}},
      {"tree",
       1.1,
       {tone(Saw, 92, 58, 0.6, 0.3).vibrato(5, 0.05), noise(900, 300, 0.9, 0.35).at(0.2)}},
      {"woodsmall",
       0.25,
       {tone(Tri, 420, 400, 0.07, 0.03).repeat(2, 0.07, 0.7),
        noise(2600, 1800, 0.05, 0.015).repeat(2, 0.07, 0.7)}},
  };
}

std::vector<LoopRecipe> loopRecipes() {
  const double n = kLoopLength;
  return {
      {"hovercar",
       4,
       0.8,
       {tone(Saw, 95, 95, n).gain(0.5), tone(Sine, 190, 190, n).tremolo(4).gain(0.4),
        noise(800, 800, n).gain(0.2)}},
      {"tanktreads",
       4,
       0.9,
       {tone(Square, 45, 45, n).gain(0.4), noise(400, 400, n).gain(0.3),
        noise(2500, 2500, 0.06, 0.02).repeat(16, 0.125, 1.0)}},
      {"ufo",
       4,
       0.7,
       {tone(Sine, 620, 620, n).vibrato(6, 0.12),
        tone(Tri, 1240, 1240, n).vibrato(6, 0.12).gain(0.3)}},
      {"vacuum",
       2,
       0.8,
       {noise(3000, 3000, n).gain(0.6), tone(Saw, 220, 220, n).gain(0.25),
        hiss(6000, 6000, n).gain(0.3)}},
  };
}

// --- music ----------------------------------------------------------------------

// A short tune: a chord per bar over a bass line, a pad, a tune picked from
// the scale with the track's own seed, and drums.
struct MusicStyle {
  const char *file;
  double bpm;
  int beatsPerBar;
  int root;                // MIDI note of the key
  std::vector<int> scale;  // semitones above the root
  std::vector<int> chords; // scale degree of each bar's chord, repeating
  Wave lead, bass, pad;
  double tuneDensity; // how many of the eighth notes carry a tune note
  bool drums;
  uint32_t seed;
  bool loop;
};

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kMixolydian = {0, 2, 4, 5, 7, 9, 10};

// The scale's note at a degree, which may run past the octave either way.
int scaleNote(const MusicStyle &style, int degree) {
  const int size = int(style.scale.size());
  const int octave = degree >= 0 ? degree / size : -((-degree + size - 1) / size);
  return style.root + 12 * octave + style.scale[size_t(degree - octave * size)];
}

std::vector<Layer> compose(const MusicStyle &style, double &length) {
  const double beat = 60.0 / style.bpm;
  const double bar = beat * style.beatsPerBar;
  // About sixteen seconds, in whole runs of the chord sequence.
  const int runs = std::max(1, int(std::lround(16.0 / (bar * double(style.chords.size())))));
  const int bars = runs * int(style.chords.size());
  length = bars * bar + (style.loop ? 0.0 : 1.5);
  KRandom::seed(style.seed);
  std::vector<Layer> notes;
  int tuneDegree = 7;
  for (int b = 0; b < bars; ++b) {
    const double t0 = b * bar;
    const int degree = style.chords[size_t(b) % style.chords.size()];
    for (int k = 0; k < 3; ++k) {
      const double hz = noteHz(scaleNote(style, degree + 2 * k));
      notes.push_back(tone(style.pad, hz, hz, bar, 0).at(t0).rise(bar * 0.2).gain(0.1));
    }
    for (int q = 0; q < style.beatsPerBar; ++q) {
      const int note =
          scaleNote(style, degree - 7 + (q % 2 == 1 && style.beatsPerBar == 4 ? 4 : 0));
      const double hz = noteHz(note);
      notes.push_back(
          tone(style.bass, hz, hz, beat * 0.9, beat * 0.5).at(t0 + q * beat).gain(0.35));
      if (style.drums) {
        const bool strong = q == 0 || (style.beatsPerBar == 4 && q == 2);
        if (strong)
          notes.push_back(tone(Sine, 150, 45, 0.25, 0.08).at(t0 + q * beat).gain(0.6));
        else
          notes.push_back(noise(5000, 2500, 0.16, 0.05).at(t0 + q * beat).gain(0.3));
        notes.push_back(hiss(7000, 7000, 0.05, 0.015).at(t0 + (q + 0.5) * beat).gain(0.18));
      }
    }
    for (int e = 0; e < style.beatsPerBar * 2; ++e) {
      if (KRandom::next() % 100 >= int(style.tuneDensity * 100))
        continue;
      // A small random walk, pulled back towards the chord on the beat.
      tuneDegree += KRandom::next() % 5 - 2;
      if (e % 2 == 0)
        tuneDegree = degree + 7 + 2 * (KRandom::next() % 3);
      tuneDegree = std::max(5, std::min(14, tuneDegree));
      const double hz = noteHz(scaleNote(style, tuneDegree));
      notes.push_back(tone(style.lead, hz, hz, beat * 0.8, beat * 0.4)
                          .at(t0 + e * beat / 2)
                          .gain(0.22)
                          .vibrato(5, 0.004));
    }
  }
  if (!style.loop) {
    // The last chord rings on.
    const int degree = style.chords[0];
    for (int k = 0; k < 3; ++k) {
      const double hz = noteHz(scaleNote(style, degree + 2 * k));
      notes.push_back(tone(style.pad, hz, hz, 1.5, 0.5).at(bars * bar).gain(0.14));
    }
  }
  return notes;
}

std::vector<MusicStyle> musicStyles() {
  return {
      // The menu loop: slow and gentle, joined end to start.
      {"alwaysloop.ogg", 84, 4, 58, kMajor, {0, 5, 3, 4}, Sine, Tri, Tri, 0.45, false, 101, true},
      // The six level tracks; the game has no track "c".
      {"a.ogg", 118, 4, 57, kMinor, {0, 5, 2, 6}, Square, Saw, Tri, 0.6, true, 201, false},
      {"b.ogg", 72, 4, 62, kDorian, {0, 3, 4, 3}, Sine, Sine, Tri, 0.35, false, 202, false},
      {"d.ogg", 140, 4, 64, kMajor, {0, 4, 5, 3}, Saw, Square, Sine, 0.75, true, 203, false},
      {"e.ogg", 96, 4, 60, kMixolydian, {0, 6, 3, 0}, Tri, Saw, Sine, 0.5, true, 204, false},
      {"f.ogg", 108, 3, 65, kMajor, {0, 3, 4, 0}, Saw, Tri, Tri, 0.55, true, 205, false},
      {"g.ogg", 126, 4, 55, kMixolydian, {1, 4, 0, 0}, Sine, Tri, Square, 0.65, true, 206, false},
  };
}

// --- files ----------------------------------------------------------------------

uint32_t seedOf(const std::string &name) {
  uint32_t h = 2166136261u; // FNV-1a
  for (char c : name)
    h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

} // namespace

void writeSoundContent(Content &content) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<soundeffects>\n";
  for (const EffectRecipe &effect : effectRecipes()) {
    xml += std::string("  <sound name=\"") + effect.name + "\" mintimeapart=\"" +
           number(effect.minTimeApart) + "\">\n";
    for (int i = 0; i < effect.samples; ++i) {
      const std::string file = effect.name + (i == 0 ? std::string() : "_" + std::to_string(i + 1));
      RenderSettings settings;
      settings.sampleRate = kEffectRate;
      settings.length = effect.length;
      settings.seed = seedOf(file);
      settings.pitchScale = 1.0 + 0.07 * i;
      content.writeFile("sounds/" + file + ".wav",
                        wavFile(render(effect.layers, settings), kEffectRate));
      xml += "    <sample filename=\"" + file + "\" volume=\"1\"/>\n";
    }
    xml += "  </sound>\n";
  }
  for (const LoopRecipe &loop : loopRecipes()) {
    RenderSettings settings;
    settings.sampleRate = kStreamRate;
    settings.length = kLoopLength;
    settings.seed = seedOf(loop.name);
    settings.loop = true;
    settings.peak = 0.7;
    content.writeFile(std::string("sounds/") + loop.name + ".ogg",
                      oggVorbisFile(render(loop.layers, settings), kStreamRate, kLoopQuality));
    xml += std::string("  <loopsound name=\"") + loop.name + "\" filename=\"" + loop.name +
           "\" num=\"" + std::to_string(loop.channels) + "\" volume=\"" + number(loop.volume) +
           "\"/>\n";
  }
  xml += "</soundeffects>\n";
  content.writeFile("sounds/soundeffects.xml", xml);

  // Stands in for any sample file that is missing.
  RenderSettings quiet;
  quiet.length = 0.25;
  content.writeFile("sounds/silence.wav", wavFile(render({}, quiet), quiet.sampleRate));

  for (const MusicStyle &style : musicStyles()) {
    RenderSettings settings;
    settings.sampleRate = kStreamRate;
    settings.seed = style.seed;
    settings.loop = style.loop;
    settings.peak = 0.75;
    const std::vector<Layer> notes = compose(style, settings.length);
    content.writeFile(std::string("sounds/") + style.file,
                      oggVorbisFile(render(notes, settings), kStreamRate, kMusicQuality));
  }
}

} // namespace contentgen
