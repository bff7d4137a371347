#include "engine/sdl/KGraphicSDL.h"

#include "engine/platform/KAtomicFile.h"
#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KHalfSize.h"
#include "engine/sdl/KPictureDecoder.h"
#include "engine/sdl/KPicturePrefetch.h"
#include "engine/sdl/KQuadClip.h"
#include "engine/platform/KPlatform.h"
#include "engine/platform/KRenderExtras.h"
#include "engine/sdl/KRenderTargetStack.h"
#include "engine/sdl/KWindowSDL.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Every picture alive, so the window can release their textures before it
// destroys the renderer that owns them.
KList<KGraphicSDL> g_live;

const int kQuadIndices[6] = {0, 1, 2, 1, 3, 2};
const int kOtherDiagonal[6] = {0, 1, 3, 0, 3, 2};

bool sameColor(const SDL_Color &a, const SDL_Color &b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The software renderer copies a quad that is an axis-aligned rectangle as a
// plain rectangle, which is many times faster, but it recognises only
// rectangles split from the top-left to the bottom-right corner on screen,
// and it copies a turned (transposed) texture as if it were flipped. So an
// unturned rectangle is split along that diagonal and a turned one along the
// other. For a parallelogram of one colour both splits draw the same pixels;
// anything else keeps the usual split.
const int *quadIndices(const SDL_Vertex v[4]) {
  if (!sameColor(v[0].color, v[1].color) || !sameColor(v[0].color, v[2].color) ||
      !sameColor(v[0].color, v[3].color))
    return kQuadIndices;
  float ex = v[0].position.x + v[3].position.x - v[1].position.x - v[2].position.x;
  float ey = v[0].position.y + v[3].position.y - v[1].position.y - v[2].position.y;
  if (std::fabs(ex) > 1e-3f || std::fabs(ey) > 1e-3f)
    return kQuadIndices;
  float ux = v[1].position.x - v[0].position.x, uy = v[1].position.y - v[0].position.y;
  bool unturned = std::fabs(ux) >= std::fabs(uy);
  float dx = v[3].position.x - v[0].position.x, dy = v[3].position.y - v[0].position.y;
  bool mainDiagonal = dx * dy > 0; // vertices 0 and 3 are top-left/bottom-right
  return mainDiagonal == unturned ? kOtherDiagonal : kQuadIndices;
}

SDL_Renderer *currentRenderer() {
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  return window ? window->getRenderer() : nullptr;
}

const KViewTransform &currentView() {
  static const KViewTransform identity;
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  return window ? window->getViewTransform() : identity;
}

bool hiResArt() {
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  return window && window->getHiResArt();
}

// An affine map (x, y) -> (a x + b y + tx, c x + d y + ty).
struct Affine {
  float a, b, tx, c, d, ty;
  SDL_FPoint apply(float x, float y) const { return {a * x + b * y + tx, c * x + d * y + ty}; }
};

// The window view after the given local transform.
Affine viewTimes(const Affine &local) {
  const KViewTransform &v = currentView();
  return {v.a * local.a + v.b * local.c,   v.a * local.b + v.b * local.d,  v.a * local.tx + v.b * local.ty + v.tx,
          v.c * local.a + v.d * local.c,   v.c * local.b + v.d * local.d,  v.c * local.tx + v.d * local.ty + v.ty};
}

SDL_Color colorOf(const KColor &color) {
  return {KGraphicSDL::colorByte(color.r), KGraphicSDL::colorByte(color.g), KGraphicSDL::colorByte(color.b),
          KGraphicSDL::colorByte(color.a)};
}

// Float to int without undefined behaviour for huge or NaN values.
int truncate(float value) {
  if (!(value == value))
    return 0;
  if (value >= 1073741824.0f)
    return 1073741824;
  if (value <= -1073741824.0f)
    return -1073741824;
  return static_cast<int>(value);
}

// Fills the four corners (top-left, top-right, bottom-left, bottom-right)
// of a source rectangle's texture coordinates.
void setTexCoords(SDL_Vertex v[4], float sx1, float sy1, float sx2, float sy2, float width, float height) {
  float u1 = width > 0 ? sx1 / width : 0, u2 = width > 0 ? sx2 / width : 0;
  float v1 = height > 0 ? sy1 / height : 0, v2 = height > 0 ? sy2 / height : 0;
  v[0].tex_coord = {u1, v1};
  v[1].tex_coord = {u2, v1};
  v[2].tex_coord = {u1, v2};
  v[3].tex_coord = {u2, v2};
}

void appendBytes(void *context, void *data, int size) {
  static_cast<std::string *>(context)->append(static_cast<const char *>(data), static_cast<size_t>(size));
}

// Mipmap hint "1" for the loads of a picture that asks for mipmaps.
void requestMipmaps(bool on) {
  if (on)
    SDL_SetHint(KPlatform::kMipmapHint, "1");
}

bool g_ownTriangles = true;

bool softwareRenderer(SDL_Renderer *renderer) {
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  return renderer && window && window->getRenderer() == renderer && window->isSoftwareRenderer();
}

// A picture with alpha on the software renderer becomes a streaming
// texture: SDL keeps its pixels in place there, so our own triangle loop
// reads them without a copy of its own. Null when that cannot be made.
SDL_Texture *streamingTexture(SDL_Renderer *renderer, const void *pixels, int width, int height,
                              KSoftTriangles::Texels *texels) {
  SDL_Texture *texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (texture == nullptr)
    return nullptr;
  void *target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &target, &pitch) != 0 || target == nullptr) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t *>(target) + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                static_cast<const uint8_t *>(pixels) + static_cast<size_t>(y) * row, row);
  SDL_UnlockTexture(texture);
  texels->pixels = static_cast<const uint8_t *>(target);
  texels->pitch = pitch;
  texels->width = width;
  texels->height = height;
  texels->format = SDL_PIXELFORMAT_RGBA32;
  return texture;
}

