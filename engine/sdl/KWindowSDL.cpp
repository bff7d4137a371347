/*
 * Runs an SDL window and its renderer, and keeps process-wide pointers to the graphics window, the
 * current window and a one-pixel white texture made for that window's renderer. createGameWindow
 * makes the window, then the renderer, and then registers the globals and the input; the
 * destructor withdraws them and frees textures before the renderer they belong to. In a frame,
 * processEvents turns SDL events into KEvent records for the callback, setWorldView or
 * setWorldMatrix sets the view, and flipBackBuffer presents the result. A number of the engine's
 * window calls only log a line.
 */
#include "engine/sdl/KWindowSDL.h"

#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KAudioDevice.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/sdl/KInput.h"
#include "engine/sdl/KRenderTargetStack.h"

#include <cmath>
#include <cstring>

namespace {

KWindowSDL *g_graphicsWindow = nullptr;
KWindowSDL *g_currentWindow = nullptr;
SDL_Texture *g_whiteTexture = nullptr;
bool g_vsync = false;

// Scaling by 255.999 and cutting the fraction gives the 256 byte values nearly equal shares of 0
// to 1: 0.5 becomes 127, 0.1 becomes 25. Values outside the range are caught first, since they
// would not fit the byte.
Uint8 colourByte(float value) {
  if (value >= 1.0f)
    return 255;
  if (value <= 0.0f)
    return 0;
  return static_cast<Uint8>(value * 255.999f);
}

bool desktopMode(SDL_DisplayMode *mode) {
  if (SDL_GetDesktopDisplayMode(0, mode) == 0)
    return true;
  KEngine::log("SDL_GetDesktopDisplayMode failed: %s", SDL_GetError());
  return false;
}

// SDL numbers the middle button 2 and the right one 3; the engine's records have them the other
// way round. Further buttons become 0 and are still delivered.
int mouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
  case SDL_BUTTON_LEFT: return 1;
  case SDL_BUTTON_MIDDLE: return 3;
  case SDL_BUTTON_RIGHT: return 2;
  default: return 0;
  }
}

// Tracks the key's state and fills a key-down or key-up record.
void fillKeyRecord(KEvent *record, int type, SDL_Scancode scancode) {
  int key = KInput::scancodeToKey(scancode);
  KInput::setKeyDown(key, type == K_EVENT_KEYDOWN);
  record->type = type;
  record->scancode = scancode;
  record->key = key;
  // This is the character without shift. processEvents works out the shifted one separately and
  // sends it as a K_EVENT_CHAR record.
  record->character = KInput::keyToChar(key, false, nullptr);
}

} // namespace

KWindowSDL::KWindowSDL(bool testWindow) : testWindow_(testWindow) {}

KWindowSDL::~KWindowSDL() {
  callback_ = nullptr;
  // A test window never entered itself in the globals or the input, so it has nothing to withdraw.
  if (!testWindow_) {
    if (KInput::getWindow() == this)
      KInput::shutdown();
    // If a newer window has taken over, the white texture belongs to that window's renderer and
    // must stay. Otherwise it goes here, while its own renderer still exists.
    if (g_graphicsWindow == this) {
      g_graphicsWindow = nullptr;
      if (g_whiteTexture)
        SDL_DestroyTexture(g_whiteTexture);
      g_whiteTexture = nullptr;
    }
    if (g_currentWindow == this)
      g_currentWindow = nullptr;
  }
  if (renderer_) {
    // The renderer frees its textures with it; the pictures holding them
    // must not free them again later.
    KGraphicSDL::releaseTextures(renderer_);
    SDL_DestroyRenderer(renderer_);
  }
  if (window_)
    SDL_DestroyWindow(window_);
}

KWindowSDL *KWindowSDL::getGraphicsWindow() { return g_graphicsWindow; }
KWindowSDL *KWindowSDL::getCurrentWindow() { return g_currentWindow; }
SDL_Texture *KWindowSDL::getWhiteTexture() { return g_whiteTexture; }
// Only stores the flag. A renderer that already exists keeps its mode; the next createGameWindow
// reads the new value.
void KWindowSDL::setVsync(bool on) { g_vsync = on; }
bool KWindowSDL::getVsync() { return g_vsync; }

