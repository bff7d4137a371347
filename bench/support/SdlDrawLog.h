/*
 * Catches SDL calls at link time, copies their arguments into a Frame, and passes them on to SDL,
 * so the program still draws as usual while it is recorded. begin() writes the renderer's current
 * state as the frame's first commands and points the shared log at the frame; the __wrap functions
 * then append to it until end(). replay() walks the commands in order through the __real
 * functions, which bypass the wrappers, so a replay is never recorded itself. A replay leaves
 * renderer and texture state changed, so a KeepState should be alive around it. The log also
 * remembers the textures used by recorded frames, and its stale flag has to be checked before a
 * replay, because replay() does not look at it.
 */
#pragma once
// The frame benchmarks' bare side: every SDL drawing call the game's
// libraries make while recording is on (draws, and the renderer and
// texture state they depend on) is kept, and replayed later with nothing
// of the game around it. Our own triangle loop writes to the screen
// without SDL, so it is turned off while recording.
//
// A program that includes this header is linked with --wrap for each
// function below (bench/CMakeLists.txt, sdl_draw_log_wraps); it is the only
// file of the program that may include it.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace sdldrawlog {

// Both geometry wrappers produce Geometry, so replay needs a single case for them. A new value
// needs a wrapper that records it and a case in replay's switch.
enum class Op {
  Geometry,
  FillRect,
  DrawLine,
  Clear,
  Copy,
  CopyF,
  DrawColor,
  DrawBlend,
  ClipRect,
  Viewport,
  Target,
  TextureBlend,
  TextureColor,
  TextureAlpha,
  TextureScale,
};

// One struct serves all the calls, and op decides which fields mean something. The texture pointer
// is borrowed, while vertices and indices are copies, since the caller's arrays may be gone by the
// time of the replay.
struct Command {
  Op op;
  SDL_Texture *texture = nullptr;
  // Tell a null rectangle from a given one. Null has its own meaning in SDL: the whole target or
  // texture, or no clipping.
  bool hasRect = false, hasRect2 = false;
  // rect is the source of a copy, or the area of a fill, clip or viewport; rect2 is the
  // destination of Copy. CopyF's destination goes into frect2.
  SDL_Rect rect{}, rect2{};
  SDL_FRect frect{}, frect2{}; // CopyF's
  float line[4] = {0, 0, 0, 0};
  // Red, green, blue, alpha. TextureColor uses the first three and TextureAlpha just the last, so
  // color[3] is the alpha in either kind of command.
  uint8_t color[4] = {0, 0, 0, 0};
  // A blend mode or a scale mode, depending on op, cast back to its SDL type in replay.
  int mode = 0;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

struct Frame {
  std::vector<Command> commands;
  std::set<SDL_Texture *> textures; // drawn or changed by the frame
  // Counts draw calls, not triangles or pixels; clears and state changes are left out.
  size_t draws = 0;
};

struct Log {
  // Points at the caller's frame, which must stay at the same address until end().
  Frame *into = nullptr;       // recording while set
  std::set<SDL_Texture *> kept; // textures the kept frames use
  // Stays set until forgetKept(); starting another recording does not clear it.
  bool stale = false;           // one of them was destroyed since
};

// A single instance for the program, without locking. There is one recording at a time: a second
// begin() simply redirects the wrappers to its own frame.
inline Log &log() {
  static Log l;
  return l;
}

// The reference holds until the next push, which may move the vector's storage, so fill in the
// command before pushing another. This does not touch the log, so begin() can use it before
// recording is on.
inline Command &push(Frame &f, Op op, SDL_Texture *texture) {
  f.commands.push_back(Command{});
  Command &c = f.commands.back();
  c.op = op;
  c.texture = texture;
  return c;
}

// A texture's state as the frame found it, so that the replay starts from
// it whatever ran before.
inline void pushTextureState(Frame &f, SDL_Texture *t) {
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(t, &blend);
  push(f, Op::TextureBlend, t).mode = blend;
  // Filled in before the alpha command is pushed, since that push may invalidate this reference.
  Command &color = push(f, Op::TextureColor, t);
  SDL_GetTextureColorMod(t, &color.color[0], &color.color[1], &color.color[2]);
  Command &alpha = push(f, Op::TextureAlpha, t);
  SDL_GetTextureAlphaMod(t, &alpha.color[3]);
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(t, &scale);
  push(f, Op::TextureScale, t).mode = scale;
}

// Call only while recording, as the log's frame pointer is dereferenced unchecked. The first time
// a frame meets a texture, four state commands go in ahead of the call itself. If a texture with
// alpha 255 is first met when its alpha is set to 128, the frame gets blend, colour, alpha 255,
// scale, then alpha 128. The wrappers therefore record before they call SDL; afterwards the old
// value would be lost.
inline Command &record(Op op, SDL_Texture *texture = nullptr) {
  Frame &f = *log().into;
  // The set is per frame, so a texture already met in an earlier frame still gets its starting
  // state written into this one. A null texture is skipped.
  if (texture && f.textures.insert(texture).second) {
    log().kept.insert(texture);
    pushTextureState(f, texture);
  }
  return push(f, op, texture);
}

inline bool recording() { return log().into != nullptr; }

} // namespace sdldrawlog