// A texture of the pixels (3 or 4 bytes each); on the software renderer
// with the texels our own loop reads. Null, with SDL's error, on failure.
SDL_Texture *makeTextureOf(const void *pixels, int width, int height, int channels, KSoftTriangles::Texels *texels,
                           bool *surfaceFailed, const uint32_t *rgbWords = nullptr) {
  *texels = {};
  *surfaceFailed = false;
  SDL_Renderer *renderer = currentRenderer();
  if (channels == 4 && softwareRenderer(renderer)) {
    if (SDL_Texture *texture = streamingTexture(renderer, pixels, width, height, texels))
      return texture;
  }
  void *bytes = const_cast<void *>(pixels);
  SDL_Surface *surface;
  if (channels == 3 && rgbWords)
    // The format SDL picks for an RGB24 picture too, so the texture is the
    // same, only copied rather than converted.
    surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t *>(rgbWords), width, height, 32, width * 4,
                                                 SDL_PIXELFORMAT_RGB888);
  else if (channels == 3)
    surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes, width, height, 24, width * 3, SDL_PIXELFORMAT_RGB24);
  else
    surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    *surfaceFailed = true;
    return nullptr;
  }
  SDL_Texture *texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  return texture;
}

} // namespace

uint8_t KGraphicSDL::colorByte(float value) {
  if (value >= 1.0f)
    return 255;
  if (!(value > 0.0f))
    return 0;
  return static_cast<uint8_t>(value * 255.999f);
}

KGraphicSDL::KGraphicSDL() { g_live.addToTail(this); }

KGraphicSDL::~KGraphicSDL() {
  dropHalfSize();
  if (texture_)
    SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  texels_ = {};
  g_live.remove(this);
}

void KGraphicSDL::releaseTextures(SDL_Renderer *renderer) {
  if (renderer == nullptr)
    return;
  for (KGraphicSDL *graphic = g_live.getHead(); graphic; graphic = KList<KGraphicSDL>::getNext(graphic)) {
    if (graphic->texture_ && graphic->owner_ == renderer) {
      graphic->dropHalfSize();
      SDL_DestroyTexture(graphic->texture_);
      graphic->texture_ = nullptr;
      graphic->texels_ = {};
      graphic->owner_ = nullptr;
      graphic->pixelWidth_ = graphic->pixelHeight_ = 0;
      graphic->width_ = graphic->height_ = 0;
    }
  }
}

int KGraphicSDL::liveCount() { return g_live.getCount(); }

void KGraphicSDL::setOwnTriangles(bool on) { g_ownTriangles = on; }
bool KGraphicSDL::getOwnTriangles() { return g_ownTriangles; }