// From here to end3d the calls do nothing but log, so their arguments have no effect.
void KWindowSDL::setIdleTimerDisabled(bool) { KEngine::log("!!!KWindowSDL::setIdleTimerDisabled stub."); }
void KWindowSDL::setFixedAspectRatio(bool) { KEngine::log("!!!KWindowSDL::setFixedAspectRatio stub."); }
void KWindowSDL::setRequirements(int, int, int) { KEngine::log("!!!KWindowSDL::setRequirements stub."); }
void KWindowSDL::setTitle(const char *) { KEngine::log("!!!KWindowSDL::setTitle stub."); }
void KWindowSDL::minimize() { KEngine::log("!!!KWindowSDL::minimize stub."); }
void KWindowSDL::restore() { KEngine::log("!!!KWindowSDL::restore stub."); }
void KWindowSDL::begin3d(float, float, float) { KEngine::log("!!!KGraphicSDL::begin3d stub."); }
void KWindowSDL::set3dMatrix(const Matrix4 &, const Matrix4 &) { KEngine::log("!!!KGraphicSDL::set3dMatrix stub."); }
void KWindowSDL::set3dAmbientLight(float, float, float, float) {
  KEngine::log("!!!KGraphicSDL::set3dAmbientLight stub.");
}
void KWindowSDL::set3dLight(int, bool) { KEngine::log("!!!KGraphicSDL::set3dLight stub."); }
void KWindowSDL::set3dMatColor(float, float, float, float) { KEngine::log("!!!KGraphicSDL::set3dMatColor stub."); }
void KWindowSDL::end3d() { KEngine::log("!!!KGraphicSDL::end3d stub."); }

bool KWindowSDL::saveBackBuffer(const char *, int, int, int) {
  KEngine::log("!!!KWindowSDL::saveBackBuffer stub.");
  return false;
}

// The three desktop queries ask about display 0 and fall back to 1920 by 1080 at 60 Hz when SDL
// cannot tell.
int KWindowSDL::getDesktopWidth() {
  SDL_DisplayMode mode;
  return desktopMode(&mode) ? mode.w : 1920;
}

int KWindowSDL::getDesktopHeight() {
  SDL_DisplayMode mode;
  return desktopMode(&mode) ? mode.h : 1080;
}

int KWindowSDL::getDesktopRefreshRate() {
  SDL_DisplayMode mode;
  return desktopMode(&mode) ? mode.refresh_rate : 60;
}

// When the desktop mode cannot be read, every size counts as fitting. On a 1920 by 1080 desktop
// the greatest height that fits is 1050.
bool KWindowSDL::fitsDesktop(int width, int height) {
  SDL_DisplayMode mode;
  // Leave room for the title bar.
  return !desktopMode(&mode) || (mode.w >= width && mode.h >= height + 30);
}

bool KWindowSDL::createGameWindow(int width, int height, int, bool windowed, const char *title, int) {
  width_ = width;
  height_ = height;
  // The hint must be set before SDL_CreateRenderer, which reads it while making the renderer.
  if (!SDL_SetHint(SDL_HINT_RENDER_VSYNC, g_vsync ? "1" : "0"))
    KEngine::log(g_vsync ? "failed to enable vsync" : "failed to disable vsync");

  bool result = false;
  Uint32 flags = SDL_WINDOW_SHOWN | (windowed ? 0 : SDL_WINDOW_FULLSCREEN);
  window_ = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                             flags);
  if (window_ == nullptr) {
    KEngine::log("Window could not be created! SDL_Error: %s\n", SDL_GetError());
  } else {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (g_vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (renderer_ == nullptr) {
      KEngine::log("Renderer could not be created! SDL Error: %s\n", SDL_GetError());
    } else {
      result = true;
      SDL_RendererInfo info;
      // Taken from the renderer SDL really made, not from the flags asked for; if its info cannot
      // be read, it counts as not software.
      software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
      // The audio device is process-wide: a replacement window reuses it.
      KAudioDevice::open();
    }
  }
  // A test window stops here: the steps below would make it the graphics and current window,
  // replace the white texture and take over the input.
  if (testWindow_)
    return result;

  // Characters come from key presses until a text field asks for text input.
  KInput::stopTextInput();
  // These steps also run when the window or renderer could not be made, so getGraphicsWindow can
  // return a window without a renderer; methods that draw test renderer_ for this reason.
  g_graphicsWindow = this;
  createWhiteTexture();
  KRenderTargetStack::clear();
  KInput::initialize(this);
  g_currentWindow = this;
  return result;
}

void KWindowSDL::createWhiteTexture() {
  // The previous one belongs to an older renderer.
  if (g_whiteTexture)
    SDL_DestroyTexture(g_whiteTexture);
  g_whiteTexture = nullptr;
  Uint32 pixel = 0xFFFFFFFFu;
  // The surface borrows pixel instead of copying it, so it must not outlive this function. The
  // texture made from it holds its own copy. All four bytes are 0xFF, so their order does not
  // matter.
  SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(&pixel, 1, 1, 32, 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    KEngine::log("Creating surface failed: %s", SDL_GetError());
    return;
  }
  g_whiteTexture = renderer_ ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
  SDL_FreeSurface(surface);
  if (g_whiteTexture == nullptr) {
    KEngine::log("Unable to create white texture! SDL Error: %s\n", renderer_ ? SDL_GetError() : "no renderer");
    return;
  }
  SDL_SetTextureScaleMode(g_whiteTexture, SDL_ScaleModeNearest);
}

