/*
 * These tests drive the engine's SDL window from outside and judge it by what can be observed:
 * process-wide SDL and engine state, pixels read back from a 64x48 render target, and captured log
 * text. The fixture supplies an already opened window, and one test deletes it and puts a
 * replacement in the same pointer. Drawing tests set a colour or clip first, then draw, then read
 * pixels back. The last two tests need no window and check matrix multiplication and the static
 * render target stack.
 */
#include "tests/engine/EngineTestWindow.h"
#include "engine/sdl/KInput.h"
#include "engine/src/generic/KMiscTools.h"
#include "engine/sdl/KRenderTargetStack.h"
#include "tests/support/TestSupport.h"

#include <SDL_mixer.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Four bytes in the memory order of SDL_PIXELFORMAT_RGBA32, so a vector of these can be passed as
// a raw pixel buffer with a pitch of w * 4.
struct Rgba {
  Uint8 r, g, b, a;
};

// The null rectangle asks SDL for the whole viewport, so w and h must match its size or the buffer
// is too small. A failed read is reported but does not stop the test.
std::vector<Rgba> readBack(SDL_Renderer *renderer, int w, int h) {
  std::vector<Rgba> pixels(static_cast<size_t>(w * h));
  EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4), 0)
      << SDL_GetError();
  return pixels;
}

void savePng(const std::string &name, const std::vector<Rgba> &pixels, int w, int h) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  // The row stride counts components, which are one byte each in this format, so a row is w * 4.
  png_image_write_to_file(&image, testsupport::outputPath(name).c_str(), 0, pixels.data(), w * 4, nullptr);
}

// Filled by collectLog, a plain function that SDL can call through a C pointer. It outlives a
// single test, so clear it before capturing.
std::vector<std::string> g_logged;
void collectLog(void *, int, SDL_LogPriority, const char *message) { g_logged.push_back(message); }

} // namespace

using EngineWindow = EngineWindowTest;

TEST_F(EngineWindow, OpeningSetsTheProcessWideState) {
  EXPECT_EQ(KWindowSDL::getGraphicsWindow(), window);
  EXPECT_EQ(KWindowSDL::getCurrentWindow(), window);
  EXPECT_NE(KWindowSDL::getWhiteTexture(), nullptr);
  EXPECT_TRUE(KInput::isReady());
  EXPECT_FALSE(KEngine::noWindowYet());
  EXPECT_STREQ(KMiscTools::getRendererName(), "software");
  EXPECT_EQ(window->getWindowWidth(), 64);
  EXPECT_EQ(window->getWindowHeight(), 48);
  // Filled beforehand so that a getTitle that left the buffer untouched would be noticed.
  char title[16] = "junk";
  window->getTitle(title, sizeof title);
  EXPECT_STREQ(title, "");
}

