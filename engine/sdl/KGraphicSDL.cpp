// KGraphicSDL: the picture's life (loading, textures, render targets) and
// its drawing state; drawing and reading back are in KGraphicSDLDraw.cpp and
// KGraphicSDLRead.cpp.
#include "engine/sdl/KGraphicSDL.h"

#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KHalfSize.h"
#include "engine/sdl/KPictureDecoder.h"
#include "engine/sdl/KPicturePrefetch.h"
#include "engine/platform/KPlatform.h"
#include "engine/platform/KRenderExtras.h"
#include "engine/sdl/KGraphicSDLShared.h"
#include "engine/sdl/KRenderTargetStack.h"
#include "engine/sdl/KWindowSDL.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kgraphicsdl::currentRenderer;
using kgraphicsdl::softwareRenderer;

// Every picture alive, so the window can release their textures before it
// destroys the renderer that owns them.
KList<KGraphicSDL> g_live;

// False while there is no graphics window, so a picture loaded then reads the plain path alone.
bool hiResArt() {
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  return window && window->getHiResArt();
}

// Mipmap hint "1" for the loads of a picture that asks for mipmaps.
void requestMipmaps(bool on) {
  // With on false the hint keeps the value it had. Setting it back to "0" is up to the caller, as
  // HintReset does in loadPictureWithMask.
  if (on)
    SDL_SetHint(KPlatform::kMipmapHint, "1");
}

// A picture on the software renderer becomes a streaming texture of 32-bit
// pixels (byte order RGBA, or xRGB words for one without alpha): SDL keeps
// its pixels in place there, so our own loops read them without a copy of
// their own. Null when that cannot be made.
SDL_Texture *streamingTexture(SDL_Renderer *renderer, const void *pixels, int width, int height,
                              KSoftTriangles::Texels *texels, Uint32 format = SDL_PIXELFORMAT_RGBA32) {
  SDL_Texture *texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (texture == nullptr)
    return nullptr;
  void *target = nullptr;
  int pitch = 0;
  // The null rectangle locks the whole texture. On failure the half-made texture is destroyed, so
  // makeTextureOf can go on to the surface path without a leak.
  if (SDL_LockTexture(texture, nullptr, &target, &pitch) != 0 || target == nullptr) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  // The source rows are packed at 4 bytes a pixel, but the texture's pitch may be wider, so one
  // memcpy of the whole picture could shear it. At width 100, row 3 is read from byte 1200 and
  // written at 3 * pitch.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t *>(target) + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                static_cast<const uint8_t *>(pixels) + static_cast<size_t>(y) * row, row);
  SDL_UnlockTexture(texture);
  // The pointer outlives the unlock but not the texture. Whoever destroys the texture must clear
  // the Texels with it, or drawTriangles would read freed memory.
  texels->pixels = static_cast<const uint8_t *>(target);
  texels->pitch = pitch;
  texels->width = width;
  texels->height = height;
  texels->format = format;
  // Its texels are written only here.
  static std::atomic<uint64_t> serials{0};
  // One counter serves every call, so a new texture that lands on a freed one's address still has
  // a different serial. The first serial is 1.
  texels->serial = ++serials;
  return texture;
}

// A texture of the pixels (3 or 4 bytes each); on the software renderer
// with the texels our own loop reads. Null, with SDL's error, on failure.
SDL_Texture *makeTextureOf(const void *pixels, int width, int height, int channels, KSoftTriangles::Texels *texels,
                           bool *surfaceFailed, const uint32_t *rgbWords = nullptr) {
  *texels = {};
  *surfaceFailed = false;
  SDL_Renderer *renderer = currentRenderer();
  // Failure in either streaming attempt is not final: the code falls through to the surface, the
  // texels stay empty, and drawTriangles then leaves the picture to SDL.
  if (channels == 4 && softwareRenderer(renderer)) {
    if (SDL_Texture *texture = streamingTexture(renderer, pixels, width, height, texels))
      return texture;
  }
  // The format SDL would give it from the surface below.
  if (channels == 3 && rgbWords && softwareRenderer(renderer)) {
    if (SDL_Texture *texture = streamingTexture(renderer, rgbWords, width, height, texels, SDL_PIXELFORMAT_RGB888))
      return texture;
  }
  // SDL wants a non-const pointer, but the pixels are only read here: the surface borrows them and
  // the texture gets its own copy. The caller may free them once this returns.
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
  // The flag lets makeTexture tell a failed surface from a failed texture, since both come back as
  // null.
  if (surface == nullptr) {
    *surfaceFailed = true;
    return nullptr;
  }
  SDL_Texture *texture = SDL_CreateTextureFromSurface(renderer, surface);
  // This frees only the surface's header; the pixels it was wrapped around stay with the caller.
  SDL_FreeSurface(surface);
  return texture;
}

} // namespace

