#pragma once
// The engine window over SDL: one window with its 2D renderer, the frame
// timing the frame loop reads, the clear colour, the world view every
// textured draw passes through, the clip rectangle, display modes, the quit
// flag and the event pump.
#include "engine/src/generic/KWindow.h"

#include <SDL.h>

// Maps (x, y) to (a*x + b*y + tx, c*x + d*y + ty) in window pixels.
struct KViewTransform {
  float a = 1, b = 0, tx = 0;
  float c = 0, d = 1, ty = 0;
  void apply(float x, float y, float *outX, float *outY) const {
    *outX = a * x + b * y + tx;
    *outY = c * x + d * y + ty;
  }
};

class KWindowSDL : public KWindow {
public:
  explicit KWindowSDL(bool testWindow = false);
  // Destroys the renderer and window only; SDL itself stays up until the
  // end of the program, so a replacement window can still be opened.
  ~KWindowSDL() override;
  KWindowSDL(const KWindowSDL &) = delete;
  KWindowSDL &operator=(const KWindowSDL &) = delete;

  void setIdleTimerDisabled(bool disabled) override;
  void setFixedAspectRatio(bool fixed) override;
  void setRequirements(int a, int b, int c) override;
  int getDesktopWidth() override;
  int getDesktopHeight() override;
  int getDesktopRefreshRate() override;
  bool fitsDesktop(int width, int height) override;
  bool createGameWindow(int width, int height, int depth, bool windowed, const char *title,
                        int unused = 0) override;
  void setHiResArt(bool hiRes) override { hiResArt_ = hiRes; }
  bool getHiResArt() override { return hiResArt_; }
  void setStoredScale(float scale) override { storedScale_ = scale; }
  float getStoredScale() override { return storedScale_; }
  bool setFullscreen(bool fullscreen) override;
  void setTitle(const char *title) override;
  void setStoredFactor(float factor) override { storedFactor_ = factor; }
  void ignoreSettingA(int) override {}
  void ignoreSettingB(int) override {}
  bool isQuitRequested() override { return quit_; }
  void setQuitRequested(bool quit) override { quit_ = quit; }
  void terminate() override;
  bool isActive() override { return true; }
  bool testAcceleration() override;
  bool getStoredFlag() override { return storedFlags_[0]; }
  void minimize() override;
  void restore() override;
  int getWindowWidth() override { return width_; }
  int getWindowHeight() override { return height_; }
  int getStoredIntA() override { return storedInts_[0]; }
  int getStoredIntB() override { return storedInts_[1]; }
  int getStoredIntC() override { return storedInts_[2]; }
  int getMinusOne() override { return -1; }
  int getZero() override { return 0; }
  void getTitle(char *buffer, int length) override;
  bool getStoredPair(int *first, int *second) override;
  bool getStoredFlag2() override { return storedFlags_[1]; }
  void ignoreSettingC(int) override {}
  void setTargetFrameRate(int fps) override { targetFrameRate_ = fps; }
  void setFixedStep(bool enabled, int stepMs, int maxUpdatesPerRender) override;
  bool isFixedStep() override { return fixedStepEnabled_; }
  int getFixedStepMs() override { return fixedStepMs_; }
  int getMaxUpdatesPerRender() override { return maxUpdatesPerRender_; }
  void resetFrameTiming() override;
  double getFrameTime() override;
  void setClearColor(float r, float g, float b, float a) override;
  void setWorldView(float tx, float ty, float angleDegrees, float zoom, bool clear) override;
  void resetWorldView() override;
  void setWorldMatrix(const Matrix4 &matrix) override;
  void setClipRect(bool enabled, float x1, float y1, float x2, float y2) override;
  void begin3d(float fov, float nearZ, float farZ) override;
  void set3dMatrix(const Matrix4 &projection, const Matrix4 &view) override;
  void set3dAmbientLight(float r, float g, float b, float a) override;
  void set3dLight(int index, bool enabled) override;
  void set3dMatColor(float r, float g, float b, float a) override;
  void end3d() override;
  void processEvents() override;
  void flipBackBuffer(bool waitForVsync) override;
  void setEngineCallback(KEventCallback callback) override { callback_ = callback; }
  void setStoredFlag(bool flag) override { storedFlags_[2] = flag; }
  bool hasFocus() override { return !focusLost_ && isActive(); }
  bool saveBackBuffer(const char *path, int format, int width, int height) override;
  void setPixelShader(KPixelShader *shader) override;
  void forwardToPixelShader(int a, int b) override;
  void enumerateDisplayModes(KDisplayModeCallback callback) override;
  bool getStoredFlag3() override { return storedFlags_[3]; }
  void setStoredFlag3(bool flag) override { storedFlags_[3] = flag; }
  void leaveFullscreenIfFlagged() override;
  double getOneReal() override { return 1.0; }

  // For the drawing code.
  SDL_Window *getSDLWindow() const { return window_; }
  SDL_Renderer *getRenderer() const { return renderer_; }
  const KViewTransform &getViewTransform() const { return view_; }
  bool isTestWindow() const { return testWindow_; }
  // Frames presented so far.
  unsigned long getPresentCount() const { return presents_; }
  // SDL's software renderer, whose window surface pictures may draw into
  // themselves.
  bool isSoftwareRenderer() const { return software_; }

  // The window every picture draws with, and the window whose renderer the
  // engine reports; both are the newest opened window.
  static KWindowSDL *getGraphicsWindow();
  static KWindowSDL *getCurrentWindow();
  // 1x1 opaque white texture for untextured shapes.
  static SDL_Texture *getWhiteTexture();
  // Vertical sync for windows opened from now on.
  static void setVsync(bool on);
  static bool getVsync();

private:
  void createWhiteTexture();

  bool testWindow_;
  unsigned long presents_ = 0;
  SDL_Window *window_ = nullptr;
  SDL_Renderer *renderer_ = nullptr;
  bool software_ = false;
  int width_ = -1, height_ = -1;
  bool quit_ = false;
  KEventCallback callback_ = nullptr;
  bool fixedStepEnabled_ = false;
  int fixedStepMs_ = -1;
  int maxUpdatesPerRender_ = -1;
  float clearColor_[4] = {0, 0, 0, 1};
  KViewTransform view_;
  bool hiResArt_ = false;
  int lastFrame_ = -1;
  double frameTime_ = 0.0;
  int frameCount_ = 0;
  KPixelShader *pixelShader_ = nullptr;
  bool accelerationTested_ = false;
  bool accelerationResult_ = false;
  bool accelerated_ = false; // the result a test window reports; nothing sets it
  char title_[256] = {0};
  float storedScale_ = 1.0f;
  float storedFactor_ = 1.0f;
  int targetFrameRate_ = 0;
  int storedInts_[3] = {0, 0, -1};
  int storedPair_ = 0;
  bool storedFlags_[4] = {false, false, false, false};
  bool focusLost_ = false;
  bool leaveFullscreenRequest_ = false;
  bool leaveFullscreenDone_ = false;
  Matrix4 matrices3d_[2];
};
