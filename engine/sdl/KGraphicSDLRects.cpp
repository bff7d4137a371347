// Many small unturned copies of one picture (text draws thousands a frame).
// On the software renderer SDL turns the quad of each such copy into a
// rectangle copy anyway, after checks that cost more than copying a small
// glyph; here the copy goes to SDL straight away, with the rectangles and
// colour SDL would take from that quad, so the pixels are the same.
#include "engine/sdl/KGraphicSDL.h"

#include "engine/sdl/KQuadClip.h"
#include "engine/sdl/KWindowSDL.h"

namespace {
bool g_straightCopies = true;
} // namespace

void KGraphicSDL::setStraightCopies(bool on) { g_straightCopies = on; }

void KGraphicSDL::blitRectsF(const RectCopy *copies, int count, float alpha) {
  if (count <= 0 || !(alpha > 0))
    return;
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  SDL_Renderer *renderer = window ? window->getRenderer() : nullptr;
  SDL_Rect visible{};
  int textureWidth = 0, textureHeight = 0;
  // Only a view that moves without scaling keeps the copies unscaled.
  const bool quick = texture_ && renderer && window->isSoftwareRenderer() && width_ > 0 && height_ > 0 &&
                     window->getViewTransform().a == 1 && window->getViewTransform().b == 0 &&
                     window->getViewTransform().c == 0 && window->getViewTransform().d == 1 &&
                     KQuadClip::visibleRect(renderer, &visible) &&
                     SDL_QueryTexture(texture_, nullptr, nullptr, &textureWidth, &textureHeight) == 0;
  if (!quick) {
    for (int i = 0; i < count; ++i) {
      const RectCopy &c = copies[i];
      blitModel(c.sx1, c.sy1, c.sx2, c.sy2, c.dx, c.dy, 0, 1, 1, alpha, false, false, 0, 0);
    }
    return;
  }
  applyAlpha(alpha);
  // The blend mode drawPicture picks.
  SDL_BlendMode mode = sdlBlendMode_;
  if (opaque_ && mode == SDL_BLENDMODE_BLEND && color_[3] == 255)
    mode = SDL_BLENDMODE_NONE;
  if (mode != textureBlend_) {
    SDL_SetTextureBlendMode(texture_, mode);
    textureBlend_ = mode;
  }
  const float viewX = window->getViewTransform().tx, viewY = window->getViewTransform().ty;
  const float left = float(visible.x), top = float(visible.y);
  const float right = left + float(visible.w), bottom = top + float(visible.h);
  const float tw = float(textureWidth), th = float(textureHeight);
  bool modulated = false;
  for (int i = 0; i < count; ++i) {
    const RectCopy &c = copies[i];
    // The corners blitModel and drawRect compute, in the same order of
    // operations (the view only moves), so both round alike.
    const float w = c.sx2 - c.sx1, h = c.sy2 - c.sy1;
    const float rx = w / 2, ry = h / 2;
    const float tx = (c.dx + rx) + viewX, ty = (c.dy + ry) + viewY;
    const float x0 = -rx + tx, x1 = (-rx + w) + tx, y0 = -ry + ty, y1 = (-ry + h) + ty;
    // Wholly off the target: nothing to draw, as drawPicture finds.
    if (!(x1 > left && x0 < right && y1 > top && y0 < bottom))
      continue;
    const float u0 = c.sx1 / width_, u1 = c.sx2 / width_, v0 = c.sy1 / height_, v1 = c.sy2 / height_;
    // Anything but a copy wholly on the target from inside the texture
    // takes the usual way (cut to the target, or left to SDL's checks).
    if (!(w > 0 && h > 0 && x0 >= left && x1 <= right && y0 >= top && y1 <= bottom && u0 >= 0 && v0 >= 0 &&
          u1 <= 1 && v1 <= 1)) {
      blitModel(c.sx1, c.sy1, c.sx2, c.sy2, c.dx, c.dy, 0, 1, 1, alpha, false, false, 0, 0);
      continue;
    }
    // The rectangles SDL's software renderer takes from such a quad.
    SDL_Rect source;
    source.x = int(u0 * tw);
    source.y = int(v0 * th);
    source.w = int(u1 * tw - float(source.x));
    source.h = int(v1 * th - float(source.y));
    if (source.w <= 0 || source.h <= 0) {
      blitModel(c.sx1, c.sy1, c.sx2, c.sy2, c.dx, c.dy, 0, 1, 1, alpha, false, false, 0, 0);
      continue;
    }
    const SDL_FRect dest = {x0, y0, x1 - x0, y1 - y0};
    if (!modulated) {
      // SDL leaves the texture modulated by the quad's colour too.
      SDL_SetTextureColorMod(texture_, color_[0], color_[1], color_[2]);
      SDL_SetTextureAlphaMod(texture_, color_[3]);
      modulated = true;
    }
    SDL_RenderCopyF(renderer, texture_, &source, &dest);
  }
}

