/*
 * Both answers are constants; the texture and renderer are never touched.
 */
#include "engine/platform/KRenderExtras.h"

int KPlatform::setTextureWrapMode(SDL_Texture *, bool) { return 0; }

bool KPlatform::rendererHasMipmaps(SDL_Renderer *) { return false; }
