#pragma once
// Textured triangles drawn straight into the software renderer's surface.
// SDL's own software triangles walk every pixel of each triangle's bounding
// box, divide twice per pixel and convert every pixel through its generic
// format code, which makes turned sprites the largest cost of a busy frame.
// These walk only the spans inside each triangle and step the texel
// coordinates without dividing, but keep SDL's rules exactly: the same
// whole-pixel corners, the same top-left fill rule, the same nearest texel
// and the same integer blending, so the pixels are those SDL would draw.
#include <SDL.h>

#include <cstdint>

namespace KSoftTriangles {

// Texel rows of a 32-bit texture, as SDL keeps them.
struct Texels {
  const uint8_t *pixels = nullptr;
  int pitch = 0;
  int width = 0, height = 0;
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
  // Names these texels' contents, which never change under it, so that
  // what is made of them may be kept; 0: nothing is kept.
  uint64_t serial = 0;
};

// The surface drawn into and the renderer state that places and cuts the
// drawing: the viewport and the clip rectangle (relative to the viewport,
// or none).
struct Canvas {
  SDL_Surface *surface = nullptr;
  SDL_Rect viewport = {0, 0, 0, 0};
  bool clipped = false;
  SDL_Rect clip = {0, 0, 0, 0};
};

// Whether the loop draws these texels into this surface in this blend
// mode; SDL draws the rest.
bool supports(const Texels &texels, const SDL_Surface *surface, SDL_BlendMode mode);

// Whether SDL's software renderer would copy some pair of these triangles
// as a rectangle instead of drawing them as triangles.
bool copiedAsRectangle(const SDL_Vertex *vertices, const int *indices, int indexCount);

// Draws the triangles (three indices each, texture coordinates 0..1) as
// SDL's software renderer would, for vertices of one colour. False, with
// nothing drawn, when they have several colours (the caller lets SDL draw
// them). Coordinates out of range, NaN or infinite draw nothing.
bool draw(const Texels &texels, const Canvas &canvas, const SDL_Vertex *vertices, int vertexCount,
          const int *indices, int indexCount, SDL_BlendMode mode);

// The quad that SDL's software renderer copies as a rectangle (see
// copiedAsRectangle), copied as SDL's blit would: scaled in the texture's
// scale mode, with the same rounding of the rectangles, the same cut at the
// clip (or, filtered and reaching out of the surface, the same whole stretch
// cut afterwards), the same texel stepping or filtering, and blending; or,
// tinted and inside the surface, unscaled texel for texel whatever the
// scale mode. Only four corners of one colour onto an xRGB or ARGB surface,
// and a texture in byte order RGBA (for nearest texels staying inside the
// surface) or, filtered, untinted and unblended, without alpha in the
// surface's own format; false, with nothing drawn, for the rest.
// Filtered stretches of texels with a serial are kept, within a budget, and
// drawn again while the picture and its part stay: a part drawn that moves
// is filtered only where it left what was kept, and a large stretch whose
// size changes a little is drawn from the kept one (each pixel from the
// kept pixel at its place, at most half a pixel off) until its size stays.
// A large filtered picture that the clip cuts, or a filtered quad cut to
// the visible part of a large one (uncut, the same corners in the same
// order), is drawn as the whole stretch shown through the clip, so that a
// scrolling camera keeps it: the pixels of the uncut draw, less than a
// pixel's shift off those of SDL's cut, whose step changes with the cut.
bool copyScaled(const Texels &texels, const Canvas &canvas, const SDL_Vertex *vertices,
                int vertexCount, const int *indices, int indexCount, SDL_BlendMode mode,
                SDL_ScaleMode scale = SDL_ScaleModeNearest, const SDL_Vertex *uncut = nullptr);

// What the calling thread's kept stretches hold and have cost.
struct KeptStretches {
  int64_t bytes = 0, peakBytes = 0;
  uint64_t draws = 0;         // filtered copies of texels with a serial
  uint64_t nearSizeDraws = 0; // of those, drawn from a kept one of a near size
  uint64_t madePixels = 0;    // pixels filtered into kept stretches
};
KeptStretches keptStretches();
// The most the kept stretches of a thread hold.
constexpr int64_t kKeptStretchBudget = int64_t(32) << 20;

// A rectangle of one colour blended over the surface as SDL's software
// renderer blends it (SDL_BLENDMODE_BLEND): the same premultiplied colour,
// the same integer rounding, the same cut at the viewport and clip. The
// rectangle lies within the viewport. Only onto an xRGB or ARGB surface;
// false, with nothing drawn, for the rest.
bool fillBlended(const Canvas &canvas, const SDL_Rect &rect, SDL_Color color);

} // namespace KSoftTriangles
