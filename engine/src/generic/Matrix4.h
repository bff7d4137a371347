#pragma once
// A 4x4 float matrix, row-major (element 4 * row + column), used with row
// vectors: (x, y, z, 1) times the matrix. Translation sits in 12, 13, 14.

class Matrix4 {
public:
  Matrix4() { setIdentity(); }
  void setIdentity();
  // out = this * other; answers out.
  Matrix4 &multiply(Matrix4 &out, const Matrix4 &other) const;
  void setTranslation(float x, float y, float z);
  void setRotationZ(float radians);
  void setScale(float sx, float sy, float sz);

  float m[16];
};
