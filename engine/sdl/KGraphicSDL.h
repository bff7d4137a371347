#pragma once
// The engine's picture over SDL: one texture with its logical size, colour,
// alpha, blend mode, filtering and wrap mode, drawn with the graphics
// window's renderer through the window's world view. Also draws untextured
// lines, rectangles and quads and reads pixels back.
#include "engine/src/generic/KGraphic.h"
#include "engine/src/generic/KObjectListable.h"
#include "engine/sdl/KSoftTriangles.h"

#include <SDL.h>

class KPictureDecoder;

class KGraphicSDL : public KGraphic, public KObjectListable {
public:
  KGraphicSDL();
  ~KGraphicSDL() override;
  KGraphicSDL(const KGraphicSDL &) = delete;
  KGraphicSDL &operator=(const KGraphicSDL &) = delete;

  void setColorKey(bool enabled, uint8_t r, uint8_t g, uint8_t b) override;
  void setStoredFlag(bool flag) override { storedFlag_ = flag; }
  void setMipmapping(bool enabled) override { mipmap_ = enabled; }
  void setHalfSize(bool halfSize) override { halfSize_ = halfSize; }
  bool loadPicture(const char *path) override;
  bool loadPictureFromPtr(const char *name, const unsigned char *data, long size, bool a, bool b, bool c, int d,
                          int e) override;
  bool loadPictureWithMask(const char *path, const char *maskPath) override;
  // Starts decoding on the worker pool the files loadPicture(path) will
  // read, or loadPictureWithMask(path, maskPath) when a mask is given.
  static void prefetchPicture(const char *path, const char *maskPath = nullptr);
  bool loadPictureWithMaskFromPtr(const char *name, const unsigned char *data, long size, const char *maskName,
                                  const unsigned char *maskData, long maskSize, bool a, bool b, int c,
                                  int d) override;
  bool makePictureFromArray(uint32_t *pixels, int width, int height, bool flagA, bool flagB, int c,
                            int d) override;
  void pollArray() override;
  void freePicture() override;
  bool makeRenderTarget(int width, int height, bool a, bool b, bool c) override;
  void setIgnoredFlag() override { ignoredFlag_ = true; }
  void beginRenderToTarget() override;
  void endRenderToTarget() override;
  bool isRenderTargetLost() override;
  bool grabBackBuffer(void *a, int b, int c) override;
  float getWidth() override { return width_; }
  float getHeight() override { return height_; }
  int getSurfaceWidth() override;
  int getSurfaceHeight() override;
  void setTextureFiltering(bool linear) override;
  void setBlendMode(int mode) override;
  void setAlphaOp(int a, int b) override;
  void setWrapMode(int mode) override;
  void setColor(float r, float g, float b, float a) override;
  void resetColor() override;
  void plotPixel(float x, float y, float r, float g, float b, float a) override;
  void drawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a) override;
  void fillRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a) override;
  void fillQuadGradient(const KVector2 &p1, const KVector2 &p2, const KVector2 &p3, const KVector2 &p4,
                        const KColor &c1, const KColor &c2, const KColor &c3, const KColor &c4) override;
  void fillQuad(const KVector2 &p1, const KVector2 &p2, const KVector2 &p3, const KVector2 &p4, float r, float g,
                float b, float a) override;
  void blitRect(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX, bool flipY) override;
  void blitRectFx(float sx1, float sy1, float sx2, float sy2, short dx, short dy, float angle, float zoom,
                  bool flipX, bool flipY, float pivotX, float pivotY) override;
  void blitAlphaRect(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX,
                     bool flipY) override;
  void blitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, short dx, short dy, float angle, float zoom,
                       float alpha, bool flipX, bool flipY, float pivotX, float pivotY) override;
  void blitArbitraryQuad(const KVector2 &s1, const KVector2 &s2, const KVector2 &s3, const KVector2 &s4,
                         const KVector2 &q1, const KVector2 &q2, const KVector2 &q3, const KVector2 &q4) override;
  void stretchAlphaRect(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2, float dy2,
                        float alpha, float unused1, bool flipX, bool flipY, int unused2, int unused3) override;
  void blitRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX, bool flipY) override;
  void blitRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoom,
                   bool flipX, bool flipY, float pivotX, float pivotY) override;
  void blitAlphaRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX,
                      bool flipY) override;
  void blitAlphaRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoom,
                        float alpha, bool flipX, bool flipY, float pivotX, float pivotY) override;
  // One unturned, unscaled copy of a source rectangle to (dx, dy).
  struct RectCopy {
    float sx1, sy1, sx2, sy2, dx, dy;
  };
  // Draws the copies in order, each as blitAlphaRectFxF(sx1, sy1, sx2, sy2,
  // dx, dy, 0, 1, alpha, false, false, 0, 0) draws it: many small copies
  // (the glyphs of text) at the cost of little more than SDL's copies.
  void blitRectsF(const RectCopy *copies, int count, float alpha);
  void blitAlphaRectFxScaledF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                              float zoomX, float zoomY, float alpha, bool flipX, bool flipY, float pivotX,
                              float pivotY) override;
  void blitTransformedColored(float sx1, float sy1, float sx2, float sy2, float a, float b, float tx, float c,
                              float d, float ty, float alpha, const KColor &topLeft, const KColor &topRight,
                              const KColor &bottomLeft, const KColor &bottomRight) override;
  void blitTransformed(float sx1, float sy1, float sx2, float sy2, float a, float b, float tx, float c, float d,
                       float ty, float alpha) override;
  void blitTransformedQuad(float sx1, float sy1, float sx2, float sy2, float a, float b, float tx, float c, float d,
                           float ty, const KVector2 &p1, const KVector2 &p2, const KVector2 &p3, const KVector2 &p4,
                           int unused1, int unused2, int unused3, float alpha) override;
  void drawMesh(KMesh *mesh, float a, float b, float tx, float c, float d, float ty) override;
  void blitAlphaRectMaskedF(KGraphic *mask, float sx1, float sy1, float sx2, float sy2, float mx, float my,
                            float dx, float dy, float angle, float zoom, float alpha, bool flipX, bool flipY,
                            float unused) override;
  bool saveAsFile(const char *path, int kind) override;
  uint32_t *grabPixels() override { return readPixels(); }
  float get3dUDivider() override;
  float get3dVDivider() override;
  bool getFalse() override { return false; }
  void blitSplicedRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy, float angle, float zoom,
                         bool flipX, bool flipY, float pivotX, float pivotY) override;
  void blitSplicedAlphaRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy, float angle, float zoom,
                              float alpha, bool flipX, bool flipY, float pivotX, float pivotY) override;
  void blitSplicedRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoom,
                          bool flipX, bool flipY, float pivotX, float pivotY) override;
  void blitSplicedAlphaRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                               float zoom, float alpha, bool flipX, bool flipY, float pivotX,
                               float pivotY) override;
  uint32_t *readPixels() override;
  void ignoreSetting(int) override {}

  // State, for the framework and for tests.
  SDL_Texture *getTexture() const { return texture_; }
  float getPixelWidth() const { return pixelWidth_; }
  float getPixelHeight() const { return pixelHeight_; }
  float getScale() const { return scale_; }
  float getAlpha() const { return alpha_; }
  // r, g, b, a
  const uint8_t *getColorBytes() const { return color_; }
  int getBlendMode() const { return blendMode_; }
  SDL_BlendMode getSDLBlendMode() const { return sdlBlendMode_; }
  bool getMipmapping() const { return mipmap_; }
  bool getTextureFiltering() const { return filtering_; }
  int getWrapMode() const { return wrapMode_; }
  bool getHalfSize() const { return halfSize_; }
  bool isRenderTarget() const { return renderTarget_; }
  uint32_t *getSourceArray() const { return sourceArray_; }
  // No pixel below full alpha (found at load): drawn without blending while
  // the colour's alpha is 1 and the blend mode is alpha.
  bool isOpaque() const { return opaque_; }
  // The half-size copy drawn instead when the picture is drawn at half its
  // size or less (mipmapped pictures, where the renderer has no mipmaps);
  // made at the first such draw.
  SDL_Texture *getHalfSizeTexture() const { return half_; }

  // Destroys the textures of every live picture made with this renderer and
  // leaves those pictures empty. The window calls it before it destroys the
  // renderer, which would otherwise free the textures under the pictures.
  static void releaseTextures(SDL_Renderer *renderer);
  // Pictures alive in the process.
  static int liveCount();
  // Whether turned pictures and translucent fills on the software renderer
  // are drawn by our own loops (the default) or by SDL's; tests and
  // benchmarks compare.
  static void setOwnTriangles(bool on);
  // Whether untinted upright copies at their own size go to SDL's rectangle
  // copy straight (the default); tests compare with the quad they make.
  static void setStraightCopies(bool on);
  static bool getOwnTriangles();
  // The texels our own loop reads, when SDL keeps them where we can.
  const KSoftTriangles::Texels &getTexels() const { return texels_; }

  // Float colour component to byte: 255 at 1 or more, 0 at 0 or less, else
  // value * 255.999 truncated.
  static uint8_t colorByte(float value);