uint8_t KGraphicSDL::colorByte(float value) {
  if (value >= 1.0f)
    return 255;
  // Written as a negated test so that NaN, which fails both comparisons, becomes 0 and never
  // reaches the cast. In between, 0.5 gives 127.9995, so 127, and 0.999 gives 255.
  if (!(value > 0.0f))
    return 0;
  return static_cast<uint8_t>(value * 255.999f);
}

// A picture is on the list from construction to destruction, with or without a texture, which is
// what releaseTextures relies on to find it.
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
  // The walk changes pictures but not the list, so getNext stays valid. Pictures whose owner_ is
  // another renderer are left as they are.
  for (KGraphicSDL *graphic = g_live.getHead(); graphic; graphic = KList<KGraphicSDL>::getNext(graphic)) {
    if (graphic->texture_ && graphic->owner_ == renderer) {
      graphic->dropHalfSize();
      SDL_DestroyTexture(graphic->texture_);
      graphic->texture_ = nullptr;
      graphic->texels_ = {};
      graphic->owner_ = nullptr;
      // Zero sizes matter to later draws: setTexCoords tests for them and gives coordinate 0
      // instead of dividing by zero.
      graphic->pixelWidth_ = graphic->pixelHeight_ = 0;
      graphic->width_ = graphic->height_ = 0;
    }
  }
}

// Counts empty pictures too, not just those with a texture.
int KGraphicSDL::liveCount() { return g_live.getCount(); }


void KGraphicSDL::setColorKey(bool enabled, uint8_t r, uint8_t g, uint8_t b) {
  colorKeyEnabled_ = enabled;
  // Packed as 0xRRGGBB: (255, 128, 0) becomes 0xFF8000. A disabled key is stored as 0.
  colorKey_ = enabled ? (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b : 0;
}

// Loading.

bool KGraphicSDL::decodeWithHiRes(const char *path, int channels, KPictureDecoder &picture, bool *hiRes) {
  *hiRes = false;
  // hiRes becomes true only when the hi-res file itself was decoded, because the loads turn it
  // into a scale of 2. A hi-res file that fails is not logged; the plain file then decides the
  // result.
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
  // The setting is read once, so picture and mask are fetched in the same variant. Slashes are
  // fixed before the hi-res name is made, in the same order as the loads do it.
  auto firstRead = [hiRes](const char *file) {
    std::string fixed = KPlatform::slashedPath(file);
    if (!hiRes)
      return fixed;
    char hiResPath[1024];
    KEngine::makeHiResImagePath(hiResPath, fixed.c_str());
    return std::string(hiResPath);
  };
  // The second argument is the channel count the matching load asks its decoder for: 0 for a
  // picture alone, 4 for one that takes a mask, 0 for the mask. Change them together with the
  // loads.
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
  // makeTexture works this out from the pixels afterwards. A render target keeps false, as its
  // content is drawn later.
  opaque_ = false;
  // Must be the renderer that made the texture, since releaseTextures picks its victims by this
  // field.
  owner_ = currentRenderer();
  scale_ = scale;
  pixelWidth_ = static_cast<float>(pixelWidth);
  pixelHeight_ = static_cast<float>(pixelHeight);
  // The logical size callers see. A 200-pixel texture is 100 wide at scale 2 and 400 wide at scale
  // 0.5.
  width_ = pixelWidth_ / scale_;
  height_ = pixelHeight_ / scale_;
  // SDL keeps these modes per texture, so a new texture has to be given the picture's settings
  // again.
  SDL_SetTextureScaleMode(texture_, filtering_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(texture_, sdlBlendMode_);
  textureBlend_ = sdlBlendMode_;
}

// Texels and texture go together, as one points into the other. Clearing halfWanted_ stops a later
// draw from making a copy until makeTexture asks for one again.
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
  // The halved pixels are passed on as 4 channels whatever the source had, so halve must return 4
  // bytes a pixel. The vector can go at the end, since the texture holds its own copy.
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
  // Reached only with a good texture, so a failed load leaves the previous picture as it was.
  adoptTexture(texture, width, height, scale, texels);
  const unsigned char *bytes = static_cast<const unsigned char *>(pixels);
  // Has to follow adoptTexture, which clears the flag.
  opaque_ = KHalfSize::allOpaque(bytes, static_cast<size_t>(width) * static_cast<size_t>(height), channels);
  // A 1x1 picture has nothing to halve. Only the wish is noted here; drawPicture has the copy made
  // when a draw is small enough.
  halfWanted_ = mipmap_ && (width > 1 || height > 1) && !KPlatform::rendererHasMipmaps(currentRenderer());
  return true;
}

bool KGraphicSDL::loadPicture(const char *path) {
  std::string fixed = KPlatform::slashedPath(path);
  requestMipmaps(mipmap_);
  KPictureDecoder picture;
  bool hiRes = false;
  // Channel count 0 leaves the choice to the decoder, hence the check for 3 or 4 below.
  if (!decodeWithHiRes(fixed.c_str(), 0, picture, &hiRes)) {
    KEngine::log("Loading image failed: %s", picture.failureReason());
    return false;
  }
  // halfSize_ wins over hi-res. A 512-pixel file is 1024 wide with halfSize_, 256 as hi-res art
  // and 512 otherwise.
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
  // The destructor puts the hint back on every way out, including the early failures below.
  struct HintReset {
    bool on;
    ~HintReset() {
      if (on)
        SDL_SetHint(KPlatform::kMipmapHint, "0");
    }
  } hintReset{mipmap_};

  KPictureDecoder picture;
  bool hiRes = false;
  // Four channels are asked for so that each pixel has an alpha byte for the mask to overwrite.
  if (!decodeWithHiRes(fixed.c_str(), 4, picture, &hiRes)) {
    KEngine::log("Loading image failed: %s", picture.failureReason());
    return false;
  }
  float scale = halfSize_ ? 0.5f : hiRes ? 2.0f : 1.0f;

  KPictureDecoder mask;
  char hiResMask[1024];
  // The mask follows the variant the picture was really read from, because a plain mask would not
  // match a hi-res picture's size. There is no way back to the plain mask if the hi-res one fails.
  if (hiRes)
    KEngine::makeHiResImagePath(hiResMask, fixedMask.c_str());
  if (!mask.decodeFile(hiRes ? hiResMask : fixedMask.c_str(), 0)) {
    KEngine::log("Loading mask image failed: %s", mask.failureReason());
    return false;
  }
  // The loop below walks both buffers with one index, so unequal sizes would read past the
  // smaller.
  if (mask.width() != picture.width() || mask.height() != picture.height()) {
    KEngine::log("Image and mask size don't match: %s", fixed.c_str());
    return false;
  }
  int maskChannels = mask.channels();
  if (maskChannels < 1 || maskChannels > 4) {
    KEngine::log("Unknown file format: %s", fixedMask.c_str());
    return false;
  }
  // The first channel of each mask pixel becomes the alpha. With a 3-channel mask, pixel 5 takes
  // mask byte 15 into picture byte 23.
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
  // The pixels are read as bytes R, G, B, A. An array has no file to give a scale, so scale_ stays
  // as it is: 1 unless an earlier load changed it.
  if (!makeTexture(pixels, width, height, 4, nullptr, scale_))
    return false;
  // Only the pointer is kept, and neither freePicture nor the destructor frees it: the array
  // remains the caller's.
  sourceArray_ = pixels;
  renderTarget_ = false;
  return true;
}

void KGraphicSDL::pollArray() { KEngine::log("!!!KGraphicSDL::pollArray stub."); }

// Settings such as colour, blend mode, filtering and scale survive, and the next load uses or
// replaces them.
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
  // No texels are passed, so draws from a render target go through SDL and not through our own
  // loop.
  adoptTexture(texture, width, height, scale_);
  sourceArray_ = nullptr;
  renderTarget_ = true;
  return true;
}

