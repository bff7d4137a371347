// KGraphicSDL's drawing: untextured shapes and the textured draws, through
// the window's world view, with our own triangle loop on the software
// renderer where it can.
#include "engine/sdl/KGraphicSDL.h"

#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDLShared.h"
#include "engine/sdl/KQuadClip.h"
#include "engine/sdl/KWindowSDL.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using kgraphicsdl::currentRenderer;
using kgraphicsdl::softwareRenderer;

// Vertices go row by row: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. These two
// triangles share the edge from 1 to 2.
const int kQuadIndices[6] = {0, 1, 2, 1, 3, 2};
// The same quad split along the edge from 0 to 3.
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
  // With unequal colours the split shows, since each triangle blends only its own three corners,
  // so a gradient always takes the same one.
  if (!sameColor(v[0].color, v[1].color) || !sameColor(v[0].color, v[2].color) ||
      !sameColor(v[0].color, v[3].color))
    return kQuadIndices;
  // In a parallelogram the two diagonals share a midpoint, so v0 + v3 equals v1 + v2. Corners
  // (0,0), (10,0), (0,5), (10,5) give 0; moving the last to (12,5) gives ex = 2 and the usual
  // split.
  float ex = v[0].position.x + v[3].position.x - v[1].position.x - v[2].position.x;
  float ey = v[0].position.y + v[3].position.y - v[1].position.y - v[2].position.y;
  if (std::fabs(ex) > 1e-3f || std::fabs(ey) > 1e-3f)
    return kQuadIndices;
  // Unturned means that the picture's top edge runs more across the screen than down it.
  float ux = v[1].position.x - v[0].position.x, uy = v[1].position.y - v[0].position.y;
  bool unturned = std::fabs(ux) >= std::fabs(uy);
  // A 10x5 upright quad has dx * dy = 50, so it is split from 0 to 3. Mirrored in x the product is
  // -50 and the split goes from 1 to 2, which is then the top-left to bottom-right line on screen.
  float dx = v[3].position.x - v[0].position.x, dy = v[3].position.y - v[0].position.y;
  bool mainDiagonal = dx * dy > 0; // vertices 0 and 3 are top-left/bottom-right
  return mainDiagonal == unturned ? kOtherDiagonal : kQuadIndices;
}

// Without a window a default-constructed view is used, so callers need no null test. The reference
// may point into the window, so use it at once and don't store it.
const KViewTransform &currentView() {
  static const KViewTransform identity;
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  return window ? window->getViewTransform() : identity;
}

// An affine map (x, y) -> (a x + b y + tx, c x + d y + ty).
struct Affine {
  // The order a, b, tx, c, d, ty is also that of the local[6] arrays and of the brace lists passed
  // to viewTimes. Reordering the members would compile and draw wrongly.
  float a, b, tx, c, d, ty;
  SDL_FPoint apply(float x, float y) const { return {a * x + b * y + tx, c * x + d * y + ty}; }
};

// The window view after the given local transform.
Affine viewTimes(const Affine &local) {
  // The local map is applied first and the view second; swapping them would scale the wrong
  // offset. With a view of scale 2 and tx 10, a local shift of 5 gives 2 * 5 + 10 = 20.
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
  // Only NaN differs from itself.
  if (!(value == value))
    return 0;
  // The limit is 2^30, which a float holds exactly. It also leaves fillRect room to add a negative
  // width to a negative x: the worst case, -2^30 twice, is -2^31 and still fits an int.
  if (value >= 1073741824.0f)
    return 1073741824;
  if (value <= -1073741824.0f)
    return -1073741824;
  // Rounds toward zero: 3.9 becomes 3 and -0.7 becomes 0.
  return static_cast<int>(value);
}

// Fills the four corners (top-left, top-right, bottom-left, bottom-right)
// of a source rectangle's texture coordinates.
void setTexCoords(SDL_Vertex v[4], float sx1, float sy1, float sx2, float sy2, float width, float height) {
  // Source rectangles are in logical units and are divided by the logical size, so the picture's
  // scale cancels out: x = 25 in a picture 100 wide is 0.25, even when its texture has 200 pixels.
  // An empty picture, of size 0, gets coordinate 0.
  float u1 = width > 0 ? sx1 / width : 0, u2 = width > 0 ? sx2 / width : 0;
  float v1 = height > 0 ? sy1 / height : 0, v2 = height > 0 ? sy2 / height : 0;
  v[0].tex_coord = {u1, v1};
  v[1].tex_coord = {u2, v1};
  v[2].tex_coord = {u1, v2};
  v[3].tex_coord = {u2, v2};
}

