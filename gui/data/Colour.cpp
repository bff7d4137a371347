/*
 * Builds colours from floats, hex text, presets or stored bytes, and converts them back to bytes.
 * Float input goes through set, which does the range check.
 */
#include "gui/data/Colour.h"

#include "gui/data/BinaryFile.h"
#include "gui/util/ColourUtils.h"
#include "gui/util/NumberUtils.h"

#include <cmath>
#include <cstdint>

Colour::Colour(float r, float g, float b, float a) { set(r, g, b, a); }

Colour::Colour(const std::string &hex) { hexToRgb(hex, &r, &g, &b); }

void Colour::set(float newR, float newG, float newB, float newA) {
  r = newR;
  g = newG;
  b = newB;
  a = newA;
  // NaN compares false with both bounds, so it gets a test of its own and becomes 0.
  for (float *v : {&r, &g, &b, &a}) {
    clampFloat(v, 0.0f, 1.0f);
    if (std::isnan(*v))
      *v = 0.0f;
  }
}

Colour Colour::multiply(const Colour &other) const {
  return Colour(r * other.r, g * other.g, b * other.b, a * other.a);
}

void Colour::setPreset(int index) {
  static const float presets[6][3] = {{1, 1, 1}, {0, 0, 0}, {0.5f, 0.5f, 0.5f},
                                      {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // The check keeps the table lookup in range. A valid preset also resets alpha to 1.
  if (index < 0 || index >= 6)
    return;
  set(presets[index][0], presets[index][1], presets[index][2], 1.0f);
}

void Colour::readBinary(BinaryFile &file) {
  // The order of the reads is the stored order. A file that has run out gives zeros, which is
  // transparent black.
  r = file.readByte() / 255.0f;
  g = file.readByte() / 255.0f;
  b = file.readByte() / 255.0f;
  a = file.readByte() / 255.0f;
}

namespace {

uint8_t toByte(float v) {
  // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. NaN fails the range test
  // below and gives 0, and the bounds keep the integer cast defined.
  double x = static_cast<double>(v) * 255.0 + 0.5;
  // The fields are public: a value put there directly may be anything.
  if (!(x > -1e9 && x < 1e9))
    return 0;
  return static_cast<uint8_t>(static_cast<int64_t>(x) & 0xff);
}

} // namespace

void Colour::writeBinary(BinaryFile &file) const {
  file.writeByte(toByte(r));
  file.writeByte(toByte(g));
  file.writeByte(toByte(b));
  file.writeByte(toByte(a));
}