bool KWindowSDL::setFullscreen(bool fullscreen) {
  return window_ && SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN : 0) == 0;
}

// Despite the logged message this does set quit_.
void KWindowSDL::terminate() {
  KEngine::log("!!!KWindowSDL::terminate stub.");
  quit_ = true;
}

bool KWindowSDL::testAcceleration() {
  if (!accelerationTested_) {
    KWindowSDL *probe = new KWindowSDL(true);
    probe->createGameWindow(800, 600, 32, true, "", 0);
    accelerationResult_ = probe->accelerated_;
    delete probe;
    accelerationTested_ = true;
  }
  return accelerationResult_;
}

void KWindowSDL::getTitle(char *buffer, int length) {
  if (buffer == nullptr || length <= 0)
    return;
  // strncpy writes no terminator when the title fills the space, so the last byte is set by hand:
  // a length of 5 gives at most 4 characters.
  std::strncpy(buffer, title_, static_cast<size_t>(length - 1));
  buffer[length - 1] = 0;
}

bool KWindowSDL::getStoredPair(int *first, int *second) {
  if (first)
    *first = storedPair_;
  if (second)
    *second = storedPair_;
  return true;
}

void KWindowSDL::setFixedStep(bool enabled, int stepMs, int maxUpdatesPerRender) {
  fixedStepEnabled_ = enabled;
  fixedStepMs_ = stepMs;
  maxUpdatesPerRender_ = maxUpdatesPerRender;
}

void KWindowSDL::resetFrameTiming() {
  lastFrame_ = -1;
  frameTime_ = 0.0;
  frameCount_ = 0;
}

// Gives 1000/60 milliseconds while no frame time is known, as after resetFrameTiming, so the
// result is always above zero.
double KWindowSDL::getFrameTime() { return frameTime_ > 0.0 ? frameTime_ : 16.666666666666668; }

void KWindowSDL::setClearColor(float r, float g, float b, float a) {
  clearColor_[0] = r;
  clearColor_[1] = g;
  clearColor_[2] = b;
  clearColor_[3] = a;
}

// Builds a rotation scaled by zoom; tx and ty are stored as given, not scaled. With 90 degrees and
// a zoom of 2, a and d are about 0, b is about -2 and c about 2.
void KWindowSDL::setWorldView(float tx, float ty, float angleDegrees, float zoom, bool clear) {
  float r = angleDegrees * 0.0174533f;
  float c = std::cos(r), s = std::sin(r);
  view_.a = zoom * c;
  view_.b = -zoom * s;
  view_.c = zoom * s;
  view_.d = zoom * c;
  view_.tx = tx;
  view_.ty = ty;
  if (clear && renderer_) {
    // The renderer's draw colour stays at the clear colour afterwards, so later drawing has to set
    // its own.
    SDL_SetRenderDrawColor(renderer_, colourByte(clearColor_[0]), colourByte(clearColor_[1]),
                           colourByte(clearColor_[2]), colourByte(clearColor_[3]));
    SDL_RenderClear(renderer_);
  }
}

void KWindowSDL::resetWorldView() { setWorldView(0, 0, 0, 1.0f, false); }

void KWindowSDL::setWorldMatrix(const Matrix4 &matrix) {
  // The matrix is y-up; the view is y-down.
  const float *m = matrix.m;
  // The matrix is stored by columns, with the translation in m[12] and m[13]. Turning y over
  // negates the terms that mix x and y and the y translation; d is negated twice and so keeps its
  // sign. A matrix that moves 10 up has m[13] = 10 and gives ty = -10.
  view_.a = m[0];
  view_.b = -m[4];
  view_.tx = m[12];
  view_.c = -m[1];
  view_.d = m[5];
  view_.ty = -m[13];
}

void KWindowSDL::setClipRect(bool enabled, float x1, float y1, float x2, float y2) {
  if (renderer_ == nullptr)
    return;
  if (!enabled) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_Rect rect;
  rect.x = static_cast<int>(x1);
  rect.y = static_cast<int>(y1);
  // The arguments are two corners, while SDL wants a size. The difference is taken before the
  // fraction is cut: x1 = 10.6 and x2 = 20.4 give x = 10 and w = 9.
  rect.w = static_cast<int>(x2 - x1);
  rect.h = static_cast<int>(y2 - y1);
  SDL_RenderSetClipRect(renderer_, &rect);
}