void KGraphicSDL::beginRenderToTarget() {
  // releaseTextures can take the texture away and leave renderTarget_ set, so both are tested.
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
  // Done even without a renderer, to undo the push of beginRenderToTarget.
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
  // Remembered even with no texture; adoptTexture and makeHalfSize apply it to textures made
  // later.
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
  // Other modes are recorded in blendMode_ but keep the SDL mode in force: 0 followed by 5 still
  // adds.
  if (mode == 0)
    sdlBlendMode_ = SDL_BLENDMODE_ADD;
  else if (mode == 1)
    sdlBlendMode_ = SDL_BLENDMODE_BLEND;
  if (texture_)
    SDL_SetTextureBlendMode(texture_, sdlBlendMode_);
  // This and halfBlend_ must mirror what SDL was last told, because drawPicture skips the SDL call
  // when they match. With no texture the value does no harm, as adoptTexture sets it again.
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
  // Mode 1 turns wrapping on; any other value turns it off.
  if (texture_)
    KPlatform::setTextureWrapMode(texture_, mode == 1);
}

void KGraphicSDL::setColor(float r, float g, float b, float a) {
  // Clamped to 0..1, with NaN becoming 0. It is kept as a float besides the byte because
  // applyAlpha multiplies by it for each draw.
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

// Only the byte changes, never alpha_, so the alphas of successive draws do not multiply up. A
// draw at 0.5 of a picture at 0.5 gives 0.25, byte 63.
void KGraphicSDL::applyAlpha(float alpha) { color_[3] = colorByte(alpha * alpha_); }