// Consulted by both fillBlendedOwn and drawTriangles; when off, each leaves its work to SDL.
bool g_ownTriangles = true;

// SDL blends a filled rectangle pixel by pixel through its generic code; a
// screen-wide fade costs more than the rest of a frame. The same pixels,
// straight into the software renderer's surface.
bool fillBlendedOwn(SDL_Renderer *renderer, const SDL_Rect &rect, SDL_Color color) {
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  // Our loop writes to the window's surface, so a draw meant for a render target has to be left to
  // SDL. A false return sends fillRect on to SDL's own fill.
  if (!g_ownTriangles || !softwareRenderer(renderer) || SDL_GetRenderTarget(renderer) != nullptr)
    return false;
  float scaleX = 0, scaleY = 0;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  KSoftTriangles::Canvas canvas;
  canvas.surface = SDL_GetWindowSurface(window->getSDLWindow());
  int width = 0, height = 0;
  // Scale 1 and equal sizes mean that one renderer unit is one surface pixel. Otherwise the
  // rectangle would land in the wrong place.
  if (scaleX != 1.0f || scaleY != 1.0f || !canvas.surface || SDL_GetRendererOutputSize(renderer, &width, &height) != 0 ||
      width != canvas.surface->w || height != canvas.surface->h)
    return false;
  // What SDL still holds queued lies below.
  SDL_RenderFlush(renderer);
  // Writing to the surface directly bypasses SDL's clipping, so the viewport and clip rectangle
  // are handed over for our loop to keep to.
  SDL_RenderGetViewport(renderer, &canvas.viewport);
  canvas.clipped = SDL_RenderIsClipEnabled(renderer);
  SDL_RenderGetClipRect(renderer, &canvas.clip);
  return KSoftTriangles::fillBlended(canvas, rect, color);
}

} // namespace

void KGraphicSDL::setOwnTriangles(bool on) { g_ownTriangles = on; }
bool KGraphicSDL::getOwnTriangles() { return g_ownTriangles; }

// Untextured shapes.

void KGraphicSDL::plotPixel(float, float, float, float, float, float a) {
  if (a > 0)
    KEngine::log("!!!KGraphicSDL::plotPixel stub.");
}

void KGraphicSDL::drawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a) {
  SDL_Renderer *renderer = currentRenderer();
  // The negated test also turns away a NaN alpha.
  if (!(a > 0) || renderer == nullptr)
    return;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, colorByte(r), colorByte(g), colorByte(b), colorByte(a));
  // The end points are used as target coordinates; unlike fillRect, this does not apply the view.
  SDL_RenderDrawLineF(renderer, x1, y1, x2, y2);
}

void KGraphicSDL::fillRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a) {
  SDL_Renderer *renderer = currentRenderer();
  if (!(a > 0) || renderer == nullptr)
    return;
  // Only two opposite corners go through the view, so the result is an upright rectangle: the
  // view's shift, scale and mirroring show, a rotation does not.
  const KViewTransform &view = currentView();
  float px1, py1, px2, py2;
  view.apply(x1, y1, &px1, &py1);
  view.apply(x2, y2, &px2, &py2);
  // The size is truncated from the exact difference, not taken between truncated corners. An edge
  // pair of 0.6 and 2.5 gives x = 0 and width 1, where the corners would give 2.
  SDL_Rect rect = {truncate(px1), truncate(py1), truncate(px2 - px1), truncate(py2 - py1)};
  // The software renderer widens an empty or reversed rectangle to a
  // one-pixel line; the others fill nothing and the mirrored area.
  if (rect.w == 0 || rect.h == 0)
    return;
  // A mirrored view or swapped corners give a negative size; the same area is then named from its
  // other edge: x 30 with width -10 becomes x 20 with width 10.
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
  // Our loop is tried only for translucent colours. If it declines, the SDL fill below draws the
  // rectangle.
  if (alpha != 255 && fillBlendedOwn(renderer, rect, {colorByte(r), colorByte(g), colorByte(b), alpha}))
    return;
  SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, colorByte(r), colorByte(g), colorByte(b), alpha);
  SDL_RenderFillRect(renderer, &rect);
}

