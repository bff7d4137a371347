#include "tools/contentgen/SoundContent.h"

#include "tools/contentgen/AudioEncoding.h"
#include "tools/contentgen/Content.h"
#include "tools/contentgen/MusicContent.h"
#include "tools/contentgen/SoundSynth.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace contentgen {

namespace {

const int kEffectRate = 22050;
const int kStreamRate = 44100;
// Small files that still sound clean enough for placeholders.
const float kLoopQuality = 0.2f;

// How loud each kind of sound is made: the RMS of its loudest 50 ms, in
// dBFS, against the music's -20 over a whole track. A blast stands out of
// the music, a crumb being eaten sits under it, and the goo's hurt sound,
// which a hunter's bites repeat, is brief and soft.
const double kBlast = -13;  // an explosion
const double kLoud = -16;   // the goo's death and victory, big beasts
const double kStrong = -18; // beasts, breaking things, shots that hit
const double kMedium = -21; // small beasts, shots, footsteps, crunches
const double kSoft = -24;   // small things eaten, meals, clicks
const double kQuiet = -28;  // squishes, the goo's hurt sound
const double kLoopLevel = -24;
// No sample peaks above this.
const double kCeiling = 0.89;
// The pitch of each sample of a pool against the first's.
const double kShades[] = {1.0, 1.06, 0.95, 1.11};

const Wave Sine = Wave::Sine, Tri = Wave::Triangle, Square = Wave::Square, Saw = Wave::Saw;

// One sound effect of "soundeffects.xml": its sample files are the name
// itself and, for a pool of several (a sound the same event repeats), name +
// "_2" and so on, each a little higher or lower than the first and with
// its own noise.
struct EffectRecipe {
  const char *name;
  double length;   // seconds
  double loudness; // one of the levels above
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
      // The hurt sound plays at every bite, so it is a short soft chirp in
      // four shades.
      {"goohurt1",
       0.14,
       kQuiet,
       {tone(Tri, 560, 340, 0.11, 0.04).filter(2400, 900),
        noise(1400, 700, 0.05, 0.015).gain(0.12)},
       4,
       0.3},
      {"goohurt2",
       0.15,
       kQuiet,
       {tone(Sine, 400, 250, 0.12, 0.045).vibrato(14, 0.03),
        noise(900, 500, 0.05, 0.015).gain(0.12)},
       4,
       0.3},
      {"goodie1",
       1.1,
       kLoud,
       {tone(Saw, 520, 90, 1.0, 0.5).filter(2600, 500).vibrato(6, 0.05),
        noise(2000, 200, 0.8, 0.3).gain(0.35)}},
      {"goodie2",
       1.1,
       kLoud,
       {tone(Tri, 380, 70, 1.0, 0.5).tremolo(12), noise(1200, 150, 0.8, 0.3).gain(0.3)}},
      {"gooyumyum1",
       0.5,
       kSoft,
       {tone(Sine, 300, 460, 0.16, 0.08).repeat(2, 0.22, 0.9),
        noise(500, 500, 0.12, 0.05).gain(0.2)},
       4},
      {"gooyumyum2",
       0.6,
       kSoft,
       {tone(Square, 240, 360, 0.13, 0.06).filter(900, 700).repeat(3, 0.17, 0.85)},
       4},
      {"goovictory1",
       1.2,
       kLoud,
       {tone(Sine, noteHz(72), noteHz(72), 0.3, 0.2),
        tone(Sine, noteHz(76), noteHz(76), 0.3, 0.2).at(0.12),
        tone(Sine, noteHz(79), noteHz(79), 0.3, 0.2).at(0.24),
        tone(Sine, noteHz(84), noteHz(84), 0.8, 0.35).at(0.36)}},
      {"goovictory2",
       1.2,
       kLoud,
       {tone(Square, noteHz(67), noteHz(67), 0.25, 0.15).filter(1600, 900),
        tone(Square, noteHz(71), noteHz(71), 0.25, 0.15).filter(1700, 950).at(0.1),
        tone(Square, noteHz(74), noteHz(74), 0.25, 0.15).filter(1800, 1000).at(0.2),
        tone(Square, noteHz(79), noteHz(79), 0.8, 0.3).filter(2400, 900).at(0.3)}},
      {"click",
       0.05,
       kSoft,
       {tone(Tri, 2000, 1500, 0.04, 0.008), hiss(4000, 4000, 0.02, 0.005).gain(0.3)}},
      {"clock",
       0.5,
       kSoft,
       {tone(Sine, 1800, 1800, 0.05, 0.012), tone(Sine, 1350, 1350, 0.05, 0.012).at(0.25)}},
      {"buzz",
       0.5,
       kMedium,
       {tone(Saw, 110, 110, 0.48).filter(1400, 900).tremolo(30),
        tone(Square, 220, 220, 0.48).filter(900, 900).gain(0.3)}},
      {"puff", 0.3, kSoft, {noise(1400, 250, 0.28, 0.08).rise(0.02)}, 2, 0.05},
      {"bigstepa",
       0.4,
       kMedium,
       {tone(Sine, 75, 38, 0.38, 0.12), noise(320, 120, 0.25, 0.05).gain(0.6)},
       3,
       0.05},
      {"ballistahit",
       0.45,
       kStrong,
       {noise(2200, 400, 0.2, 0.04), tone(Tri, 190, 85, 0.4, 0.12).gain(0.8)}},
      // Creatures.
      {"bambiraptor",
       0.45,
       kMedium,
       {tone(Saw, 900, 1500, 0.4, 0.2).filter(3000, 2400).vibrato(25, 0.06),
        hiss(3000, 3000, 0.3, 0.1).gain(0.15)}},
      {"brain",
       0.5,
       kMedium,
       {noise(650, 180, 0.45, 0.15).tremolo(15), tone(Sine, 150, 80, 0.4, 0.15).gain(0.6)}},
      {"cat",
       0.7,
       kMedium,
       {tone(Tri, 440, 720, 0.3).vibrato(6, 0.03),
        tone(Tri, 720, 380, 0.35, 0.2).at(0.3).vibrato(6, 0.03)}},
      {"cow",
       1.0,
       kStrong,
       {tone(Saw, 145, 108, 0.95, 0.6).filter(900, 500).rise(0.15).vibrato(4, 0.03),
        tone(Sine, 290, 216, 0.9, 0.5).gain(0.4)}},
      {"crunch",
       0.35,
       kMedium,
       {noise(4500, 2500, 0.05, 0.015).repeat(6, 0.045, 0.85),
        noise(700, 700, 0.3, 0.08).gain(0.4)},
       3},
      {"death",
       0.8,
       kStrong,
       {tone(Saw, 720, 300, 0.75, 0.35).filter(2200, 700).vibrato(8, 0.05),
        noise(2500, 800, 0.6, 0.2).gain(0.2)}},
      {"dinobigcarna",
       1.2,
       kLoud,
       {tone(Saw, 95, 58, 1.15, 0.6).filter(700, 300).tremolo(18),
        noise(520, 300, 1.1, 0.5).gain(0.7)}},
      {"dinobigherba",
       1.1,
       kLoud,
       {tone(Tri, 125, 88, 1.05, 0.6).vibrato(3, 0.04),
        tone(Square, 62, 44, 1.0, 0.5).filter(400, 250).gain(0.5)}},
      {"dinosmallcarna",
       0.65,
       kMedium,
       {tone(Square, 185, 135, 0.6, 0.3).filter(1200, 600).tremolo(25),
        noise(900, 500, 0.5, 0.2).gain(0.4)}},
      {"dinosmallherba", 0.55, kMedium, {tone(Tri, 360, 250, 0.2, 0.1).repeat(2, 0.25, 0.8)}},
      {"dog",
       0.45,
       kMedium,
       {tone(Saw, 470, 300, 0.12, 0.05).filter(1800, 1000).repeat(2, 0.22, 0.9),
        noise(1800, 900, 0.1, 0.03).repeat(2, 0.22)},
       2},
      {"electric",
       0.5,
       kStrong,
       {tone(Square, 60, 60, 0.45, 0.25).filter(600, 400),
        hiss(5000, 5000, 0.04, 0.012).repeat(7, 0.06, 0.95).gain(0.8)}},
      {"frog",
       0.6,
       kMedium,
       {tone(Square, 160, 140, 0.2, 0.1).filter(900, 600).tremolo(40).repeat(2, 0.28, 0.85)}},
      {"glass",
       0.6,
       kStrong,
       {tone(Sine, 2400, 2400, 0.5, 0.12), tone(Sine, 3730, 3730, 0.4, 0.08).gain(0.7),
        tone(Sine, 5150, 5150, 0.3, 0.05).gain(0.5),
        hiss(6000, 6000, 0.04, 0.015).repeat(4, 0.035, 0.8)},
       2},
      {"hippo",
       0.75,
       kStrong,
       {tone(Saw, 72, 54, 0.7, 0.35).filter(500, 300).tremolo(10),
        noise(320, 200, 0.6, 0.3).gain(0.6)}},
      {"horse",
       1.0,
       kStrong,
       {tone(Saw, 620, 940, 0.3).filter(2400, 2800).vibrato(12, 0.08),
        tone(Saw, 940, 480, 0.6, 0.3).filter(2800, 1200).at(0.3).vibrato(12, 0.08)}},
      {"ladydeath",
       0.85,
       kStrong,
       {tone(Tri, 1150, 700, 0.8, 0.4).vibrato(7, 0.04),
        tone(Sine, 2300, 1400, 0.6, 0.3).gain(0.3)}},
      {"lion",
       1.3,
       kLoud,
       {tone(Saw, 155, 88, 1.25, 0.6).filter(1100, 400).rise(0.1).tremolo(12),
        noise(850, 350, 1.2, 0.5).gain(0.7)}},
      {"metalcrunch",
       0.55,
       kStrong,
       {tone(Square, 340, 320, 0.12, 0.05).filter(2500, 1200).repeat(4, 0.1, 0.8),
        tone(Square, 517, 500, 0.1, 0.04).filter(3000, 1500).repeat(4, 0.1, 0.8),
        noise(6000, 3000, 0.06, 0.02).repeat(4, 0.1, 0.8)}},
      {"microscope",
       0.35,
       kSoft,
       {tone(Sine, 1800, 1800, 0.3, 0.06), tone(Sine, 2650, 2650, 0.25, 0.04).at(0.05),
        hiss(5000, 5000, 0.015, 0.004)}},
      {"mouse", 0.3, kSoft, {tone(Sine, 2400, 3100, 0.1, 0.05).repeat(2, 0.14, 0.9)}, 3},
      {"plasticlarge",
       0.35,
       kMedium,
       {tone(Tri, 260, 215, 0.15, 0.05).repeat(2, 0.09),
        noise(1600, 1000, 0.12, 0.03).repeat(2, 0.09)}},
      // Cloth tearing: a run of little bursts over a dull body.
      {"rip",
       0.5,
       kMedium,
       {noise(1800, 3500, 0.03, 0.008).repeat(12, 0.034, 0.93),
        noise(700, 700, 0.42, 0.15).gain(0.3)}},
      {"sizzle",
       0.9,
       kMedium,
       {noise(5000, 4000, 0.85, 0.5).tremolo(7).gain(0.6), hiss(8000, 8000, 0.85, 0.5).gain(0.25),
        noise(2000, 2000, 0.04, 0.01).repeat(9, 0.09, 0.9).gain(0.4)}},
      {"smallsquish",
       0.25,
       kQuiet + 2,
       {noise(900, 250, 0.22, 0.06), tone(Sine, 230, 120, 0.18, 0.06).gain(0.5)},
       3},
      // A hiss that swells, with a rattle in it and a flick of the tongue.
      {"snake",
       1.0,
       kMedium,
       {noise(3500, 3000, 0.95, 0.45).rise(0.15).gain(0.5),
        hiss(5000, 5000, 0.95, 0.45).rise(0.15).tremolo(24).gain(0.4),
        tone(Tri, 190, 170, 0.25, 0.08).at(0.05).gain(0.3)}},
      {"stonea",
       0.25,
       kMedium,
       {noise(2600, 800, 0.1, 0.03).repeat(2, 0.07, 0.7),
        tone(Tri, 420, 380, 0.08, 0.03).repeat(2, 0.07, 0.7)},
       3},
      {"tinysquish",
       0.12,
       kQuiet,
       {noise(1500, 500, 0.1, 0.03), tone(Sine, 520, 300, 0.08, 0.03).gain(0.5)},
       3},
      {"woodlarge",
       0.4,
       kStrong,
       {tone(Tri, 180, 170, 0.12, 0.05).repeat(3, 0.09, 0.75),
        noise(1200, 900, 0.08, 0.025).repeat(3, 0.09, 0.75)}},
      {"explosion",
       1.6,
       kBlast,
       {noise(3200, 140, 1.5, 0.45), tone(Sine, 58, 32, 1.4, 0.5).gain(0.9)}},
      {"boltshoot",
       0.35,
       kMedium,
       {noise(500, 3200, 0.32, 0.15).rise(0.03), tone(Tri, 300, 620, 0.25, 0.1).gain(0.5)}},
      {"laser",
       0.32,
       kMedium,
       {tone(Square, 1900, 280, 0.3, 0.12).filter(4000, 1200),
        tone(Sine, 3800, 560, 0.3, 0.1).gain(0.3)}},
      // Props.
      {"bone",
       0.2,
       kSoft,
       {tone(Tri, 900, 860, 0.05, 0.02).repeat(2, 0.06, 0.7),
        hiss(5000, 5000, 0.03, 0.01).repeat(2, 0.06, 0.7)},
       2},
      {"bread", 0.3, kSoft, {noise(1800, 1200, 0.05, 0.02).repeat(4, 0.06, 0.8)}, 2},
      {"caliper",
       0.3,
       kSoft,
       {tone(Tri, 3000, 3000, 0.02, 0.006).repeat(2, 0.11),
        tone(Sine, 4200, 4200, 0.1, 0.03).repeat(2, 0.11)}},
      // Chalk on a board: a squeak over a scratch.
      {"chalk",
       0.45,
       kSoft,
       {tone(Tri, 1600, 2100, 0.4).filter(3000, 3000).vibrato(18, 0.03).gain(0.4),
        noise(3000, 2500, 0.42, 0.2).tremolo(25).gain(0.5)}},
      {"clay", 0.3, kSoft, {noise(600, 200, 0.28, 0.08), tone(Sine, 120, 90, 0.2, 0.06).gain(0.7)}},
      {"drip",
       0.3,
       kSoft,
       {tone(Sine, 800, 1700, 0.07, 0.03), tone(Sine, 1100, 1900, 0.05, 0.02).at(0.12).gain(0.5)}},
      {"goblet",
       1.2,
       kStrong,
       {tone(Sine, 880, 880, 1.15, 0.45), tone(Sine, 1390, 1390, 1.0, 0.3).gain(0.6),
        tone(Sine, 2130, 2130, 0.8, 0.2).gain(0.4)}},
      {"hotplate",
       0.7,
       kMedium,
       {tone(Saw, 100, 100, 0.65).filter(700, 500).gain(0.5),
        hiss(7000, 7000, 0.65, 0.4).tremolo(9)}},
      {"oyster",
       0.45,
       kSoft,
       {noise(400, 1600, 0.4, 0).rise(0.05), tone(Sine, 300, 520, 0.35, 0.15).gain(0.5)}},
      // Paper crumpled: crackles over a rustle.
      {"paper",
       0.4,
       kSoft,
       {noise(2500, 1800, 0.04, 0.012).repeat(7, 0.05, 0.85),
        noise(900, 600, 0.35, 0.1).gain(0.3)}},
      {"plastic",
       0.2,
       kSoft,
       {tone(Tri, 720, 690, 0.05, 0.02).repeat(2, 0.05, 0.7),
        noise(3000, 2000, 0.04, 0.01).repeat(2, 0.05, 0.7)},
       3},
      // Grains falling: clicks and tiny pings.
      {"salt",
       0.4,
       kSoft,
       {noise(5000, 5000, 0.012, 0.004).repeat(12, 0.027, 0.93),
        tone(Sine, 3200, 3000, 0.012, 0.003).repeat(6, 0.055, 0.9).gain(0.3)}},
      {"stonesmalla",
       0.15,
       kSoft,
       {noise(4200, 1500, 0.08, 0.02), tone(Tri, 900, 820, 0.06, 0.02).gain(0.6)},
       3},
      {"sword",
       0.85,
       kStrong,
       {tone(Sine, 2200, 2350, 0.8, 0.3), tone(Sine, 3300, 3500, 0.7, 0.25).gain(0.6),
        hiss(6000, 9000, 0.25, 0.08).gain(0.4)}},
      {"tree",
       1.1,
       kStrong,
       {tone(Saw, 92, 58, 0.6, 0.3).filter(600, 300).vibrato(5, 0.05),
        noise(900, 300, 0.9, 0.35).at(0.2)}},
      {"woodsmall",
       0.25,
       kSoft,
       {tone(Tri, 420, 400, 0.07, 0.03).repeat(2, 0.07, 0.7),
        noise(2600, 1800, 0.05, 0.015).repeat(2, 0.07, 0.7)},
       3},
  };
}