private:
  bool decodeWithHiRes(const char *path, int channels, KPictureDecoder &picture, bool *hiRes);
  // rgbWords: the same 3-channel pixels already in the texture's layout
  // (KPictureDecoder::rgbWords), or null.
  bool makeTexture(void *pixels, int width, int height, int channels, const char *path, float scale,
                   const uint32_t *rgbWords = nullptr);
  void adoptTexture(SDL_Texture *texture, int pixelWidth, int pixelHeight, float scale,
                    const KSoftTriangles::Texels &texels = {});
  void blitModel(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoomX,
                 float zoomY, float alpha, bool flipX, bool flipY, float pivotX, float pivotY);
  // An untinted upright copy at its own size, wholly on the target, straight
  // to SDL's rectangle copy on the software renderer (the copy the renderer
  // makes of such a quad); false, having drawn nothing, for anything else.
  bool copyStraight(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float pivotX,
                    float pivotY);
  // The rectangle (x0, y0)-(x1, y1) through local (a, b, tx, c, d, ty) and
  // the view, textured with the source rectangle, in the colour bytes.
  void drawRect(const float local[6], float x0, float y0, float x1, float y1, bool flipX, bool flipY, float sx1,
                float sy1, float sx2, float sy2);
  void drawQuad(SDL_Texture *texture, const SDL_Vertex vertices[4]);
  // Triangles of the picture (or its half-size copy): our own loop where
  // it can, else SDL's. A quad cut to the visible part may come with the
  // quad it was cut from (see KSoftTriangles::copyScaled).
  void drawTriangles(SDL_Renderer *renderer, SDL_Texture *texture,
                     const KSoftTriangles::Texels &texels, SDL_BlendMode mode,
                     const SDL_Vertex *vertices, int count, const int *indices, int indexCount,
                     const SDL_Vertex *uncut = nullptr);
  // The picture through the quad: from the half-size copy when it is drawn
  // that small, without blending when that cannot change a pixel, and cut
  // to the part of the target it can touch.
  void drawPicture(SDL_Vertex vertices[4]);
  bool drawnAtHalfOrLess(const SDL_Vertex vertices[4]) const;
  void makeHalfSize(const unsigned char *pixels, int width, int height, int channels);
  // The half-size copy from the texture's own pixels, the first time a
  // draw needs it (many pictures are never drawn that small).
  void makeHalfSizeFromTexture();
  void dropHalfSize();
  void applyAlpha(float alpha);
  SDL_Texture *copyToTarget(SDL_PixelFormatEnum format, int *width, int *height, SDL_Texture **previous);

  SDL_Texture *texture_ = nullptr;
  KSoftTriangles::Texels texels_;
  SDL_Renderer *owner_ = nullptr; // the renderer the texture belongs to
  float pixelWidth_ = 0, pixelHeight_ = 0;
  float width_ = 0, height_ = 0;
  uint8_t color_[4] = {255, 255, 255, 255};
  float alpha_ = 1.0f;
  int blendMode_ = 1;
  SDL_BlendMode sdlBlendMode_ = SDL_BLENDMODE_BLEND;
  bool mipmap_ = false;
  bool filtering_ = true;
  int wrapMode_ = 0;
  bool colorKeyEnabled_ = false;
  uint32_t colorKey_ = 0;
  bool storedFlag_ = false;
  bool halfSize_ = false;
  float scale_ = 1.0f;
  uint32_t *sourceArray_ = nullptr;
  bool arrayFlags_[2] = {false, false};
  bool renderTarget_ = false;
  bool ignoredFlag_ = false;
  bool opaque_ = false;
  SDL_BlendMode textureBlend_ = SDL_BLENDMODE_BLEND; // as last given to SDL
  SDL_Texture *half_ = nullptr;
  KSoftTriangles::Texels halfTexels_;
  bool halfWanted_ = false; // mipmapped: make the copy when first drawn small
  int halfWidth_ = 0, halfHeight_ = 0;
  SDL_BlendMode halfBlend_ = SDL_BLENDMODE_BLEND;
};
