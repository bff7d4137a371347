/*
 * Declares the calls through which pictures are loaded, configured, drawn and read back, together
 * with the point, colour and mesh records they take. It holds no drawing code: each call is
 * dispatched to the implementing class, whose objects come from KEngine::createGraphic once a
 * window has existed. The blit calls form families that differ in how the destination is given
 * (whole numbers, floats, a second rectangle or a transform) and in whether they take rotation,
 * zoom and opacity.
 */
#pragma once
// The engine's drawable picture interface. The operations keep this order:
// it is the order callers were written against. KGraphicSDL is the only
// implementation.
#include "engine/src/generic/KObjectBase.h"

#include <cstdint>

// A point in drawing units.
struct KVector2 {
  // Both default to 0, so a point left unset is the origin.
  float x = 0, y = 0;
};

// A colour as four floats 0..1.
struct KColor {
  // The default is opaque white. Channels are fractions, so a byte channel such as those in
  // KMesh::colors must be divided by 255 first: 51 becomes 0.2.
  float r = 1, g = 1, b = 1, a = 1;
};

// Vertex arrays for drawMesh. The caller owns every array; outPositions is
// written by the draw (2 floats per vertex).
struct KMesh {
  // Vertex i occupies elements 2*i and 2*i+1, so vertex 3 is at 6 and 7.
  const float *positions = nullptr;      // 2 floats per vertex
  // The one array here that is not const. It needs room for 2 * vertexCount floats before the draw
  // starts.
  float *outPositions = nullptr;         // 2 floats per vertex
  const uint8_t *colors = nullptr;       // r, g, b, a per vertex
  const float *texCoords = nullptr;      // 2 floats per vertex
  const int32_t *indices = nullptr;
  // Counts vertices, not array elements: 4 vertices mean 8 floats in positions and 16 bytes in
  // colors.
  int vertexCount = 0;
  int indexCount = 0;
};

// Apart from the destructor, every operation is pure virtual. One added here must also be
// implemented in KGraphicSDL, or KEngine::createGraphic can no longer instantiate that class.
class KGraphic : public KObjectBase {
public:
  // Overrides a virtual destructor in KObjectBase, so deleting a picture through a base pointer
  // still runs the derived clean-up.
  ~KGraphic() override {}