std::vector<LoopRecipe> loopRecipes() {
  const double n = kLoopLength;
  return {
      {"hovercar",
       4,
       0.8,
       {tone(Saw, 95, 95, n).filter(500, 500).gain(0.5),
        tone(Sine, 190, 190, n).tremolo(4).gain(0.4), noise(800, 800, n).gain(0.2)}},
      {"tanktreads",
       4,
       0.9,
       {tone(Square, 45, 45, n).filter(300, 300).gain(0.4), noise(400, 400, n).gain(0.3),
        noise(2500, 2500, 0.06, 0.02).repeat(16, 0.125, 1.0)}},
      {"ufo",
       4,
       0.7,
       {tone(Sine, 620, 620, n).vibrato(6, 0.12),
        tone(Tri, 1240, 1240, n).vibrato(6, 0.12).gain(0.3)}},
      {"vacuum",
       2,
       0.8,
       {noise(3000, 3000, n).gain(0.6), tone(Saw, 220, 220, n).filter(1200, 1200).gain(0.25),
        hiss(6000, 6000, n).gain(0.3)}},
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
      settings.pitchScale = kShades[size_t(i) % std::size(kShades)];
      settings.loudness = effect.loudness;
      settings.peak = kCeiling;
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
    settings.loudness = kLoopLevel;
    settings.peak = kCeiling;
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

  writeMusicContent(content);
}

} // namespace contentgen