TEST_F(EngineWindow, DestructorKeepsSdlAndAudioUp) {
  // Mix_QuerySpec returns how many times the audio device has been opened, so zero here would make
  // the later checks meaningless.
  ASSERT_GT(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
  // Leaves an entry behind on purpose: the stack must be empty again once the second window is
  // open.
  KRenderTargetStack::push(nullptr);
  delete window;
  window = nullptr;
  EXPECT_EQ(KWindowSDL::getGraphicsWindow(), nullptr);
  EXPECT_EQ(KWindowSDL::getCurrentWindow(), nullptr);
  EXPECT_EQ(KWindowSDL::getWhiteTexture(), nullptr);
  EXPECT_FALSE(KInput::isReady());
  EXPECT_STREQ(KMiscTools::getRendererName(), "RendererNA");
  // A replacement window (the display retry) still finds SDL, its
  // controller subsystem and the audio device running.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), Uint32(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER));
  EXPECT_GT(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
  window = KEngine::createWindow();
  ASSERT_TRUE(window->createGameWindow(32, 32, 32, true, "again"));
  EXPECT_TRUE(KInput::isReady());
  EXPECT_EQ(KWindowSDL::getGraphicsWindow(), window);
  EXPECT_EQ(KRenderTargetStack::size(), 0);
  // Exactly one means the second window reused the open device. Another Mix_OpenAudio would have
  // raised the count to 2.
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1);
}

TEST_F(EngineWindow, TestAccelerationLeavesTheMainWindowAlone) {
  // Called twice so that anything the first call left behind would show in the second.
  EXPECT_FALSE(window->testAcceleration());
  EXPECT_FALSE(window->testAcceleration());
  EXPECT_EQ(KWindowSDL::getGraphicsWindow(), window);
  EXPECT_EQ(KWindowSDL::getCurrentWindow(), window);
  EXPECT_NE(KWindowSDL::getWhiteTexture(), nullptr);
  EXPECT_TRUE(KInput::isReady());
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(EngineWindow, ClearColourBytes) {
  struct Case {
    float value;
    Uint8 byte;
  };
  // Values are clamped to 0..1 and the product with 255 is truncated, not rounded: 0.5 gives 127.5
  // and so 127, and 0.25 gives 63.75 and so 63.
  const Case cases[] = {{0.5f, 127}, {1.2f, 255}, {-0.1f, 0}, {1.0f, 255}, {0.0f, 0}, {0.25f, 63}};
  SDL_Renderer *renderer = window->getRenderer();
  for (const Case &c : cases) {
    window->setClearColor(c.value, 0.0f, 1.0f, 1.0f);
    window->setWorldView(0, 0, 0, 1.0f, true);
    auto pixels = readBack(renderer, 64, 48);
    EXPECT_EQ(pixels[0].r, c.byte) << c.value;
    // The last pixel is checked as well as the first, to show that the clear reaches the opposite
    // corner.
    EXPECT_EQ(pixels[64 * 48 - 1].r, c.byte) << c.value;
    EXPECT_EQ(pixels[0].b, 255);
  }
  // Without the clear flag nothing is drawn.
  window->setClearColor(0, 0, 0, 1);
  window->setWorldView(0, 0, 0, 1.0f, false);
  // 63 is the red left by the loop's last case, 0.25. The black set above would read 0. Changing
  // the last case changes this number.
  EXPECT_EQ(readBack(renderer, 64, 48)[0].r, 63);
}

TEST_F(EngineWindow, WorldViewAndMatrix) {
  // Position (10, 20), 90 degrees, zoom 2. The point (1, 0) is scaled to (2, 0), turned to (0, 2)
  // and moved to (10, 22); (0, 1) goes through (-2, 0) to (8, 20).
  window->setWorldView(10, 20, 90, 2, false);
  float x, y;
  window->getViewTransform().apply(1, 0, &x, &y);
  EXPECT_NEAR(x, 10, 1e-4);
  EXPECT_NEAR(y, 22, 1e-4);
  window->getViewTransform().apply(0, 1, &x, &y);
  EXPECT_NEAR(x, 8, 1e-4);
  EXPECT_NEAR(y, 20, 1e-4);

  window->resetWorldView();
  window->getViewTransform().apply(3, 4, &x, &y);
  EXPECT_FLOAT_EQ(x, 3);
  EXPECT_FLOAT_EQ(y, 4);

  Matrix4 scale, move, both;
  scale.setScale(2, 3, 1);
  move.setTranslation(5, 7, 0);
  scale.multiply(both, move); // scale, then move
  window->setWorldMatrix(both);
  // This reference is read again after the next setWorldMatrix, so getViewTransform has to refer
  // to the window's live transform, not to a snapshot.
  const KViewTransform &v = window->getViewTransform();
  EXPECT_FLOAT_EQ(v.a, 2);
  EXPECT_FLOAT_EQ(v.d, 3);
  EXPECT_FLOAT_EQ(v.tx, 5);
  // Flipping y before and after the matrix turns 3y + 7 into 3y - 7: the scale keeps its sign and
  // the translation loses it.
  EXPECT_FLOAT_EQ(v.ty, -7); // the matrix is y-up
  EXPECT_FLOAT_EQ(v.b, 0);
  EXPECT_FLOAT_EQ(v.c, 0);

  Matrix4 rot;
  rot.setRotationZ(0.5f);
  window->setWorldMatrix(rot);
  // The two sines have opposite signs, so swapping b and c or missing the y flip would fail here.
  EXPECT_FLOAT_EQ(v.c, -std::sin(0.5f));
  EXPECT_FLOAT_EQ(v.b, std::sin(0.5f));
  // A default-constructed Matrix4 acts as the identity, which the unchanged point (3, 4) confirms.
  window->setWorldMatrix(Matrix4());
  window->getViewTransform().apply(3, 4, &x, &y);
  EXPECT_FLOAT_EQ(x, 3);
  EXPECT_FLOAT_EQ(y, 4);
}

TEST_F(EngineWindow, ClipRectTruncatesAndClipsDrawing) {
  SDL_Renderer *renderer = window->getRenderer();
  window->setClearColor(0, 0, 0, 1);
  window->setWorldView(0, 0, 0, 1, true);
  // The arguments are left, top, right and bottom. Width is truncated after subtracting: 50.1 -
  // 10.7 = 39.4 gives 39, whereas truncating both edges first would give 40.
  window->setClipRect(true, 10.7f, 5.2f, 50.1f, 40.9f);
  SDL_Rect clip;
  SDL_RenderGetClipRect(renderer, &clip);
  EXPECT_EQ(clip.x, 10);
  EXPECT_EQ(clip.y, 5);
  EXPECT_EQ(clip.w, 39);
  EXPECT_EQ(clip.h, 35);

  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  SDL_RenderFillRect(renderer, nullptr);
  window->setClipRect(false, 0, 0, 0, 0);
  EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer));
  auto pixels = readBack(renderer, 64, 48);
  savePng("engine_cliprect.png", pixels, 64, 48);
  auto at = [&](int px, int py) { return pixels[static_cast<size_t>(py * 64 + px)].r; };
  // The far edges are exclusive: 10 + 39 = 49 and 5 + 35 = 40, so column 48 and row 39 are the
  // last white ones.
  EXPECT_EQ(at(10, 5), 255);
  EXPECT_EQ(at(48, 39), 255);
  EXPECT_EQ(at(9, 5), 0);
  EXPECT_EQ(at(10, 4), 0);
  EXPECT_EQ(at(49, 39), 0);
  EXPECT_EQ(at(48, 40), 0);
}

