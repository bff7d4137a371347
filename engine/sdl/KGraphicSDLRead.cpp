// KGraphicSDL's reading back: the picture's pixels from its texture, for
// the half-size copy, for callers and for saving as a file.
#include "engine/sdl/KGraphicSDL.h"

#include "engine/platform/KAtomicFile.h"
#include "engine/platform/KPlatform.h"
#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDLShared.h"

#include <stb_image_write.h>

#include <new>
#include <string>
#include <vector>

namespace {

using kgraphicsdl::currentRenderer;

// Stb may hand over one encoded picture in several pieces, so each is added to the end of the
// string that context points to, in the order they come.
void appendBytes(void *context, void *data, int size) {
  static_cast<std::string *>(context)->append(static_cast<const char *>(data), static_cast<size_t>(size));
}

} // namespace

// Reading back.

void KGraphicSDL::makeHalfSizeFromTexture() {
  // Cleared ahead of the early returns, so a call without a renderer or texture uses up the try as
  // well.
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
  // The tint goes back before the null check, so a failed copy leaves the texture tinted as it
  // was.
  SDL_SetTextureColorMod(texture_, r, g, b);
  SDL_SetTextureAlphaMod(texture_, a);
  if (target == nullptr)
    return;
  std::vector<unsigned char> pixels;
  bool read = false;
  // Running out of memory is caught here so that the steps below still restore the target and free
  // the copy; read then stays false and no half-size picture is made.
  try {
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) == 0;
  } catch (const std::bad_alloc &) {
  }
  // The target has to change back first: a viewport or clip set earlier would apply to the
  // temporary texture.
  SDL_SetRenderTarget(renderer, previous);
  SDL_DestroyTexture(target);
  SDL_RenderSetViewport(renderer, &viewport);
  // Null turns clipping off. Passing the saved rectangle when clipping was off would switch it on.
  SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
  if (read)
    makeHalfSize(pixels.data(), width, height, 4);
}

// Draws texture_ at its full size into a new target texture. On success that texture is still the
// render target, ready for SDL_RenderReadPixels, and the caller must then set *previous again and
// destroy the result. On failure it returns null, with the earlier target in place and nothing to
// free.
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
  // A new target texture starts with undefined contents, so it is made fully transparent first.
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

// Returns width times height packed ARGB values, opaque red being 0xFFFF0000, or null if the copy
// or the allocation fails. The caller owns the array and frees it with delete[].
uint32_t *KGraphicSDL::readPixels() {
  int width = 0, height = 0;
  SDL_Texture *previous = nullptr;
  SDL_Texture *target = copyToTarget(SDL_PIXELFORMAT_ARGB8888, &width, &height, &previous);
  if (target == nullptr)
    return nullptr;
  SDL_Renderer *renderer = currentRenderer();
  // The trailing parentheses zero the array, which matters because a failed read is only logged
  // and the array is still returned.
  uint32_t *pixels = new (std::nothrow) uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]();
  if (pixels == nullptr)
    KEngine::log("Failed allocating memory\n");
  else if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, width * 4) != 0)
    KEngine::log("Failed reading pixel data: %s\n", SDL_GetError());
  SDL_SetRenderTarget(renderer, previous);
  SDL_DestroyTexture(target);
  return pixels;
}

// Kind 3 writes PNG, 1 JPEG and 0 BMP; any other value is refused before anything is drawn.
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
    // Widening before multiplying keeps the size right for large pictures: 30000 by 30000 at 4
    // bytes is 3,600,000,000, more than a 32-bit int holds.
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

  // The whole picture is encoded in memory first, so a failed encoding returns before the file at
  // path is touched.
  std::string encoded;
  bool ok = false;
  if (kind == 3) {
    ok = stbi_write_png_to_func(appendBytes, &encoded, width, height, 4, pixels.data(), width * 4) != 0;
    if (!ok)
      KEngine::log("Failed stbi_write_png\n");
  } else if (kind == 1) {
    // JPEG has no alpha, so stb ignores the fourth byte of each pixel; 85 is the quality out of
    // 100.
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