void KGraphicSDL::setColorKey(bool enabled, uint8_t r, uint8_t g, uint8_t b) {
  colorKeyEnabled_ = enabled;
  colorKey_ = enabled ? (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b : 0;
}

// Loading.

bool KGraphicSDL::decodeWithHiRes(const char *path, int channels, KPictureDecoder &picture, bool *hiRes) {
  *hiRes = false;
  if (hiResArt()) {
    char hiResPath[1024];
    KEngine::makeHiResImagePath(hiResPath, path);
    if (picture.decodeFile(hiResPath, channels)) {
      *hiRes = true;
      return true;
    }
  }
  return picture.decodeFile(path, channels);
}

void KGraphicSDL::prefetchPicture(const char *path, const char *maskPath) {
  // The first file decodeWithHiRes reads; should a hi-res file be missing,
  // the load reads the plain one itself.
  const bool hiRes = hiResArt();
  auto firstRead = [hiRes](const char *file) {
    std::string fixed = KPlatform::slashedPath(file);
    if (!hiRes)
      return fixed;
    char hiResPath[1024];
    KEngine::makeHiResImagePath(hiResPath, fixed.c_str());
    return std::string(hiResPath);
  };
  if (maskPath == nullptr) {
    KPicturePrefetch::start({firstRead(path)}, 0);
    return;
  }
  KPicturePrefetch::start({firstRead(path)}, 4);
  KPicturePrefetch::start({firstRead(maskPath)}, 0);
}

void KGraphicSDL::adoptTexture(SDL_Texture *texture, int pixelWidth, int pixelHeight, float scale,
                               const KSoftTriangles::Texels &texels) {
  // The old texture goes only now that its replacement exists.
  dropHalfSize();
  if (texture_)
    SDL_DestroyTexture(texture_);
  texture_ = texture;
  texels_ = texels;
  opaque_ = false;
  owner_ = currentRenderer();
  scale_ = scale;
  pixelWidth_ = static_cast<float>(pixelWidth);
  pixelHeight_ = static_cast<float>(pixelHeight);
  width_ = pixelWidth_ / scale_;
  height_ = pixelHeight_ / scale_;
  SDL_SetTextureScaleMode(texture_, filtering_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(texture_, sdlBlendMode_);
  textureBlend_ = sdlBlendMode_;
}

void KGraphicSDL::dropHalfSize() {
  if (half_)
    SDL_DestroyTexture(half_);
  half_ = nullptr;
  halfTexels_ = {};
  halfWanted_ = false;
  halfWidth_ = halfHeight_ = 0;
}

void KGraphicSDL::makeHalfSize(const unsigned char *pixels, int width, int height, int channels) {
  int hw = 0, hh = 0;
  std::vector<uint8_t> half = KHalfSize::halve(pixels, width, height, channels, &hw, &hh);
  // Without the copy the picture still draws, only from full size.
  bool surfaceFailed = false;
  half_ = makeTextureOf(half.data(), hw, hh, 4, &halfTexels_, &surfaceFailed);
  if (half_ == nullptr)
    return;
  halfWidth_ = hw;
  halfHeight_ = hh;
  SDL_SetTextureScaleMode(half_, filtering_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(half_, sdlBlendMode_);
  halfBlend_ = sdlBlendMode_;
}

bool KGraphicSDL::makeTexture(void *pixels, int width, int height, int channels, const char *path, float scale,
                              const uint32_t *rgbWords) {
  KSoftTriangles::Texels texels;
  bool surfaceFailed = false;
  SDL_Texture *texture = makeTextureOf(pixels, width, height, channels, &texels, &surfaceFailed, rgbWords);
  if (surfaceFailed) {
    KEngine::log("Creating surface failed: %s", SDL_GetError());
    return false;
  }
  if (texture == nullptr) {
    if (path)
      KEngine::log("Unable to create texture from %s! SDL Error: %s\n", path, SDL_GetError());
    else
      KEngine::log("Unable to create texture ! SDL Error: %s\n", SDL_GetError());
    return false;
  }
  adoptTexture(texture, width, height, scale, texels);
  const unsigned char *bytes = static_cast<const unsigned char *>(pixels);
  opaque_ = KHalfSize::allOpaque(bytes, static_cast<size_t>(width) * static_cast<size_t>(height), channels);
  halfWanted_ = mipmap_ && (width > 1 || height > 1) && !KPlatform::rendererHasMipmaps(currentRenderer());
  return true;
}

bool KGraphicSDL::loadPicture(const char *path) {
  std::string fixed = KPlatform::slashedPath(path);
  requestMipmaps(mipmap_);
  KPictureDecoder picture;
  bool hiRes = false;
  if (!decodeWithHiRes(fixed.c_str(), 0, picture, &hiRes)) {
    KEngine::log("Loading image failed: %s", picture.failureReason());
    return false;
  }
  float scale = halfSize_ ? 0.5f : hiRes ? 2.0f : 1.0f;
  if (picture.channels() != 3 && picture.channels() != 4) {
    KEngine::log("Unknown file format: %s", fixed.c_str());
    return false;
  }
  if (!makeTexture(picture.pixels(), picture.width(), picture.height(), picture.channels(), fixed.c_str(), scale,
                   picture.rgbWords()))
    return false;
  sourceArray_ = nullptr;
  renderTarget_ = false;
  return true;
}

bool KGraphicSDL::loadPictureWithMask(const char *path, const char *maskPath) {
  std::string fixed = KPlatform::slashedPath(path);
  std::string fixedMask = KPlatform::slashedPath(maskPath);
  requestMipmaps(mipmap_);
  struct HintReset {
    bool on;
    ~HintReset() {
      if (on)
        SDL_SetHint(KPlatform::kMipmapHint, "0");
    }
  } hintReset{mipmap_};

  KPictureDecoder picture;
  bool hiRes = false;
  if (!decodeWithHiRes(fixed.c_str(), 4, picture, &hiRes)) {
    KEngine::log("Loading image failed: %s", picture.failureReason());
    return false;
  }
  float scale = halfSize_ ? 0.5f : hiRes ? 2.0f : 1.0f;

  KPictureDecoder mask;
  char hiResMask[1024];
  if (hiRes)
    KEngine::makeHiResImagePath(hiResMask, fixedMask.c_str());
  if (!mask.decodeFile(hiRes ? hiResMask : fixedMask.c_str(), 0)) {
    KEngine::log("Loading mask image failed: %s", mask.failureReason());
    return false;
  }
  if (mask.width() != picture.width() || mask.height() != picture.height()) {
    KEngine::log("Image and mask size don't match: %s", fixed.c_str());
    return false;
  }
  int maskChannels = mask.channels();
  if (maskChannels < 1 || maskChannels > 4) {
    KEngine::log("Unknown file format: %s", fixedMask.c_str());
    return false;
  }
  size_t count = static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height());
  unsigned char *rgba = picture.pixels();
  const unsigned char *alpha = mask.pixels();
  for (size_t i = 0; i < count; ++i)
    rgba[i * 4 + 3] = alpha[i * static_cast<size_t>(maskChannels)];

  if (!makeTexture(rgba, picture.width(), picture.height(), 4, fixed.c_str(), scale))
    return false;
  sourceArray_ = nullptr;
  renderTarget_ = false;
  return true;
}

bool KGraphicSDL::loadPictureFromPtr(const char *, const unsigned char *, long, bool, bool, bool, int, int) {
  KEngine::log("!!!KGraphicSDL::loadPictureFromPtr stub.");
  return false;
}

bool KGraphicSDL::loadPictureWithMaskFromPtr(const char *, const unsigned char *, long, const char *,
                                             const unsigned char *, long, bool, bool, int, int) {
  KEngine::log("!!!KGraphicSDL::loadPictureWithMaskFromPtr stub.");
  return false;
}

bool KGraphicSDL::makePictureFromArray(uint32_t *pixels, int width, int height, bool flagA, bool flagB, int, int) {
  arrayFlags_[0] = flagA;
  arrayFlags_[1] = flagB;
  if (pixels == nullptr || width <= 0 || height <= 0) {
    KEngine::log("Creating surface failed: %s", "no pixels");
    return false;
  }
  if (!makeTexture(pixels, width, height, 4, nullptr, scale_))
    return false;
  sourceArray_ = pixels;
  renderTarget_ = false;
  return true;
}

void KGraphicSDL::pollArray() { KEngine::log("!!!KGraphicSDL::pollArray stub."); }

void KGraphicSDL::freePicture() {
  dropHalfSize();
  opaque_ = false;
  if (texture_)
    SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  texels_ = {};
  owner_ = nullptr;
  pixelWidth_ = pixelHeight_ = 0;
  width_ = height_ = 0;
}

// Render targets.

bool KGraphicSDL::makeRenderTarget(int width, int height, bool, bool, bool) {
  SDL_Texture *texture =
      SDL_CreateTexture(currentRenderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
  if (texture == nullptr) {
    KEngine::log("Failed creating render texture: %s\n", SDL_GetError());
    return false;
  }
  adoptTexture(texture, width, height, scale_);
  sourceArray_ = nullptr;
  renderTarget_ = true;
  return true;
}

void KGraphicSDL::beginRenderToTarget() {
  if (!renderTarget_ || texture_ == nullptr)
    return;
  KRenderTargetStack::push(this);
  SDL_SetRenderTarget(currentRenderer(), texture_);
}

void KGraphicSDL::endRenderToTarget() {
  if (!renderTarget_)
    return;
  // Always back to the window, even from a nested target.
  SDL_Renderer *renderer = currentRenderer();
  if (renderer)
    SDL_SetRenderTarget(renderer, nullptr);
  KRenderTargetStack::pop();
}

bool KGraphicSDL::isRenderTargetLost() {
  KEngine::log("!!!KGraphicSDL::isRenderTargetLost stub.");
  return false;
}

bool KGraphicSDL::grabBackBuffer(void *, int, int) {
  KEngine::log("!!!KGraphicSDL::grabBackBuffer stub.");
  return false;
}

int KGraphicSDL::getSurfaceWidth() {
  KEngine::log("!!!KGraphicSDL::getSurfaceWidth stub.");
  return 0;
}

int KGraphicSDL::getSurfaceHeight() {
  KEngine::log("!!!KGraphicSDL::getSurfaceHeight stub.");
  return 0;
}

// Settings.

void KGraphicSDL::setTextureFiltering(bool linear) {
  if (linear == filtering_)
    return;
  filtering_ = linear;
  if (texture_)
    SDL_SetTextureScaleMode(texture_, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  if (half_)
    SDL_SetTextureScaleMode(half_, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

void KGraphicSDL::setBlendMode(int mode) {
  if (mode == blendMode_)
    return;
  blendMode_ = mode;
  if (mode == 0)
    sdlBlendMode_ = SDL_BLENDMODE_ADD;
  else if (mode == 1)
    sdlBlendMode_ = SDL_BLENDMODE_BLEND;
  if (texture_)
    SDL_SetTextureBlendMode(texture_, sdlBlendMode_);
  textureBlend_ = sdlBlendMode_;
  if (half_)
    SDL_SetTextureBlendMode(half_, sdlBlendMode_);
  halfBlend_ = sdlBlendMode_;
}

void KGraphicSDL::setAlphaOp(int, int) { KEngine::log("!!!KGraphicSDL::setAlphaOp stub."); }

void KGraphicSDL::setWrapMode(int mode) {
  if (mode == wrapMode_)
    return;
  wrapMode_ = mode;
  if (texture_)
    KPlatform::setTextureWrapMode(texture_, mode == 1);
}

void KGraphicSDL::setColor(float r, float g, float b, float a) {
  alpha_ = a >= 1.0f ? 1.0f : a > 0.0f ? a : 0.0f;
  color_[0] = colorByte(r);
  color_[1] = colorByte(g);
  color_[2] = colorByte(b);
  color_[3] = colorByte(alpha_);
}

void KGraphicSDL::resetColor() {
  alpha_ = 1.0f;
  color_[0] = color_[1] = color_[2] = color_[3] = 255;
}

void KGraphicSDL::applyAlpha(float alpha) { color_[3] = colorByte(alpha * alpha_); }

// Untextured shapes.

void KGraphicSDL::plotPixel(float, float, float, float, float, float a) {
  if (a > 0)
    KEngine::log("!!!KGraphicSDL::plotPixel stub.");
}

void KGraphicSDL::drawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a) {
  SDL_Renderer *renderer = currentRenderer();
  if (!(a > 0) || renderer == nullptr)
    return;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, colorByte(r), colorByte(g), colorByte(b), colorByte(a));
  SDL_RenderDrawLineF(renderer, x1, y1, x2, y2);
}

void KGraphicSDL::fillRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a) {
  SDL_Renderer *renderer = currentRenderer();
  if (!(a > 0) || renderer == nullptr)
    return;
  const KViewTransform &view = currentView();
  float px1, py1, px2, py2;
  view.apply(x1, y1, &px1, &py1);
  view.apply(x2, y2, &px2, &py2);
  SDL_Rect rect = {truncate(px1), truncate(py1), truncate(px2 - px1), truncate(py2 - py1)};
  // The software renderer widens an empty or reversed rectangle to a
  // one-pixel line; the others fill nothing and the mirrored area.
  if (rect.w == 0 || rect.h == 0)
    return;
  if (rect.w < 0) {
    rect.x += rect.w;
    rect.w = -rect.w;
  }
  if (rect.h < 0) {
    rect.y += rect.h;
    rect.h = -rect.h;
  }
  // Blending an opaque colour changes nothing but costs a pass per pixel.
  const uint8_t alpha = colorByte(a);
  SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, colorByte(r), colorByte(g), colorByte(b), alpha);
  SDL_RenderFillRect(renderer, &rect);
}

void KGraphicSDL::fillQuadGradient(const KVector2 &p1, const KVector2 &p2, const KVector2 &p3, const KVector2 &p4,
                                   const KColor &c1, const KColor &c2, const KColor &c3, const KColor &c4) {
  SDL_Renderer *renderer = currentRenderer();
  SDL_Texture *white = KWindowSDL::getWhiteTexture();
  if (!(c1.a > 0) || renderer == nullptr || white == nullptr)
    return;
  const KViewTransform &view = currentView();
  SDL_Vertex v[4];
  const KVector2 *points[4] = {&p1, &p2, &p4, &p3};
  const KColor *colors[4] = {&c1, &c2, &c3, &c4};
  for (int i = 0; i < 4; ++i) {
    view.apply(points[i]->x, points[i]->y, &v[i].position.x, &v[i].position.y);
    v[i].color = colorOf(*colors[i]);
  }
  setTexCoords(v, 0, 0, 1, 1, 1, 1);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  bool opaque = v[0].color.a == 255 && v[1].color.a == 255 && v[2].color.a == 255 && v[3].color.a == 255;
  SDL_SetTextureBlendMode(white, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  drawQuad(white, v);
}

void KGraphicSDL::fillQuad(const KVector2 &p1, const KVector2 &p2, const KVector2 &p3, const KVector2 &p4, float r,
                           float g, float b, float a) {
  KColor color;
  color.r = r;
  color.g = g;
  color.b = b;
  color.a = a;
  fillQuadGradient(p1, p2, p3, p4, color, color, color, color);
}

// Textured draws.

void KGraphicSDL::drawQuad(SDL_Texture *texture, const SDL_Vertex vertices[4]) {
  SDL_Renderer *renderer = currentRenderer();
  if (renderer)
    SDL_RenderGeometry(renderer, texture, vertices, 4, quadIndices(vertices), 6);
}

bool KGraphicSDL::drawnAtHalfOrLess(const SDL_Vertex v[4]) const {
  auto texels = [this](const SDL_Vertex &a, const SDL_Vertex &b) {
    float du = (b.tex_coord.x - a.tex_coord.x) * pixelWidth_, dv = (b.tex_coord.y - a.tex_coord.y) * pixelHeight_;
    return du * du + dv * dv;
  };
  auto pixels = [](const SDL_Vertex &a, const SDL_Vertex &b) {
    float dx = b.position.x - a.position.x, dy = b.position.y - a.position.y;
    return dx * dx + dy * dy;
  };
  const float along = texels(v[0], v[1]), across = texels(v[0], v[2]);
  // Squared lengths: half size or less along both sides of the picture.
  const float slack = 1.0001f;
  return along > 0 && across > 0 && pixels(v[0], v[1]) * 4 <= along * slack &&
         pixels(v[0], v[2]) * 4 <= across * slack;
}

void KGraphicSDL::drawPicture(SDL_Vertex v[4]) {
  SDL_Renderer *renderer = currentRenderer();
  if (renderer == nullptr)
    return;
  SDL_Texture *texture = texture_;
  int textureWidth = static_cast<int>(pixelWidth_), textureHeight = static_cast<int>(pixelHeight_);
  SDL_BlendMode *applied = &textureBlend_;
  const KSoftTriangles::Texels *texels = &texels_;
  const bool small = (half_ || halfWanted_) && drawnAtHalfOrLess(v);
  if (small && !half_)
    makeHalfSizeFromTexture();
  if (small && half_) {
    texture = half_;
    const float su = pixelWidth_ / (2.0f * halfWidth_), sv = pixelHeight_ / (2.0f * halfHeight_);
    for (int i = 0; i < 4; ++i) {
      v[i].tex_coord.x *= su;
      v[i].tex_coord.y *= sv;
    }
    textureWidth = halfWidth_;
    textureHeight = halfHeight_;
    applied = &halfBlend_;
    texels = &halfTexels_;
  }
  if (texture) {
    SDL_BlendMode mode = sdlBlendMode_;
    if (opaque_ && mode == SDL_BLENDMODE_BLEND && v[0].color.a == 255 && v[1].color.a == 255 &&
        v[2].color.a == 255 && v[3].color.a == 255)
      mode = SDL_BLENDMODE_NONE;
    if (mode != *applied) {
      SDL_SetTextureBlendMode(texture, mode);
      *applied = mode;
    }
  }
  SDL_Rect visible;
  if (KQuadClip::visibleRect(renderer, &visible)) {
    SDL_Vertex polygon[KQuadClip::kMaxPolygon];
    int count = 0;
    switch (KQuadClip::clip(v, visible, textureWidth, textureHeight, polygon, &count)) {
    case KQuadClip::Result::Outside:
      return;
    case KQuadClip::Result::Polygon: {
      int indices[3 * (KQuadClip::kMaxPolygon - 2)];
      for (int i = 0; i + 2 < count; ++i) {
        indices[3 * i] = 0;
        indices[3 * i + 1] = i + 1;
        indices[3 * i + 2] = i + 2;
      }
      drawTriangles(renderer, texture, *texels, *applied, polygon, count, indices, 3 * (count - 2));
      return;
    }
    case KQuadClip::Result::Tiles:
      KQuadClip::forEachTile(v, visible, textureWidth, textureHeight, [&](const SDL_Vertex q[4]) {
        SDL_RenderGeometry(renderer, texture, q, 4, quadIndices(q), 6);
      });
      return;
    default:
      break;
    }
  }
  drawTriangles(renderer, texture, *texels, *applied, v, 4, quadIndices(v), 6);
}

void KGraphicSDL::drawTriangles(SDL_Renderer *renderer, SDL_Texture *texture, const KSoftTriangles::Texels &texels,
                                SDL_BlendMode mode, const SDL_Vertex *vertices, int count, const int *indices,
                                int indexCount) {
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  if (g_ownTriangles && texture && texels.pixels && softwareRenderer(renderer) &&
      SDL_GetRenderTarget(renderer) == nullptr && !KSoftTriangles::copiedAsRectangle(vertices, indices, indexCount)) {
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    KSoftTriangles::Canvas canvas;
    canvas.surface = SDL_GetWindowSurface(window->getSDLWindow());
    int width = 0, height = 0;
    if (scaleX == 1.0f && scaleY == 1.0f && KSoftTriangles::supports(texels, canvas.surface, mode) &&
        SDL_GetRendererOutputSize(renderer, &width, &height) == 0 && width == canvas.surface->w &&
        height == canvas.surface->h) {
      // What SDL still holds queued lies below.
      SDL_RenderFlush(renderer);
      SDL_RenderGetViewport(renderer, &canvas.viewport);
      canvas.clipped = SDL_RenderIsClipEnabled(renderer);
      SDL_RenderGetClipRect(renderer, &canvas.clip);
      if (KSoftTriangles::draw(texels, canvas, vertices, count, indices, indexCount, mode))
        return;
    }
  }
  SDL_RenderGeometry(renderer, texture, vertices, count, indices, indexCount);
}

void KGraphicSDL::blitModel(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                            float zoomX, float zoomY, float alpha, bool flipX, bool flipY, float pivotX,
                            float pivotY) {
  if (!(zoomX > 0) || !(alpha > 0))
    return;
  float w = sx2 - sx1, h = sy2 - sy1;
  float rx = w / 2 + pivotX, ry = h / 2 + pivotY;
  // Most blits are not turned (every glyph of text): no cosine for them.
  float c = 1.0f, s = 0.0f;
  if (angle != 0.0f) {
    float theta = -angle * 0.0174533f;
    c = std::cos(theta);
    s = std::sin(theta);
  }
  const float local[6] = {c * zoomX, -s * zoomY, dx + rx, s * zoomX, c * zoomY, dy + ry};
  applyAlpha(alpha);

  drawRect(local, -rx, -ry, -rx + w, -ry + h, flipX, flipY, sx1, sy1, sx2, sy2);
}

void KGraphicSDL::drawRect(const float local[6], float x0, float y0, float x1, float y1, bool flipX, bool flipY,
                           float sx1, float sy1, float sx2, float sy2) {
  if (flipX)
    std::swap(x0, x1);
  if (flipY)
    std::swap(y0, y1);
  Affine m = viewTimes({local[0], local[1], local[2], local[3], local[4], local[5]});
  SDL_Vertex v[4];
  v[0].position = m.apply(x0, y0);
  v[1].position = m.apply(x1, y0);
  v[2].position = m.apply(x0, y1);
  v[3].position = m.apply(x1, y1);
  SDL_Color color = {color_[0], color_[1], color_[2], color_[3]};
  for (auto &vertex : v)
    vertex.color = color;
  setTexCoords(v, sx1, sy1, sx2, sy2, width_, height_);
  drawPicture(v);
}

void KGraphicSDL::blitRect(float, float, float, float, short, short, bool, bool) {
  KEngine::log("!!!KGraphicSDL::blitRect stub.");
}

void KGraphicSDL::blitRectFx(float sx1, float sy1, float sx2, float sy2, short dx, short dy, float angle, float zoom,
                             bool flipX, bool flipY, float pivotX, float pivotY) {
  if (!(zoom > 0))
    return;
  KEngine::log("!!!KGraphicSDL::blitRectFx stub.");
  blitAlphaRectFx(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, 1.0f, flipX, flipY, pivotX, pivotY);
}

void KGraphicSDL::blitAlphaRect(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX,
                                bool flipY) {
  static const float identity[6] = {1, 0, 0, 0, 1, 0};
  drawRect(identity, dx, dy, dx + (sx2 - sx1), dy + (sy2 - sy1), flipX, flipY, sx1, sy1, sx2, sy2);
}

void KGraphicSDL::blitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, short dx, short dy, float angle,
                                  float zoom, float alpha, bool flipX, bool flipY, float pivotX, float pivotY) {
  blitModel(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, zoom, alpha, flipX, flipY, pivotX, pivotY);
}

void KGraphicSDL::blitArbitraryQuad(const KVector2 &s1, const KVector2 &s2, const KVector2 &s3, const KVector2 &s4,
                                    const KVector2 &q1, const KVector2 &q2, const KVector2 &q3, const KVector2 &q4) {
  const KVector2 *source[4] = {&s1, &s2, &s4, &s3};
  const KVector2 *dest[4] = {&q1, &q2, &q4, &q3};
  SDL_Color color = {color_[0], color_[1], color_[2], color_[3]};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].position = {dest[i]->x, dest[i]->y};
    v[i].color = color;
    v[i].tex_coord = {width_ > 0 ? source[i]->x / width_ : 0, height_ > 0 ? source[i]->y / height_ : 0};
  }
  drawPicture(v);
}

