/*
 * Declares an abstract window: every operation of KWindow is pure virtual, so a concrete class
 * supplies the behaviour and nothing here holds state. The operations cover window creation and
 * mode, quit and focus state, frame pacing, 2D and 3D views, events and display modes. Besides
 * return values, answers come back through callbacks or through pointers the caller supplies.
 */
#pragma once
// The engine window interface. The operations keep this order: it is the
// order callers were written against.
#include "engine/src/generic/KEvent.h"
#include "engine/src/generic/KObjectBase.h"
#include "engine/src/generic/Matrix4.h"

#include <cstdint>

// One display mode: width, height, bits per pixel, refresh rate.
struct KDisplayMode {
  // No member has an initialiser, so a local KDisplayMode declared without braces holds
  // indeterminate values until all four are filled in.
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;
  int32_t refreshRate;
};
// The result is ignored.
typedef bool (*KDisplayModeCallback)(KDisplayMode *mode);

// A post-processing shader; the window only stores it and forwards to it.
class KPixelShader : public KObjectBase {
public:
  virtual void forward(int a, int b) = 0;
};

// In the common ABIs virtual functions get their slots in declaration order, so inserting or
// moving one shifts those after it and breaks callers that were not rebuilt.
class KWindow : public KObjectBase {
public:
  // Overrides a virtual destructor, so deleting through a KObjectBase pointer reaches the concrete
  // window.
  ~KWindow() override {}
  virtual void setIdleTimerDisabled(bool disabled) = 0;
  virtual void setFixedAspectRatio(bool fixed) = 0;
  virtual void setRequirements(int a, int b, int c) = 0;
  virtual int getDesktopWidth() = 0;
  virtual int getDesktopHeight() = 0;
  virtual int getDesktopRefreshRate() = 0;
  virtual bool fitsDesktop(int width, int height) = 0;
  // A default argument comes from the static type of the call: through KWindow the last one may be
  // left out, but an override that does not repeat it needs all six on its own type.
  virtual bool createGameWindow(int width, int height, int depth, bool windowed, const char *title,
                                int unused = 0) = 0;
  virtual void setHiResArt(bool hiRes) = 0;
  virtual bool getHiResArt() = 0;
  virtual void setStoredScale(float scale) = 0;
  virtual float getStoredScale() = 0;
  virtual bool setFullscreen(bool fullscreen) = 0;
  virtual void setTitle(const char *title) = 0;
  virtual void setStoredFactor(float factor) = 0;
  virtual void ignoreSettingA(int value) = 0;
  virtual void ignoreSettingB(int value) = 0;
  virtual bool isQuitRequested() = 0;
  virtual void setQuitRequested(bool quit) = 0;
  virtual void terminate() = 0;
  virtual bool isActive() = 0;
  virtual bool testAcceleration() = 0;
  virtual bool getStoredFlag() = 0;
  virtual void minimize() = 0;
  virtual void restore() = 0;
  virtual int getWindowWidth() = 0;
  virtual int getWindowHeight() = 0;
  virtual int getStoredIntA() = 0;
  virtual int getStoredIntB() = 0;
  virtual int getStoredIntC() = 0;
  virtual int getMinusOne() = 0;
  virtual int getZero() = 0;
  // The caller owns the buffer, and length is all an implementation has to tell it how much room
  // there is.
  virtual void getTitle(char *buffer, int length) = 0;
  virtual bool getStoredPair(int *first, int *second) = 0;
  virtual bool getStoredFlag2() = 0;
  virtual void ignoreSettingC(int value) = 0;
  virtual void setTargetFrameRate(int fps) = 0;
  virtual void setFixedStep(bool enabled, int stepMs, int maxUpdatesPerRender) = 0;
  virtual bool isFixedStep() = 0;
  virtual int getFixedStepMs() = 0;
  virtual int getMaxUpdatesPerRender() = 0;
  virtual void resetFrameTiming() = 0;
  virtual double getFrameTime() = 0;
  virtual void setClearColor(float r, float g, float b, float a) = 0;
  virtual void setWorldView(float tx, float ty, float angleDegrees, float zoom, bool clear) = 0;
  virtual void resetWorldView() = 0;
  // With Matrix4's row-vector layout, a shift by (10, 5) arrives as m[12] = 10 and m[13] = 5.
  virtual void setWorldMatrix(const Matrix4 &matrix) = 0;
  virtual void setClipRect(bool enabled, float x1, float y1, float x2, float y2) = 0;
  virtual void begin3d(float fov, float nearZ, float farZ) = 0;
  // Both parameters have the same type, so swapping them compiles silently. A row vector meets the
  // view first, which makes the combined matrix view.multiply(out, projection).
  virtual void set3dMatrix(const Matrix4 &projection, const Matrix4 &view) = 0;
  virtual void set3dAmbientLight(float r, float g, float b, float a) = 0;
  virtual void set3dLight(int index, bool enabled) = 0;
  virtual void set3dMatColor(float r, float g, float b, float a) = 0;
  virtual void end3d() = 0;
  virtual void processEvents() = 0;
  virtual void flipBackBuffer(bool waitForVsync) = 0;
  virtual void setEngineCallback(KEventCallback callback) = 0;
  virtual void setStoredFlag(bool flag) = 0;
  virtual bool hasFocus() = 0;
  virtual bool saveBackBuffer(const char *path, int format, int width, int height) = 0;
  virtual void setPixelShader(KPixelShader *shader) = 0;
  virtual void forwardToPixelShader(int a, int b) = 0;
  // The callback is a bare function pointer without a context argument, so a capturing lambda does
  // not fit and a collector must reach its list through static or global state.
  virtual void enumerateDisplayModes(KDisplayModeCallback callback) = 0;
  virtual bool getStoredFlag3() = 0;
  virtual void setStoredFlag3(bool flag) = 0;
  virtual void leaveFullscreenIfFlagged() = 0;
  virtual double getOneReal() = 0;
};