extern "C" {
// The linker binds these to SDL's own functions by name alone, so the parameter lists must be kept
// equal to SDL's by hand.
int __real_SDL_RenderGeometry(SDL_Renderer *, SDL_Texture *, const SDL_Vertex *, int, const int *, int);
int __real_SDL_RenderGeometryRaw(SDL_Renderer *, SDL_Texture *, const float *, int, const SDL_Color *, int,
                                 const float *, int, int, const void *, int, int);
int __real_SDL_RenderFillRect(SDL_Renderer *, const SDL_Rect *);
int __real_SDL_RenderDrawLineF(SDL_Renderer *, float, float, float, float);
int __real_SDL_RenderClear(SDL_Renderer *);
int __real_SDL_RenderCopy(SDL_Renderer *, SDL_Texture *, const SDL_Rect *, const SDL_Rect *);
int __real_SDL_RenderCopyF(SDL_Renderer *, SDL_Texture *, const SDL_Rect *, const SDL_FRect *);
int __real_SDL_SetRenderDrawColor(SDL_Renderer *, Uint8, Uint8, Uint8, Uint8);
int __real_SDL_SetRenderDrawBlendMode(SDL_Renderer *, SDL_BlendMode);
int __real_SDL_RenderSetClipRect(SDL_Renderer *, const SDL_Rect *);
int __real_SDL_RenderSetViewport(SDL_Renderer *, const SDL_Rect *);
int __real_SDL_SetRenderTarget(SDL_Renderer *, SDL_Texture *);
int __real_SDL_SetTextureBlendMode(SDL_Texture *, SDL_BlendMode);
int __real_SDL_SetTextureColorMod(SDL_Texture *, Uint8, Uint8, Uint8);
int __real_SDL_SetTextureAlphaMod(SDL_Texture *, Uint8);
int __real_SDL_SetTextureScaleMode(SDL_Texture *, SDL_ScaleMode);
void __real_SDL_DestroyTexture(SDL_Texture *);

int __wrap_SDL_RenderGeometry(SDL_Renderer *r, SDL_Texture *t, const SDL_Vertex *v, int n, const int *i, int ni) {
  if (sdldrawlog::recording()) {
    sdldrawlog::Command &c = sdldrawlog::record(sdldrawlog::Op::Geometry, t);
    // No indices leaves the list empty, which replay turns back into a null pointer.
    c.vertices.assign(v, v + n);
    if (i)
      c.indices.assign(i, i + ni);
    ++sdldrawlog::log().into->draws;
  }
  return __real_SDL_RenderGeometry(r, t, v, n, i, ni);
}

// Kept as plain vertices; the replay draws them with SDL_RenderGeometry.
int __wrap_SDL_RenderGeometryRaw(SDL_Renderer *r, SDL_Texture *t, const float *xy, int xyStride, const SDL_Color *color,
                                 int colorStride, const float *uv, int uvStride, int n, const void *indices, int ni,
                                 int indexSize) {
  if (sdldrawlog::recording()) {
    sdldrawlog::Command &c = sdldrawlog::record(sdldrawlog::Op::Geometry, t);
    for (int k = 0; k < n; ++k) {
      // Strides are in bytes, hence the step through char pointers: with positions interleaved at
      // a stride of 20, vertex 2 is read at byte 40.
      const float *p = reinterpret_cast<const float *>(reinterpret_cast<const char *>(xy) + k * xyStride);
      const SDL_Color *col = reinterpret_cast<const SDL_Color *>(reinterpret_cast<const char *>(color) + k * colorStride);
      SDL_Vertex vertex{};
      vertex.position = {p[0], p[1]};
      vertex.color = *col;
      // Without texture coordinates the vertex keeps the zeros it was initialised with.
      if (uv) {
        const float *q = reinterpret_cast<const float *>(reinterpret_cast<const char *>(uv) + k * uvStride);
        vertex.tex_coord = {q[0], q[1]};
      }
      c.vertices.push_back(vertex);
    }
    for (int k = 0; indices && k < ni; ++k) {
      const auto *bytes = static_cast<const uint8_t *>(indices);
      // Indices are widened to int according to their size, with any size other than 4 or 2 read
      // as single bytes. The unsigned types keep a 2-byte index such as 40000 from turning
      // negative.
      c.indices.push_back(indexSize == 4   ? reinterpret_cast<const int32_t *>(bytes)[k]
                          : indexSize == 2 ? reinterpret_cast<const uint16_t *>(bytes)[k]
                                           : bytes[k]);
    }
    ++sdldrawlog::log().into->draws;
  }
  return __real_SDL_RenderGeometryRaw(r, t, xy, xyStride, color, colorStride, uv, uvStride, n, indices, ni, indexSize);
}

int __wrap_SDL_RenderFillRect(SDL_Renderer *r, const SDL_Rect *rect) {
  if (sdldrawlog::recording()) {
    sdldrawlog::Command &c = sdldrawlog::record(sdldrawlog::Op::FillRect);
    c.hasRect = rect != nullptr;
    if (rect)
      c.rect = *rect;
    ++sdldrawlog::log().into->draws;
  }
  return __real_SDL_RenderFillRect(r, rect);
}

int __wrap_SDL_RenderDrawLineF(SDL_Renderer *r, float x1, float y1, float x2, float y2) {
  if (sdldrawlog::recording()) {
    sdldrawlog::Command &c = sdldrawlog::record(sdldrawlog::Op::DrawLine);
    c.line[0] = x1;
    c.line[1] = y1;
    c.line[2] = x2;
    c.line[3] = y2;
    ++sdldrawlog::log().into->draws;
  }
  return __real_SDL_RenderDrawLineF(r, x1, y1, x2, y2);
}

int __wrap_SDL_RenderClear(SDL_Renderer *r) {
  // Clearing uses the current draw colour, which the replay has set by then from an earlier
  // DrawColor command.
  if (sdldrawlog::recording())
    sdldrawlog::record(sdldrawlog::Op::Clear);
  return __real_SDL_RenderClear(r);
}

int __wrap_SDL_RenderCopy(SDL_Renderer *r, SDL_Texture *t, const SDL_Rect *from, const SDL_Rect *to) {
  if (sdldrawlog::recording()) {
    sdldrawlog::Command &c = sdldrawlog::record(sdldrawlog::Op::Copy, t);
    c.hasRect = from != nullptr;
    if (from)
      c.rect = *from;
    c.hasRect2 = to != nullptr;
    if (to)
      c.rect2 = *to;
    ++sdldrawlog::log().into->draws;
  }
  return __real_SDL_RenderCopy(r, t, from, to);
}

// Text copies its glyphs with these.
int __wrap_SDL_RenderCopyF(SDL_Renderer *r, SDL_Texture *t, const SDL_Rect *from, const SDL_FRect *to) {
  if (sdldrawlog::recording()) {
    sdldrawlog::Command &c = sdldrawlog::record(sdldrawlog::Op::CopyF, t);
    c.hasRect = from != nullptr;
    if (from)
      c.rect = *from;
    c.hasRect2 = to != nullptr;
    if (to)
      c.frect2 = *to;
    ++sdldrawlog::log().into->draws;
  }
  return __real_SDL_RenderCopyF(r, t, from, to);
}

int __wrap_SDL_SetRenderDrawColor(SDL_Renderer *r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
  if (sdldrawlog::recording()) {
    sdldrawlog::Command &c = sdldrawlog::record(sdldrawlog::Op::DrawColor);
    c.color[0] = red;
    c.color[1] = green;
    c.color[2] = blue;
    c.color[3] = alpha;
  }
  return __real_SDL_SetRenderDrawColor(r, red, green, blue, alpha);
}

int __wrap_SDL_SetRenderDrawBlendMode(SDL_Renderer *r, SDL_BlendMode mode) {
  if (sdldrawlog::recording())
    sdldrawlog::record(sdldrawlog::Op::DrawBlend).mode = mode;
  return __real_SDL_SetRenderDrawBlendMode(r, mode);
}

int __wrap_SDL_RenderSetClipRect(SDL_Renderer *r, const SDL_Rect *rect) {
  if (sdldrawlog::recording()) {
    sdldrawlog::Command &c = sdldrawlog::record(sdldrawlog::Op::ClipRect);
    c.hasRect = rect != nullptr;
    if (rect)
      c.rect = *rect;
  }
  return __real_SDL_RenderSetClipRect(r, rect);
}

int __wrap_SDL_RenderSetViewport(SDL_Renderer *r, const SDL_Rect *rect) {
  if (sdldrawlog::recording()) {
    sdldrawlog::Command &c = sdldrawlog::record(sdldrawlog::Op::Viewport);
    c.hasRect = rect != nullptr;
    if (rect)
      c.rect = *rect;
  }
  return __real_SDL_RenderSetViewport(r, rect);
}

int __wrap_SDL_SetRenderTarget(SDL_Renderer *r, SDL_Texture *t) {
  // A texture used as target counts among the frame's textures, so its state is kept and its
  // destruction noticed. Null means the default target and adds no texture.
  if (sdldrawlog::recording())
    sdldrawlog::record(sdldrawlog::Op::Target, t);
  return __real_SDL_SetRenderTarget(r, t);
}

int __wrap_SDL_SetTextureBlendMode(SDL_Texture *t, SDL_BlendMode mode) {
  if (sdldrawlog::recording())
    sdldrawlog::record(sdldrawlog::Op::TextureBlend, t).mode = mode;
  return __real_SDL_SetTextureBlendMode(t, mode);
}

int __wrap_SDL_SetTextureColorMod(SDL_Texture *t, Uint8 red, Uint8 green, Uint8 blue) {
  if (sdldrawlog::recording()) {
    sdldrawlog::Command &c = sdldrawlog::record(sdldrawlog::Op::TextureColor, t);
    c.color[0] = red;
    c.color[1] = green;
    c.color[2] = blue;
  }
  return __real_SDL_SetTextureColorMod(t, red, green, blue);
}

int __wrap_SDL_SetTextureAlphaMod(SDL_Texture *t, Uint8 alpha) {
  if (sdldrawlog::recording())
    sdldrawlog::record(sdldrawlog::Op::TextureAlpha, t).color[3] = alpha;
  return __real_SDL_SetTextureAlphaMod(t, alpha);
}

int __wrap_SDL_SetTextureScaleMode(SDL_Texture *t, SDL_ScaleMode mode) {
  if (sdldrawlog::recording())
    sdldrawlog::record(sdldrawlog::Op::TextureScale, t).mode = mode;
  return __real_SDL_SetTextureScaleMode(t, mode);
}

// A kept frame that names a destroyed texture cannot be replayed.
void __wrap_SDL_DestroyTexture(SDL_Texture *t) {
  // Checked whether or not recording is on, because a texture can be destroyed between the
  // recording and a later replay.
  if (sdldrawlog::log().kept.count(t))
    sdldrawlog::log().stale = true;
  __real_SDL_DestroyTexture(t);
}
}

