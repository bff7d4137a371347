/*
 * Fills and multiplies 4x4 matrices. The setters start from the identity, so each replaces what
 * the matrix held; transforms are combined only through multiply.
 */
#include "engine/src/generic/Matrix4.h"

#include <cmath>

void Matrix4::setIdentity() {
  // The diagonal sits at 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i)
    m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

Matrix4 &Matrix4::multiply(Matrix4 &out, const Matrix4 &other) const {
  // out may be this or other, so work on a copy.
  float r[16];
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k)
        sum += m[4 * row + k] * other.m[4 * k + col];
      r[4 * row + col] = sum;
    }
  for (int i = 0; i < 16; ++i)
    out.m[i] = r[i];
  return out;
}

void Matrix4::setTranslation(float x, float y, float z) {
  setIdentity();
  m[12] = x;
  m[13] = y;
  m[14] = z;
}

void Matrix4::setRotationZ(float radians) {
  setIdentity();
  float c = std::cos(radians), s = std::sin(radians);
  m[0] = c;
  m[5] = c;
  m[1] = s;
  // For row vectors: a quarter turn takes (1, 0) to (0, 1).
  m[4] = -s;
}

void Matrix4::setScale(float sx, float sy, float sz) {
  setIdentity();
  m[0] = sx;
  m[5] = sy;
  m[10] = sz;
}