void KGraphicSDL::stretchAlphaRect(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                   float dy2, float alpha, float, bool flipX, bool flipY, int, int) {
  if (!(alpha > 0))
    return;
  applyAlpha(alpha);
  if (flipX)
    std::swap(dx1, dx2);
  if (flipY)
    std::swap(dy1, dy2);
  SDL_Color color = {color_[0], color_[1], color_[2], color_[3]};
  SDL_Vertex v[4];
  v[0].position = {dx1, dy1};
  v[1].position = {dx2, dy1};
  v[2].position = {dx1, dy2};
  v[3].position = {dx2, dy2};
  for (auto &vertex : v)
    vertex.color = color;
  setTexCoords(v, sx1, sy1, sx2, sy2, width_, height_);
  drawPicture(v);
}

void KGraphicSDL::blitRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX, bool flipY) {
  KEngine::log("!!!KGraphicSDL::blitRectF stub.");
  blitAlphaRectFxF(sx1, sy1, sx2, sy2, dx, dy, 0.0f, 1.0f, 1.0f, flipX, flipY, 0.0f, 0.0f);
}

void KGraphicSDL::blitRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoom,
                              bool flipX, bool flipY, float pivotX, float pivotY) {
  if (!(zoom > 0))
    return;
  KEngine::log("!!!KGraphicSDL::blitRectFxF stub.");
  blitAlphaRectFxF(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, 1.0f, flipX, flipY, pivotX, pivotY);
}