void KGraphicSDL::fillQuadGradient(const KVector2 &p1, const KVector2 &p2, const KVector2 &p3, const KVector2 &p4,
                                   const KColor &c1, const KColor &c2, const KColor &c3, const KColor &c4) {
  SDL_Renderer *renderer = currentRenderer();
  // SDL tints a texture by the vertex colours, so a white one shows the colours themselves.
  SDL_Texture *white = KWindowSDL::getWhiteTexture();
  if (!(c1.a > 0) || renderer == nullptr || white == nullptr)
    return;
  const KViewTransform &view = currentView();
  SDL_Vertex v[4];
  // The points run round the outline while vertices go row by row, so p4 comes before p3. The
  // colours are taken in row order already: c3 goes to p4 and c4 to p3.
  const KVector2 *points[4] = {&p1, &p2, &p4, &p3};
  const KColor *colors[4] = {&c1, &c2, &c3, &c4};
  for (int i = 0; i < 4; ++i) {
    view.apply(points[i]->x, points[i]->y, &v[i].position.x, &v[i].position.y);
    v[i].color = colorOf(*colors[i]);
  }
  setTexCoords(v, 0, 0, 1, 1, 1, 1);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  bool opaque = v[0].color.a == 255 && v[1].color.a == 255 && v[2].color.a == 255 && v[3].color.a == 255;
  // The white texture is shared by all such fills, so its mode is set each time and not assumed
  // from the last one. At full alpha in all corners, plain copying gives the same pixels as
  // blending.
  SDL_SetTextureBlendMode(white, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  drawQuad(white, v);
}

void KGraphicSDL::fillQuad(const KVector2 &p1, const KVector2 &p2, const KVector2 &p3, const KVector2 &p4, float r,
                           float g, float b, float a) {
  // The same colour in all corners lets quadIndices choose the split that SDL copies as a
  // rectangle.
  KColor color;
  color.r = r;
  color.g = g;
  color.b = b;
  color.a = a;
  fillQuadGradient(p1, p2, p3, p4, color, color, color, color);
}

// Textured draws.

void KGraphicSDL::drawQuad(SDL_Texture *texture, const SDL_Vertex vertices[4]) {
  // Goes straight to SDL, without the clipping or our own loop that drawPicture uses. Vertices
  // must be in row order, as quadIndices expects.
  SDL_Renderer *renderer = currentRenderer();
  if (renderer)
    SDL_RenderGeometry(renderer, texture, vertices, 4, quadIndices(vertices), 6);
}

bool KGraphicSDL::drawnAtHalfOrLess(const SDL_Vertex v[4]) const {
  // Coordinates times the texture's pixel size give the length of an edge in texels. Both lengths
  // stay squared, which saves the roots.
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
  // Half the length is a quarter of the square, hence the 4. An edge of 100 texels drawn 50 long
  // gives 10000 against 10001 and passes; 51 long gives 10404 and fails. The slack absorbs
  // rounding at exactly half. An empty source edge fails, and so does a picture shrunk along one
  // side only.
  return along > 0 && across > 0 && pixels(v[0], v[1]) * 4 <= along * slack &&
         pixels(v[0], v[2]) * 4 <= across * slack;
}

void KGraphicSDL::drawPicture(SDL_Vertex v[4]) {
  SDL_Renderer *renderer = currentRenderer();
  if (renderer == nullptr)
    return;
  // The quad is altered in place from here on, both coordinates and corners, so callers pass
  // vertices they no longer need.
  SDL_Texture *texture = texture_;
  int textureWidth = static_cast<int>(pixelWidth_), textureHeight = static_cast<int>(pixelHeight_);
  // Points at the record of the blend mode for whichever texture is drawn; it must be switched
  // together with the texture, as the half-size branch does.
  SDL_BlendMode *applied = &textureBlend_;
  const KSoftTriangles::Texels *texels = &texels_;
  const bool small = (half_ || halfWanted_) && drawnAtHalfOrLess(v);
  // Making the copy can fail, so half_ is tested again below and the full-size texture serves when
  // it is missing.
  if (small && !half_)
    makeHalfSizeFromTexture();
  if (small && half_) {
    texture = half_;
    // The copy stands for twice its own size in texels, which differs from the picture's size when
    // that is odd. A 101-wide picture with a 51-wide copy scales u by 101/102; a 100-wide one with
    // a 50-wide copy by 1.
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
    // With every texel and every corner at full alpha, blending only writes the source colour, so
    // a plain copy gives the same pixels for less work. Additive mode is left alone, since there
    // the target still counts.
    if (opaque_ && mode == SDL_BLENDMODE_BLEND && v[0].color.a == 255 && v[1].color.a == 255 &&
        v[2].color.a == 255 && v[3].color.a == 255)
      mode = SDL_BLENDMODE_NONE;
    // SDL is told only when the mode changes. The record has to be updated in the same step, or
    // the next draw would compare with a stale mode.
    if (mode != *applied) {
      SDL_SetTextureBlendMode(texture, mode);
      *applied = mode;
    }
  }
  SDL_Rect visible;
  SDL_Vertex uncut[4];
  bool cut = false;
  // When no visible rectangle can be had, the quad is drawn whole.
  if (KQuadClip::visibleRect(renderer, &visible)) {
    SDL_Vertex polygon[KQuadClip::kMaxPolygon];
    int count = 0;
    // Saved first because clipping may cut v itself, and copyScaled wants the quad as it was
    // before.
    std::copy(v, v + 4, uncut);
    switch (KQuadClip::clip(v, visible, textureWidth, textureHeight, polygon, &count)) {
    case KQuadClip::Result::Outside:
      return;
    case KQuadClip::Result::Polygon: {
      // A convex polygon of n corners makes a fan of n - 2 triangles around corner 0. Five corners
      // give (0,1,2), (0,2,3), (0,3,4), which is 9 indices; the array is sized for the largest
      // polygon.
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
      // Each tile is a quad of its own, so its split is chosen anew.
      KQuadClip::forEachTile(v, visible, textureWidth, textureHeight, [&](const SDL_Vertex q[4]) {
        drawTriangles(renderer, texture, *texels, *applied, q, 4, quadIndices(q), 6);
      });
      return;
    case KQuadClip::Result::Clipped:
      // v now holds the cut quad, and the original goes along with it in the call below.
      cut = true;
      break;
    default:
      break;
    }
  }
  drawTriangles(renderer, texture, *texels, *applied, v, 4, quadIndices(v), 6,
                cut ? uncut : nullptr);
}

void KGraphicSDL::drawTriangles(SDL_Renderer *renderer, SDL_Texture *texture,
                                const KSoftTriangles::Texels &texels, SDL_BlendMode mode,
                                const SDL_Vertex *vertices, int count, const int *indices,
                                int indexCount, const SDL_Vertex *uncut) {
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  // The texels are empty for textures made through a surface and for render targets, so those go
  // to SDL. Our loop writes only to the window's surface, which rules out drawing into a target.
  if (g_ownTriangles && texture && texels.pixels && softwareRenderer(renderer) &&
      SDL_GetRenderTarget(renderer) == nullptr) {
    // A rectangle SDL copies, scaled in the texture's scale mode or, tinted,
    // unscaled (copyScaled tells).
    const bool rectangle = KSoftTriangles::copiedAsRectangle(vertices, indices, indexCount);
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    // If SDL cannot tell the texture's scale mode, linear is assumed.
    if (rectangle && SDL_GetTextureScaleMode(texture, &scaleMode) != 0)
      scaleMode = SDL_ScaleModeLinear;
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    KSoftTriangles::Canvas canvas;
    // Nothing is drawn yet: every condition below has to hold first, and if one fails the draw
    // goes to SDL as if our loop did not exist.
    canvas.surface = SDL_GetWindowSurface(window->getSDLWindow());
    int width = 0, height = 0;
    // Triangles only of texels with alpha; rectangles of any we copy.
    if (scaleX == 1.0f && scaleY == 1.0f && (rectangle || texels.format == SDL_PIXELFORMAT_RGBA32) &&
        KSoftTriangles::supports(texels, canvas.surface, mode) &&
        SDL_GetRendererOutputSize(renderer, &width, &height) == 0 && width == canvas.surface->w &&
        height == canvas.surface->h) {
      // What SDL still holds queued lies below.
      SDL_RenderFlush(renderer);
      // Read for each draw, since our loop must obey the limits SDL would apply now.
      SDL_RenderGetViewport(renderer, &canvas.viewport);
      canvas.clipped = SDL_RenderIsClipEnabled(renderer);
      SDL_RenderGetClipRect(renderer, &canvas.clip);
      // Either function may still decline by returning false, and the SDL call below then draws
      // the triangles. So they must not return false after drawing part of them, or that part
      // would be blended twice.
      if (rectangle
              ? KSoftTriangles::copyScaled(texels, canvas, vertices, count, indices, indexCount,
                                           mode, scaleMode, uncut)
              : KSoftTriangles::draw(texels, canvas, vertices, count, indices, indexCount, mode))
        return;
    }
  }
  // SDL takes the blend mode from the texture and not from the mode argument, which is why
  // drawPicture sets it on the texture before coming here.
  SDL_RenderGeometry(renderer, texture, vertices, count, indices, indexCount);
}

void KGraphicSDL::blitModel(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                            float zoomX, float zoomY, float alpha, bool flipX, bool flipY, float pivotX,
                            float pivotY) {
  if (!(zoomX > 0) || !(alpha > 0))
    return;
  // Has to come before the test below, which reads the alpha byte. ANDing the four bytes gives 255
  // only if each of them is 255, so one test covers both tint and alpha.
  applyAlpha(alpha);
  // Most sprites stand upright at their own size, untinted: SDL copies
  // those itself after every try of ours would decline.
  if (angle == 0.0f && zoomX == 1.0f && zoomY == 1.0f && !flipX && !flipY &&
      (color_[0] & color_[1] & color_[2] & color_[3]) == 255 &&
      copyStraight(sx1, sy1, sx2, sy2, dx, dy, pivotX, pivotY))
    return;
  // The pivot is given relative to the rectangle's centre, and rx, ry is its distance from the
  // top-left corner. With width 100 and pivot 0, rx is 50 and the rectangle spans -50 to 50 around
  // dx + 50. Unzoomed it starts at dx; at zoom 2 it covers dx - 50 to dx + 150.
  float w = sx2 - sx1, h = sy2 - sy1;
  float rx = w / 2 + pivotX, ry = h / 2 + pivotY;
  // Most blits are not turned (every glyph of text): no cosine for them.
  float c = 1.0f, s = 0.0f;
  if (angle != 0.0f) {
    // Degrees to radians. As y grows downward, the minus sign makes a positive angle turn
    // counter-clockwise: at 90 degrees a point to the right of the pivot moves above it.
    float theta = -angle * 0.0174533f;
    c = std::cos(theta);
    s = std::sin(theta);
  }
  // Zoom is applied first, along the picture's own axes, then the turn, then the move to the
  // pivot's place. With unequal zooms any other order would skew a turned picture.
  const float local[6] = {c * zoomX, -s * zoomY, dx + rx, s * zoomX, c * zoomY, dy + ry};

  drawRect(local, -rx, -ry, -rx + w, -ry + h, flipX, flipY, sx1, sy1, sx2, sy2);
}

void KGraphicSDL::drawRect(const float local[6], float x0, float y0, float x1, float y1, bool flipX, bool flipY,
                           float sx1, float sy1, float sx2, float sy2) {
  // A flip swaps the edges of the destination and leaves the texture coordinates alone, so the
  // picture is mirrored within the same rectangle and the pivot stays put.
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
  // Takes the colour bytes as they stand, so a draw with its own alpha must call applyAlpha
  // beforehand.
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
  // In the order a, b, tx, c, d, ty. With no local transform the rectangle is placed by its corner
  // and only the view moves it.
  static const float identity[6] = {1, 0, 0, 0, 1, 0};
  drawRect(identity, dx, dy, dx + (sx2 - sx1), dy + (sy2 - sy1), flipX, flipY, sx1, sy1, sx2, sy2);
}

void KGraphicSDL::blitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, short dx, short dy, float angle,
                                  float zoom, float alpha, bool flipX, bool flipY, float pivotX, float pivotY) {
  blitModel(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, zoom, alpha, flipX, flipY, pivotX, pivotY);
}

void KGraphicSDL::blitArbitraryQuad(const KVector2 &s1, const KVector2 &s2, const KVector2 &s3, const KVector2 &s4,
                                    const KVector2 &q1, const KVector2 &q2, const KVector2 &q3, const KVector2 &q4) {
  // Both point lists run round the outline, so the last two are swapped to get the row order that
  // drawPicture and quadIndices expect.
  const KVector2 *source[4] = {&s1, &s2, &s4, &s3};
  const KVector2 *dest[4] = {&q1, &q2, &q4, &q3};
  SDL_Color color = {color_[0], color_[1], color_[2], color_[3]};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    // The destination points are target coordinates already and do not pass through the view.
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
  // Swapping the destination edges mirrors the picture within the same area.
  if (flipX)
    std::swap(dx1, dx2);
  if (flipY)
    std::swap(dy1, dy2);
  SDL_Color color = {color_[0], color_[1], color_[2], color_[3]};
  SDL_Vertex v[4];
  // The corners are used as target coordinates, without the view. The destination size is
  // independent of the source: a 10-wide source with dx1 = 0 and dx2 = 30 is stretched three
  // times.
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
  // Unlike blitAlphaRectFxF, this lets the two axes differ: zoomX 2 with zoomY 1 doubles the width
  // alone, about the same pivot.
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
  // The rectangle starts at the local origin, so a rotation in the given map turns it about its
  // top-left corner, not its centre.
  v[0].position = m.apply(0, 0);
  v[1].position = m.apply(w, 0);
  v[2].position = m.apply(0, h);
  v[3].position = m.apply(w, h);
  // The corner colours take the place of the picture's own, so setColor has no effect on this
  // draw.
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
  // The components not set below have to start at 0, as KVector2 leaves them. A 64x32 source gives
  // (0,0), (64,0), (64,32), (0,32): round the outline, the order blitTransformedQuad takes.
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
  // p4 is the bottom-left corner and p3 the bottom-right, so they change places to get from
  // outline order to row order.
  v[2].position = m.apply(p4.x, p4.y);
  v[3].position = m.apply(p3.x, p3.y);
  SDL_Color color = {color_[0], color_[1], color_[2], color_[3]};
  for (auto &vertex : v)
    vertex.color = color;
  // The corners of the source rectangle are pinned to the four points whatever shape those make,
  // so the quad need not be a rectangle.
  setTexCoords(v, sx1, sy1, sx2, sy2, width_, height_);
  drawPicture(v);
}

void KGraphicSDL::drawMesh(KMesh *mesh, float a, float b, float tx, float c, float d, float ty) {
  SDL_Renderer *renderer = currentRenderer();
  // All the arrays are needed, and an empty mesh has nothing to draw. These checks cover null
  // pointers and counts only; the arrays must really hold vertexCount and indexCount entries.
  if (mesh == nullptr || mesh->positions == nullptr || mesh->outPositions == nullptr || mesh->colors == nullptr ||
      mesh->texCoords == nullptr || mesh->indices == nullptr || mesh->vertexCount <= 0 || mesh->indexCount <= 0)
    return;
  Affine m = viewTimes({a, b, tx, c, d, ty});
  // Results go to outPositions and the source positions stay untouched, so a mesh can be drawn
  // again with another transform without the two adding up. Vertex 3 uses floats 6 and 7.
  for (int i = 0; i < mesh->vertexCount; ++i) {
    SDL_FPoint p = m.apply(mesh->positions[2 * i], mesh->positions[2 * i + 1]);
    mesh->outPositions[2 * i] = p.x;
    mesh->outPositions[2 * i + 1] = p.y;
  }
  // The strides are in bytes: 8 for the two floats of a position or texture coordinate, 4 for a
  // colour's r, g, b, a bytes, and the last 4 is the size of an index. Colours come from the mesh,
  // not from setColor, and the triangles go to SDL without clipping or the half-size copy.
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
  // The offsets become floats, which hold whole numbers exactly up to 16777216.
  blitSplicedRectFxF(sx1, sy1, sx2, sy2, static_cast<float>(dx), static_cast<float>(dy), angle, zoom, flipX, flipY,
                     pivotX, pivotY);
}

void KGraphicSDL::blitSplicedAlphaRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy, float angle,
                                         float zoom, float alpha, bool flipX, bool flipY, float pivotX,
                                         float pivotY) {
  // Ends as an ordinary blitAlphaRectFxF with the same numbers, by way of blitSplicedAlphaRectFxF.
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
