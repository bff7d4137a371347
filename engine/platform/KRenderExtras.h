#pragma once
// Renderer facilities stock SDL2 does not have. The game only ever asks for
// clamped texture coordinates, which is what SDL2 does anyway, so the wrap
// mode is accepted and ignored.
#include <SDL.h>

namespace KPlatform {

// Hint that asks for mipmapped filtering of textures created while it is
// "1"; stock SDL2 ignores unknown hints.
constexpr const char *kMipmapHint = "SDL_RENDER_FILTER_MIPMAP";

// Clamped (false) or repeated (true) texture coordinates. Answers 0.
int setTextureWrapMode(SDL_Texture *texture, bool repeat);

// Whether textures of this renderer get mipmaps from the hint above; never
// with stock SDL2, so pictures that may be mipmapped keep a half-size copy
// of their own for small draws.
bool rendererHasMipmaps(SDL_Renderer *renderer);

} // namespace KPlatform