void KGraphicSDL::blitAlphaRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX,
                                 bool flipY) {
  KEngine::log("!!!KGraphicSDL::blitAlphaRectF stub.");
  blitAlphaRectFxF(sx1, sy1, sx2, sy2, dx, dy, 0.0f, 1.0f, 1.0f, flipX, flipY, 0.0f, 0.0f);
}

void KGraphicSDL::blitAlphaRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                   float zoom, float alpha, bool flipX, bool flipY, float pivotX, float pivotY) {
  blitModel(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, zoom, alpha, flipX, flipY, pivotX, pivotY);
}

void KGraphicSDL::blitAlphaRectFxScaledF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                         float zoomX, float zoomY, float alpha, bool flipX, bool flipY, float pivotX,
                                         float pivotY) {
  blitModel(sx1, sy1, sx2, sy2, dx, dy, angle, zoomX, zoomY, alpha, flipX, flipY, pivotX, pivotY);
}

void KGraphicSDL::blitTransformedColored(float sx1, float sy1, float sx2, float sy2, float a, float b, float tx,
                                         float c, float d, float ty, float alpha, const KColor &topLeft,
                                         const KColor &topRight, const KColor &bottomLeft,
                                         const KColor &bottomRight) {
  if (!(alpha > 0))
    return;
  float w = sx2 - sx1, h = sy2 - sy1;
  Affine m = viewTimes({a, b, tx, c, d, ty});
  SDL_Vertex v[4];
  v[0].position = m.apply(0, 0);
  v[1].position = m.apply(w, 0);
  v[2].position = m.apply(0, h);
  v[3].position = m.apply(w, h);
  v[0].color = colorOf(topLeft);
  v[1].color = colorOf(topRight);
  v[2].color = colorOf(bottomLeft);
  v[3].color = colorOf(bottomRight);
  setTexCoords(v, sx1, sy1, sx2, sy2, width_, height_);
  drawPicture(v);
}