TEST_F(EngineWindow, DesktopAndDisplayModes) {
  // The dummy display is 1024x768 at 24 bits per pixel.
  int w = window->getDesktopWidth(), h = window->getDesktopHeight();
  ASSERT_GT(w, 0);
  // A window must leave 30 pixels of the desktop's height free, while its width may use all of it.
  EXPECT_TRUE(window->fitsDesktop(w, h - 30));
  EXPECT_FALSE(window->fitsDesktop(w, h - 29));
  EXPECT_FALSE(window->fitsDesktop(w + 1, 0));

  // Static so that the captureless callback can reach it, and cleared because it keeps its
  // contents if the test runs again.
  static std::vector<KDisplayMode> modes;
  modes.clear();
  window->enumerateDisplayModes([](KDisplayMode *mode) {
    modes.push_back(*mode);
    return true;
  });
  ASSERT_FALSE(modes.empty());
  for (const auto &m : modes) {
    // The display is 24 bits deep, yet no mode may be reported with that depth.
    EXPECT_NE(m.bitsPerPixel, 24);
    EXPECT_GT(m.width, 0);
  }
}

TEST_F(EngineWindow, SettingsStubsAndQuit) {
  EXPECT_FALSE(window->isFixedStep());
  EXPECT_EQ(window->getFixedStepMs(), -1);
  window->setFixedStep(true, 16, 1);
  EXPECT_TRUE(window->isFixedStep());
  EXPECT_EQ(window->getFixedStepMs(), 16);
  EXPECT_EQ(window->getMaxUpdatesPerRender(), 1);
  // This is 1000 / 60 ms, which does not follow the 16 ms step set above.
  EXPECT_DOUBLE_EQ(window->getFrameTime(), 16.666666666666668);
  EXPECT_EQ(window->getStoredIntC(), -1);
  EXPECT_TRUE(window->hasFocus());
  // Nonzero start values show that the zeros are written by the call.
  int a = 5, b = 6;
  EXPECT_TRUE(window->getStoredPair(&a, &b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);

  g_logged.clear();
  SDL_LogOutputFunction oldFn;
  void *oldData;
  // The previous log function is kept and put back, or later tests would log into g_logged.
  SDL_LogGetOutputFunction(&oldFn, &oldData);
  SDL_LogSetOutputFunction(collectLog, nullptr);
  window->setTitle("x");
  // A null shader takes the clearing path, so the logged name is clearPixelShader.
  window->setPixelShader(nullptr);
  EXPECT_FALSE(window->saveBackBuffer("x.png", 0, 1, 1));
  EXPECT_FALSE(window->isQuitRequested());
  window->terminate();
  SDL_LogSetOutputFunction(oldFn, oldData);
  const std::vector<std::string> expected = {"!!!KWindowSDL::setTitle stub.",
                                             "!!!KPixelShaderSDL::clearPixelShader stub.",
                                             "!!!KWindowSDL::saveBackBuffer stub.", "!!!KWindowSDL::terminate stub."};
  EXPECT_EQ(g_logged, expected);
  EXPECT_TRUE(window->isQuitRequested());
}

TEST(Matrix4, MultiplyIsRowVectorOrder) {
  Matrix4 rot, move, out;
  rot.setRotationZ(3.14159265f / 2);
  move.setTranslation(10, 0, 0);
  rot.multiply(out, move);
  // (1, 0, 0, 1) rotated to (0, 1) then moved to (10, 1).
  float x = 1 * out.m[0] + 0 * out.m[4] + out.m[12];
  float y = 1 * out.m[1] + 0 * out.m[5] + out.m[13];
  EXPECT_NEAR(x, 10, 1e-5);
  EXPECT_NEAR(y, 1, 1e-5);
  rot.multiply(rot, move); // out may alias this
  for (int i = 0; i < 16; ++i)
    EXPECT_FLOAT_EQ(rot.m[i], out.m[i]);
}

TEST(KRenderTargetStack, OldestFallsOffAtFour) {
  // The stack is static and shared with other tests, so it has to start empty.
  KRenderTargetStack::clear();
  KGraphicSDL *p[5];
  for (int i = 0; i < 5; ++i) {
    // Made-up, distinct addresses that are compared but not dereferenced here. The first, 0x100,
    // is the one pushed out by the fifth push.
    p[i] = reinterpret_cast<KGraphicSDL *>(static_cast<uintptr_t>(0x100 * (i + 1)));
    KRenderTargetStack::push(p[i]);
  }
  EXPECT_EQ(KRenderTargetStack::size(), 4);
  for (int i = 4; i >= 1; --i)
    EXPECT_EQ(KRenderTargetStack::pop(), p[i]);
  // Popping an empty stack returns null and leaves the size at 0.
  EXPECT_EQ(KRenderTargetStack::pop(), nullptr);
  EXPECT_EQ(KRenderTargetStack::size(), 0);
}