bool KGraphicSDL::copyStraight(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                               float pivotX, float pivotY) {
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  SDL_Renderer *renderer = window ? window->getRenderer() : nullptr;
  if (!g_straightCopies || !texture_ || !renderer || !window->isSoftwareRenderer() ||
      !(width_ > 0) || !(height_ > 0))
    return false;
  const KViewTransform &view = window->getViewTransform();
  if (view.a != 1 || view.b != 0 || view.c != 0 || view.d != 1)
    return false;
  // The corners blitModel and drawRect compute, in the same order of
  // operations (unturned, unscaled, the view only moving).
  const float w = sx2 - sx1, h = sy2 - sy1;
  const float rx = w / 2 + pivotX, ry = h / 2 + pivotY;
  const float tx = (dx + rx) + view.tx, ty = (dy + ry) + view.ty;
  const float x0 = -rx + tx, x1 = (-rx + w) + tx, y0 = -ry + ty, y1 = (-ry + h) + ty;
  SDL_Rect visible;
  int textureWidth = 0, textureHeight = 0;
  if (!KQuadClip::visibleRect(renderer, &visible) ||
      SDL_QueryTexture(texture_, nullptr, nullptr, &textureWidth, &textureHeight) != 0)
    return false;
  const float u0 = sx1 / width_, u1 = sx2 / width_, v0 = sy1 / height_, v1 = sy2 / height_;
  // Cut to the target or from outside the texture, the usual way.
  if (!(w > 0 && h > 0 && x0 >= float(visible.x) && x1 <= float(visible.x + visible.w) &&
        y0 >= float(visible.y) && y1 <= float(visible.y + visible.h) && u0 >= 0 && v0 >= 0 &&
        u1 <= 1 && v1 <= 1))
    return false;
  // The rectangles SDL's software renderer takes from the quad; a copy
  // that they scale after all is ours to draw.
  SDL_Rect source;
  source.x = int(u0 * float(textureWidth));
  source.y = int(v0 * float(textureHeight));
  source.w = int(u1 * float(textureWidth) - float(source.x));
  source.h = int(v1 * float(textureHeight) - float(source.y));
  const SDL_FRect dest = {x0, y0, x1 - x0, y1 - y0};
  if (source.w <= 0 || source.h <= 0 || source.w != int(dest.w) || source.h != int(dest.h))
    return false;
  // The blend mode drawPicture picks for an opaque colour.
  SDL_BlendMode mode = sdlBlendMode_;
  if (opaque_ && mode == SDL_BLENDMODE_BLEND)
    mode = SDL_BLENDMODE_NONE;
  if (mode != textureBlend_) {
    SDL_SetTextureBlendMode(texture_, mode);
    textureBlend_ = mode;
  }
  // SDL modulates the texture by the quad's colour, white here.
  SDL_SetTextureColorMod(texture_, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture_, 255);
  SDL_RenderCopyF(renderer, texture_, &source, &dest);
  return true;
}