void KGraphicSDL::blitTransformed(float sx1, float sy1, float sx2, float sy2, float a, float b, float tx, float c,
                                  float d, float ty, float alpha) {
  if (!(alpha > 0))
    return;
  KVector2 p1, p2, p3, p4;
  p2.x = p3.x = sx2 - sx1;
  p3.y = p4.y = sy2 - sy1;
  blitTransformedQuad(sx1, sy1, sx2, sy2, a, b, tx, c, d, ty, p1, p2, p3, p4, 0, 0, 0, alpha);
}

void KGraphicSDL::blitTransformedQuad(float sx1, float sy1, float sx2, float sy2, float a, float b, float tx, float c,
                                      float d, float ty, const KVector2 &p1, const KVector2 &p2, const KVector2 &p3,
                                      const KVector2 &p4, int, int, int, float alpha) {
  if (!(alpha > 0))
    return;
  applyAlpha(alpha);
  Affine m = viewTimes({a, b, tx, c, d, ty});
  SDL_Vertex v[4];
  v[0].position = m.apply(p1.x, p1.y);
  v[1].position = m.apply(p2.x, p2.y);
  v[2].position = m.apply(p4.x, p4.y);
  v[3].position = m.apply(p3.x, p3.y);
  SDL_Color color = {color_[0], color_[1], color_[2], color_[3]};
  for (auto &vertex : v)
    vertex.color = color;
  setTexCoords(v, sx1, sy1, sx2, sy2, width_, height_);
  drawPicture(v);
}

