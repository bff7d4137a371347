#pragma once
// A colour as four floats, each kept within 0..1 by every setter; alpha 1 is
// opaque. Stored in binary records as four bytes r, g, b, a (n stands for
// n / 255).
#include <string>

class BinaryFile;

class Colour {
public:
  // Opaque white, the colour that changes nothing when multiplied.
  Colour() = default;
  Colour(float r, float g, float b, float a);
  // Six lower-case hexadecimal digits "rrggbb"; alpha 1.
  explicit Colour(const std::string &hex);

  // Stores the four values, each clamped to 0..1.
  void set(float r, float g, float b, float a);
  Colour multiply(const Colour &other) const;
  // 0 white, 1 black, 2 grey, 3 red, 4 green, 5 blue; others change nothing.
  void setPreset(int index);

  void readBinary(BinaryFile &file);
  void writeBinary(BinaryFile &file) const;

  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
};