// Empties SDL's queue. Each case either fills record and leaves deliver true, so that the call at
// the bottom passes it on, or does its own work and clears deliver.
void KWindowSDL::processEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    KEvent record;
    bool deliver = true;
    switch (event.type) {
    case SDL_QUIT:
      setQuitRequested(true);
      deliver = false;
      break;
    case SDL_KEYDOWN: {
      fillKeyRecord(&record, K_EVENT_KEYDOWN, event.key.keysym.scancode);
      // Key-down is delivered here rather than at the bottom so that it reaches the callback
      // before the character it types.
      if (callback_)
        callback_(&record);
      bool shift = KInput::isKeyDown(K_VK_LSHIFT) || KInput::isKeyDown(K_VK_RSHIFT);
      bool produced = false;
      // Character 8, backspace, is sent from the key press even with text input on, because SDL's
      // text events do not carry it.
      char typed = KInput::keyToChar(record.key, shift, &produced);
      // With text input on, the text event brings the character.
      if (KInput::isTextInputOn() && typed != 8)
        produced = false;
      if (produced && callback_) {
        KEvent character;
        character.type = K_EVENT_CHAR;
        character.character = typed;
        callback_(&character);
      }
      // The record has already gone out above; leaving this true would deliver the key press
      // twice.
      deliver = false;
      break;
    }
    case SDL_TEXTINPUT:
      // Game texts are ASCII: other characters are dropped.
      for (const char *c = event.text.text; *c && callback_; ++c) {
        // Text arrives as UTF-8. Each byte of a character beyond ASCII is 0x80 or more, which
        // fails one of the two tests whether char is signed or not, so no part of it gets through.
        if (*c < 0x20 || *c > 0x7e)
          continue;
        KEvent character;
        character.type = K_EVENT_CHAR;
        character.character = *c;
        callback_(&character);
      }
      deliver = false;
      break;
    case SDL_KEYUP:
      fillKeyRecord(&record, K_EVENT_KEYUP, event.key.keysym.scancode);
      break;
    case SDL_MOUSEMOTION:
      record.type = K_EVENT_MOUSEMOVE;
      record.x = event.motion.x;
      record.y = event.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      record.type = event.type == SDL_MOUSEBUTTONDOWN ? K_EVENT_MOUSEDOWN : K_EVENT_MOUSEUP;
      record.x = event.button.x;
      record.y = event.button.y;
      record.button = mouseButton(event.button.button);
      break;
    case SDL_MOUSEWHEEL:
      record.type = K_EVENT_WHEEL;
      // Only vertical scrolling is passed on; a sideways turn arrives as 0.
      record.wheel = static_cast<int16_t>(event.wheel.y);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      KInput::rescanControllers();
      deliver = false;
      break;
    default:
      deliver = false;
      break;
    }
    if (deliver && callback_)
      callback_(&record);
  }
}

void KWindowSDL::flipBackBuffer(bool) {
  if (renderer_) {
    SDL_RenderPresent(renderer_);
    ++presents_;
  }
}

// The pointer is kept although the log speaks of a stub: forwardToPixelShader passes its values to
// it, and null turns that off.
void KWindowSDL::setPixelShader(KPixelShader *shader) {
  pixelShader_ = shader;
  KEngine::log(shader ? "!!!KPixelShaderSDL::setPixelShader stub." : "!!!KPixelShaderSDL::clearPixelShader stub.");
}

void KWindowSDL::forwardToPixelShader(int a, int b) {
  if (pixelShader_)
    pixelShader_->forward(a, b);
}

void KWindowSDL::enumerateDisplayModes(KDisplayModeCallback callback) {
  if (callback == nullptr)
    return;
  // SDL returns a negative count on failure, and then the loop does not run.
  int count = SDL_GetNumDisplayModes(0);
  for (int index = 0; index < count; ++index) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, index, &mode) != 0)
      continue;
    KDisplayMode record;
    record.width = mode.w;
    record.height = mode.h;
    int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    // SDL counts only the colour bits, so a mode of 32-bit pixels without alpha reports 24; it is
    // passed on as 32.
    record.bitsPerPixel = bits == 24 ? 32 : bits;
    record.refreshRate = mode.refresh_rate;
    // record lives for one pass of the loop, so the callback must copy what it wants to keep.
    callback(&record);
  }
}

void KWindowSDL::leaveFullscreenIfFlagged() {
  if (leaveFullscreenRequest_) {
    setFullscreen(false);
    // Set whatever setFullscreen returns: it tells that the request was acted on.
    leaveFullscreenDone_ = true;
  }
}