void KGraphicSDL::drawMesh(KMesh *mesh, float a, float b, float tx, float c, float d, float ty) {
  SDL_Renderer *renderer = currentRenderer();
  if (mesh == nullptr || mesh->positions == nullptr || mesh->outPositions == nullptr || mesh->colors == nullptr ||
      mesh->texCoords == nullptr || mesh->indices == nullptr || mesh->vertexCount <= 0 || mesh->indexCount <= 0)
    return;
  Affine m = viewTimes({a, b, tx, c, d, ty});
  for (int i = 0; i < mesh->vertexCount; ++i) {
    SDL_FPoint p = m.apply(mesh->positions[2 * i], mesh->positions[2 * i + 1]);
    mesh->outPositions[2 * i] = p.x;
    mesh->outPositions[2 * i + 1] = p.y;
  }
  if (renderer)
    SDL_RenderGeometryRaw(renderer, texture_, mesh->outPositions, 8, reinterpret_cast<const SDL_Color *>(mesh->colors),
                          4, mesh->texCoords, 8, mesh->vertexCount, mesh->indices, mesh->indexCount, 4);
}

void KGraphicSDL::blitAlphaRectMaskedF(KGraphic *, float, float, float, float, float, float, float, float, float,
                                       float, float, bool, bool, float) {
  KEngine::log("!!!KGraphicSDL::blitAlphaRectMaskedF stub.");
}

float KGraphicSDL::get3dUDivider() {
  KEngine::log("!!!KGraphicSDL::get3dUDivider stub.");
  return 1.0f;
}

float KGraphicSDL::get3dVDivider() {
  KEngine::log("!!!KGraphicSDL::get3dVDivider stub.");
  return 1.0f;
}

void KGraphicSDL::blitSplicedRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy, float angle,
                                    float zoom, bool flipX, bool flipY, float pivotX, float pivotY) {
  blitSplicedRectFxF(sx1, sy1, sx2, sy2, static_cast<float>(dx), static_cast<float>(dy), angle, zoom, flipX, flipY,
                     pivotX, pivotY);
}

void KGraphicSDL::blitSplicedAlphaRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy, float angle,
                                         float zoom, float alpha, bool flipX, bool flipY, float pivotX,
                                         float pivotY) {
  blitSplicedAlphaRectFxF(sx1, sy1, sx2, sy2, static_cast<float>(dx), static_cast<float>(dy), angle, zoom, alpha,
                          flipX, flipY, pivotX, pivotY);
}