namespace sdldrawlog {

// Starts recording into the frame (emptied first), from the renderer's
// state as it is.
inline void begin(SDL_Renderer *r, Frame &frame) {
  // Empties the frame but not the log's kept set: textures of the frame's former contents still
  // count until forgetKept().
  frame = Frame{};
  // The target comes first because changing it makes SDL switch viewport and clip too; set
  // earlier, those would be lost in the replay.
  Command &target = push(frame, Op::Target, SDL_GetRenderTarget(r));
  (void)target;
  Command &viewport = push(frame, Op::Viewport, nullptr);
  viewport.hasRect = true;
  SDL_RenderGetViewport(r, &viewport.rect);
  Command &clip = push(frame, Op::ClipRect, nullptr);
  // With clipping off SDL reports an empty rectangle. Replaying that as a clip would hide
  // everything, so the flag makes replay pass null instead.
  clip.hasRect = SDL_RenderIsClipEnabled(r);
  SDL_RenderGetClipRect(r, &clip.rect);
  Command &color = push(frame, Op::DrawColor, nullptr);
  SDL_GetRenderDrawColor(r, &color.color[0], &color.color[1], &color.color[2], &color.color[3]);
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(r, &blend);
  push(frame, Op::DrawBlend, nullptr).mode = blend;
  // Recording starts here, after the state has been written.
  log().into = &frame;
}
// The kept textures stay registered, so that destroying one later still marks the log stale.
inline void end() { log().into = nullptr; }

// Forgets every kept frame's textures; the frames themselves belong to
// the caller.
inline void forgetKept() {
  // Call this when the recorded frames are dropped or about to be recorded anew; frames kept past
  // this point no longer have their textures watched.
  log().kept.clear();
  log().stale = false;
}

// The renderer and texture state a replay changes, put back afterwards:
// the game keeps its own record of what it last gave SDL.
class KeepState {
public:
  // Create it before the replay and let it go out of scope afterwards, while the frame's textures
  // still exist. Saving the frame's own textures is enough, since replay changes no other
  // texture's state.
  KeepState(SDL_Renderer *r, const Frame &frame) : renderer(r) {
    SDL_RenderGetViewport(r, &viewport);
    clipped = SDL_RenderIsClipEnabled(r);
    SDL_RenderGetClipRect(r, &clip);
    target = SDL_GetRenderTarget(r);
    SDL_GetRenderDrawColor(r, &color[0], &color[1], &color[2], &color[3]);
    SDL_GetRenderDrawBlendMode(r, &blend);
    for (SDL_Texture *t : frame.textures) {
      State &s = textures[t];
      SDL_GetTextureBlendMode(t, &s.blend);
      SDL_GetTextureColorMod(t, &s.rgba[0], &s.rgba[1], &s.rgba[2]);
      SDL_GetTextureAlphaMod(t, &s.rgba[3]);
      SDL_GetTextureScaleMode(t, &s.scale);
    }
  }
  // Uses the __real functions so that putting state back is not recorded.
  ~KeepState() {
    for (const auto &entry : textures) {
      __real_SDL_SetTextureBlendMode(entry.first, entry.second.blend);
      __real_SDL_SetTextureColorMod(entry.first, entry.second.rgba[0], entry.second.rgba[1], entry.second.rgba[2]);
      __real_SDL_SetTextureAlphaMod(entry.first, entry.second.rgba[3]);
      __real_SDL_SetTextureScaleMode(entry.first, entry.second.scale);
    }
    // Before viewport and clip, which belong to the target being restored.
    __real_SDL_SetRenderTarget(renderer, target);
    __real_SDL_RenderSetViewport(renderer, &viewport);
    __real_SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    __real_SDL_SetRenderDrawColor(renderer, color[0], color[1], color[2], color[3]);
    __real_SDL_SetRenderDrawBlendMode(renderer, blend);
  }
  // A copy would put the same state back a second time, at some later moment.
  KeepState(const KeepState &) = delete;
  KeepState &operator=(const KeepState &) = delete;

private:
  struct State {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 rgba[4] = {255, 255, 255, 255};
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
  };
  SDL_Renderer *renderer;
  SDL_Rect viewport{}, clip{};
  bool clipped = false;
  SDL_Texture *target = nullptr;
  Uint8 color[4] = {0, 0, 0, 0};
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  std::map<SDL_Texture *, State> textures;
};

// The recorded calls again, straight to SDL; the caller presents.
inline void replay(SDL_Renderer *r, const Frame &frame) {
  for (const Command &c : frame.commands) {
    switch (c.op) {
    case Op::Geometry:
      // With a null index pointer and a count of 0, SDL takes the vertices in order, three to a
      // triangle.
      __real_SDL_RenderGeometry(r, c.texture, c.vertices.data(), int(c.vertices.size()),
                                c.indices.empty() ? nullptr : c.indices.data(), int(c.indices.size()));
      break;
    case Op::FillRect:
      __real_SDL_RenderFillRect(r, c.hasRect ? &c.rect : nullptr);
      break;
    case Op::DrawLine:
      __real_SDL_RenderDrawLineF(r, c.line[0], c.line[1], c.line[2], c.line[3]);
      break;
    case Op::Clear:
      __real_SDL_RenderClear(r);
      break;
    case Op::Copy:
      __real_SDL_RenderCopy(r, c.texture, c.hasRect ? &c.rect : nullptr, c.hasRect2 ? &c.rect2 : nullptr);
      break;
    case Op::CopyF:
      __real_SDL_RenderCopyF(r, c.texture, c.hasRect ? &c.rect : nullptr, c.hasRect2 ? &c.frect2 : nullptr);
      break;
    case Op::DrawColor:
      __real_SDL_SetRenderDrawColor(r, c.color[0], c.color[1], c.color[2], c.color[3]);
      break;
    case Op::DrawBlend:
      __real_SDL_SetRenderDrawBlendMode(r, SDL_BlendMode(c.mode));
      break;
    case Op::ClipRect:
      __real_SDL_RenderSetClipRect(r, c.hasRect ? &c.rect : nullptr);
      break;
    case Op::Viewport:
      __real_SDL_RenderSetViewport(r, c.hasRect ? &c.rect : nullptr);
      break;
    case Op::Target:
      __real_SDL_SetRenderTarget(r, c.texture);
      break;
    case Op::TextureBlend:
      __real_SDL_SetTextureBlendMode(c.texture, SDL_BlendMode(c.mode));
      break;
    case Op::TextureColor:
      __real_SDL_SetTextureColorMod(c.texture, c.color[0], c.color[1], c.color[2]);
      break;
    case Op::TextureAlpha:
      __real_SDL_SetTextureAlphaMod(c.texture, c.color[3]);
      break;
    case Op::TextureScale:
      __real_SDL_SetTextureScaleMode(c.texture, SDL_ScaleMode(c.mode));
      break;
    }
  }
}

} // namespace sdldrawlog