  // The key colour is given in bytes, 0 to 255, whereas setColor and the fill calls take floats.
  // Passing 1.0 here means 1 out of 255, not full intensity.
  virtual void setColorKey(bool enabled, uint8_t r, uint8_t g, uint8_t b) = 0;
  virtual void setStoredFlag(bool flag) = 0;
  virtual void setMipmapping(bool enabled) = 0;
  // Takes effect at the next load.
  virtual void setHalfSize(bool halfSize) = 0;
  virtual bool loadPicture(const char *path) = 0;
  virtual bool loadPictureFromPtr(const char *name, const unsigned char *data, long size, bool a, bool b,
                                  bool c, int d, int e) = 0;
  // Both arguments have the same type, so the compiler does not notice if picture and mask are
  // swapped.
  virtual bool loadPictureWithMask(const char *path, const char *maskPath) = 0;
  // Picture and mask each arrive as name, bytes and length, in that order. The two groups have
  // identical types, so keep each length with its own data.
  virtual bool loadPictureWithMaskFromPtr(const char *name, const unsigned char *data, long size,
                                          const char *maskName, const unsigned char *maskData, long maskSize,
                                          bool a, bool b, int c, int d) = 0;
  // pixels: width*height RGBA bytes (r, g, b, a in memory order); the array
  // stays the caller's and must outlive the call.
  virtual bool makePictureFromArray(uint32_t *pixels, int width, int height, bool flagA, bool flagB, int c,
                                    int d) = 0;
  virtual void pollArray() = 0;
  virtual void freePicture() = 0;
  virtual bool makeRenderTarget(int width, int height, bool a, bool b, bool c) = 0;
  virtual void setIgnoredFlag() = 0;
  virtual void beginRenderToTarget() = 0;
  virtual void endRenderToTarget() = 0;
  virtual bool isRenderTargetLost() = 0;
  virtual bool grabBackBuffer(void *a, int b, int c) = 0;
  // Returned as a float, so halving an odd size keeps the fraction: 5 / 2 is 2.5 here but 2 with
  // an integer size such as getSurfaceWidth returns.
  virtual float getWidth() = 0;
  virtual float getHeight() = 0;
  virtual int getSurfaceWidth() = 0;
  virtual int getSurfaceHeight() = 0;
  virtual void setTextureFiltering(bool linear) = 0;
  // 0 additive, 1 alpha.
  virtual void setBlendMode(int mode) = 0;
  virtual void setAlphaOp(int a, int b) = 0;
  // 0 clamp, 1 repeat.
  virtual void setWrapMode(int mode) = 0;
  virtual void setColor(float r, float g, float b, float a) = 0;
  virtual void resetColor() = 0;
  virtual void plotPixel(float x, float y, float r, float g, float b, float a) = 0;
  virtual void drawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a) = 0;
  // Takes two corners, not a corner and a size: a box 20 wide and 10 high at (5, 5) is passed as
  // 5, 5, 25, 15.
  virtual void fillRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a) = 0;
  // Points and colours pair up by number, c1 with p1 and so on, so reordering the points means
  // reordering the colours as well.
  virtual void fillQuadGradient(const KVector2 &p1, const KVector2 &p2, const KVector2 &p3, const KVector2 &p4,
                                const KColor &c1, const KColor &c2, const KColor &c3, const KColor &c4) = 0;
  virtual void fillQuad(const KVector2 &p1, const KVector2 &p2, const KVector2 &p3, const KVector2 &p4, float r,
                        float g, float b, float a) = 0;
  // The destination is a pair of shorts: a float argument loses its fraction (10.7 arrives as 10)
  // and must lie within -32768 to 32767. Use blitRectF to keep fractions.
  virtual void blitRect(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX,
                        bool flipY) = 0;
  virtual void blitRectFx(float sx1, float sy1, float sx2, float sy2, short dx, short dy, float angle, float zoom,
                          bool flipX, bool flipY, float pivotX, float pivotY) = 0;
  // Has no opacity parameter despite its name; blitAlphaRectFx is the form that takes one.
  virtual void blitAlphaRect(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX,
                             bool flipY) = 0;
  // The opacity sits between zoom and flipX, so a call changed over from blitRectFx needs it
  // inserted there, not appended.
  virtual void blitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, short dx, short dy, float angle,
                               float zoom, float alpha, bool flipX, bool flipY, float pivotX, float pivotY) = 0;
  // Source points s1..s4 and window-pixel destination points q1..q4, both in
  // order around the quad.
  virtual void blitArbitraryQuad(const KVector2 &s1, const KVector2 &s2, const KVector2 &s3, const KVector2 &s4,
                                 const KVector2 &q1, const KVector2 &q2, const KVector2 &q3,
                                 const KVector2 &q4) = 0;
  // The scale follows from the two rectangles instead of a zoom factor: a source 10 wide drawn
  // from dx1 = 5 to dx2 = 25 comes out twice as wide.
  virtual void stretchAlphaRect(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                float dy2, float alpha, float unused1, bool flipX, bool flipY, int unused2,
                                int unused3) = 0;
  virtual void blitRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX,
                         bool flipY) = 0;
  virtual void blitRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoom,
                           bool flipX, bool flipY, float pivotX, float pivotY) = 0;
  virtual void blitAlphaRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX,
                              bool flipY) = 0;
  virtual void blitAlphaRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                float zoom, float alpha, bool flipX, bool flipY, float pivotX, float pivotY) = 0;
  // Separate factors allow uneven scaling: a zoomX of 2 with a zoomY of 1 doubles the width and
  // keeps the height.
  virtual void blitAlphaRectFxScaledF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                      float zoomX, float zoomY, float alpha, bool flipX, bool flipY, float pivotX,
                                      float pivotY) = 0;
  // Corner colours: top-left, top-right, bottom-left, bottom-right.
  virtual void blitTransformedColored(float sx1, float sy1, float sx2, float sy2, float a, float b, float tx,
                                      float c, float d, float ty, float alpha, const KColor &topLeft,
                                      const KColor &topRight, const KColor &bottomLeft,
                                      const KColor &bottomRight) = 0;
  // The six transform numbers follow the field order of KViewTransform, with the offsets third and
  // sixth rather than last. By its formula, 1, 0, 30, 0, 1, 40 moves (5, 5) to (35, 45).
  virtual void blitTransformed(float sx1, float sy1, float sx2, float sy2, float a, float b, float tx, float c,
                               float d, float ty, float alpha) = 0;
  // p1 takes the source top-left, p2 top-right, p3 bottom-right, p4
  // bottom-left.
  virtual void blitTransformedQuad(float sx1, float sy1, float sx2, float sy2, float a, float b, float tx, float c,
                                   float d, float ty, const KVector2 &p1, const KVector2 &p2, const KVector2 &p3,
                                   const KVector2 &p4, int unused1, int unused2, int unused3, float alpha) = 0;
  // Drawing the same mesh again overwrites outPositions, so copy the earlier results first if they
  // are still needed.
  virtual void drawMesh(KMesh *mesh, float a, float b, float tx, float c, float d, float ty) = 0;
  // Unlike blitAlphaRectFxF, this form takes no pivot.
  virtual void blitAlphaRectMaskedF(KGraphic *mask, float sx1, float sy1, float sx2, float sy2, float mx, float my,
                                    float dx, float dy, float angle, float zoom, float alpha, bool flipX,
                                    bool flipY, float unused) = 0;
  // kind: 3 PNG, 1 JPEG, 0 BMP.
  virtual bool saveAsFile(const char *path, int kind) = 0;
  virtual uint32_t *grabPixels() = 0;
  virtual float get3dUDivider() = 0;
  virtual float get3dVDivider() = 0;
  virtual bool getFalse() = 0;
  // The position is int here, not short as in blitRectFx: fractions are still cut off, but a
  // coordinate such as 40000 fits.
  virtual void blitSplicedRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy, float angle,
                                 float zoom, bool flipX, bool flipY, float pivotX, float pivotY) = 0;
  virtual void blitSplicedAlphaRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy, float angle,
                                      float zoom, float alpha, bool flipX, bool flipY, float pivotX,
                                      float pivotY) = 0;
  virtual void blitSplicedRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                  float zoom, bool flipX, bool flipY, float pivotX, float pivotY) = 0;
  virtual void blitSplicedAlphaRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                       float zoom, float alpha, bool flipX, bool flipY, float pivotX,
                                       float pivotY) = 0;
  // width*height ARGB8888 pixels, owned by the caller (delete[]); none on
  // failure.
  virtual uint32_t *readPixels() = 0;
  virtual void ignoreSetting(int value) = 0;
};