void KGraphicSDL::blitSplicedRectFxF(float, float, float, float, float, float, float, float, bool, bool, float,
                                     float) {
  KEngine::log("!!!KGraphicSDL::blitSplicedRectFxF stub.");
}

void KGraphicSDL::blitSplicedAlphaRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                          float zoom, float alpha, bool flipX, bool flipY, float pivotX,
                                          float pivotY) {
  KEngine::log("!!!KGraphicSDL::blitSplicedAlphaRectFxF stub.");
  blitAlphaRectFxF(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, alpha, flipX, flipY, pivotX, pivotY);
}

// Reading back.

void KGraphicSDL::makeHalfSizeFromTexture() {
  halfWanted_ = false; // one try
  SDL_Renderer *renderer = currentRenderer();
  if (renderer == nullptr || texture_ == nullptr)
    return;
  // Reading back switches targets, which resets the drawing area.
  SDL_Rect viewport, clip;
  SDL_RenderGetViewport(renderer, &viewport);
  const bool clipped = SDL_RenderIsClipEnabled(renderer);
  SDL_RenderGetClipRect(renderer, &clip);
  // The picture's own pixels, whatever tint the last draw left on it.
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureColorMod(texture_, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture_, &a);
  SDL_SetTextureColorMod(texture_, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture_, 255);
  int width = 0, height = 0;
  SDL_Texture *previous = nullptr;
  SDL_Texture *target = copyToTarget(SDL_PIXELFORMAT_RGBA32, &width, &height, &previous);
  SDL_SetTextureColorMod(texture_, r, g, b);
  SDL_SetTextureAlphaMod(texture_, a);
  if (target == nullptr)
    return;
  std::vector<unsigned char> pixels;
  bool read = false;
  try {
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) == 0;
  } catch (const std::bad_alloc &) {
  }
  SDL_SetRenderTarget(renderer, previous);
  SDL_DestroyTexture(target);
  SDL_RenderSetViewport(renderer, &viewport);
  SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
  if (read)
    makeHalfSize(pixels.data(), width, height, 4);
}

SDL_Texture *KGraphicSDL::copyToTarget(SDL_PixelFormatEnum format, int *width, int *height, SDL_Texture **previous) {
  SDL_Renderer *renderer = currentRenderer();
  if (SDL_QueryTexture(texture_, nullptr, nullptr, width, height) != 0) {
    KEngine::log("Failed querying texture: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_Texture *target = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, *width, *height);
  if (target == nullptr) {
    KEngine::log("Failed creating render texture: %s\n", SDL_GetError());
    return nullptr;
  }
  *previous = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, target) != 0) {
    KEngine::log("Failed setting render target: %s\n", SDL_GetError());
    SDL_DestroyTexture(target);
    return nullptr;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  // Copy the pixels as they are: blending would darken translucent pixels
  // and leave additive pictures transparent.
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(texture_, &mode);
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  int copied = SDL_RenderCopy(renderer, texture_, nullptr, nullptr);
  SDL_SetTextureBlendMode(texture_, mode);
  if (copied != 0) {
    KEngine::log("Failed copying texture data: %s\n", SDL_GetError());
    SDL_SetRenderTarget(renderer, *previous);
    SDL_DestroyTexture(target);
    return nullptr;
  }
  return target;
}

uint32_t *KGraphicSDL::readPixels() {
  int width = 0, height = 0;
  SDL_Texture *previous = nullptr;
  SDL_Texture *target = copyToTarget(SDL_PIXELFORMAT_ARGB8888, &width, &height, &previous);
  if (target == nullptr)
    return nullptr;
  SDL_Renderer *renderer = currentRenderer();
  uint32_t *pixels = new (std::nothrow) uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]();
  if (pixels == nullptr)
    KEngine::log("Failed allocating memory\n");
  else if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, width * 4) != 0)
    KEngine::log("Failed reading pixel data: %s\n", SDL_GetError());
  SDL_SetRenderTarget(renderer, previous);
  SDL_DestroyTexture(target);
  return pixels;
}

bool KGraphicSDL::saveAsFile(const char *path, int kind) {
  if (kind != 0 && kind != 1 && kind != 3)
    return false;
  int width = 0, height = 0;
  SDL_Texture *previous = nullptr;
  SDL_Texture *target = copyToTarget(SDL_PIXELFORMAT_RGBA32, &width, &height, &previous);
  if (target == nullptr)
    return false;
  SDL_Renderer *renderer = currentRenderer();
  std::vector<unsigned char> pixels;
  bool read = false;
  try {
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) == 0;
    if (!read)
      KEngine::log("Failed reading pixel data: %s\n", SDL_GetError());
  } catch (const std::bad_alloc &) {
    KEngine::log("Failed allocating memory\n");
  }
  SDL_SetRenderTarget(renderer, previous);
  SDL_DestroyTexture(target);
  if (!read)
    return false;

  std::string encoded;
  bool ok = false;
  if (kind == 3) {
    ok = stbi_write_png_to_func(appendBytes, &encoded, width, height, 4, pixels.data(), width * 4) != 0;
    if (!ok)
      KEngine::log("Failed stbi_write_png\n");
  } else if (kind == 1) {
    ok = stbi_write_jpg_to_func(appendBytes, &encoded, width, height, 4, pixels.data(), 85) != 0;
    if (!ok)
      KEngine::log("Failed stbi_write_jpg\n");
  } else {
    ok = stbi_write_bmp_to_func(appendBytes, &encoded, width, height, 4, pixels.data()) != 0;
    if (!ok)
      KEngine::log("Failed stbi_write_bmp\n");
  }
  if (!ok)
    return false;
  std::string fixed = KPlatform::slashedPath(path);
  if (!KAtomicFile::write(fixed, encoded)) {
    KEngine::log("Failed writing %s", fixed.c_str());
    return false;
  }
  return true;
}
