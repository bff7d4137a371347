/*
 * Draws small pictures and shapes into a 64x48 window and compares single pixels of the result.
 * Each table row holds a name, a function that draws and the pixels expected afterwards;
 * Drawing::run resets the drawing state, calls the function, reads the window back and checks the
 * points. The shared quad picture has a different colour in each quadrant, so turns, flips and
 * wrong source areas show up as swapped colours. Further tests cover meshes, nested render
 * targets, reading pixels back and a picture that was never loaded. State set by one draw, such as
 * colour, view and clip, lasts into the next, which is why the resets matter.
 */
#include "tests/engine/GraphicTestSupport.h"
#include "engine/sdl/KRenderTargetStack.h"

#include <cstdlib>
#include <functional>
#include <memory>

using namespace graphictest;

namespace {

const Rgba kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

// One pixel to check, in window coordinates; the tolerance applies to each colour channel
// separately.
struct Expect {
  int x, y;
  Rgba colour;
  int tolerance = 0;
};

struct DrawCase {
  const char *name;
  std::function<void(KGraphicSDL &quad, KWindowSDL &window)> draw;
  std::vector<Expect> expect;
};

// Alpha is left out of the comparison, so only red, green and blue decide.
bool near(const Rgba &a, const Rgba &b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The software renderer's triangles sample about one texel late, so the
// points checked stay a pixel away from the edges between colours.
class Drawing : public EngineWindowTest {
protected:
  // The base class has to set up the window first, since loading the picture needs its renderer.
  void SetUp() override {
    EngineWindowTest::SetUp();
    // 8x8: red, green / blue, white quadrants.
    Picture pic(8, 8, 4);
    pic.fill(0, 0, 4, 4, {255, 0, 0, 255});
    pic.fill(4, 0, 8, 4, {0, 255, 0, 255});
    pic.fill(0, 4, 4, 8, {0, 0, 255, 255});
    pic.fill(4, 4, 8, 8, {255, 255, 255, 255});
    std::string path = dir.file("quad.png");
    ASSERT_TRUE(pic.writePng(path));
    quad.reset(KEngine::createGraphic());
    // Without filtering the four colours keep hard edges and points near them read as pure
    // colours.
    quad->setTextureFiltering(false);
    ASSERT_TRUE(quad->loadPicture(path.c_str()));
    clear();
  }
  // The picture goes before the window, because an SDL texture must not be used or freed after its
  // renderer is destroyed.
  void TearDown() override {
    quad.reset();
    EngineWindowTest::TearDown();
  }
  // Takes off the clip and the view and clears to opaque black. The last argument of setWorldView
  // asks for the clear; draws that change the view midway pass false and keep what is already
  // painted.
  void clear() {
    window->setClipRect(false, 0, 0, 0, 0);
    window->setClearColor(0, 0, 0, 1);
    window->setWorldView(0, 0, 0, 1, true);
  }
  void run(const DrawCase &c) {
    SCOPED_TRACE(c.name);
    clear();
    // The quad is shared by all rows and keeps colour, alpha and blend mode, so a row such as
    // "tint" would otherwise colour the next one.
    quad->resetColor();
    quad->setBlendMode(1);
    c.draw(*quad, *window);
    // Clip and view are taken off before the window is read, so a row that sets them does not
    // affect the check.
    window->setClipRect(false, 0, 0, 0, 0);
    window->resetWorldView();
    Screen screen(window->getRenderer(), 64, 48, std::string("graphic_") + c.name + ".png");
    for (const Expect &e : c.expect)
      EXPECT_PRED3(near, screen.at(e.x, e.y), e.colour, e.tolerance)
          << "at " << e.x << "," << e.y << " got " << screen.at(e.x, e.y) << " want " << e.colour;
  }
  std::unique_ptr<KGraphicSDL> quad;
  testsupport::TempDir dir;
};

// Draws the whole 8x8 picture; the defaults mean no turn, natural size, opaque and unflipped, so a
// row names only what it tests.
void blit(KGraphicSDL &g, short dx, short dy, float angle = 0, float zoom = 1, float alpha = 1, bool flipX = false,
          bool flipY = false, float pivotX = 0, float pivotY = 0) {
  g.blitAlphaRectFx(0, 0, 8, 8, dx, dy, angle, zoom, alpha, flipX, flipY, pivotX, pivotY);
}

} // namespace

TEST_F(Drawing, Blits) {
  // At (10, 10) the quad covers 10 to 17, so (18, 18) is black. Zoom grows it about its centre
  // (14, 14): at 2 it covers 6 to 21. In "scaled" only x is doubled, giving 6 to 21 across and 10
  // to 17 down.
  const DrawCase cases[] = {
      {"plain", [](KGraphicSDL &g, KWindowSDL &) { blit(g, 10, 10); },
       {{11, 11, kRed}, {15, 11, kGreen}, {11, 15, kBlue}, {15, 15, kWhite}, {9, 9, kBlack}, {18, 18, kBlack}}},
      // 90 degrees turns counter-clockwise on screen about the centre.
      {"angle90", [](KGraphicSDL &g, KWindowSDL &) { blit(g, 10, 10, 90); },
       {{11, 11, kGreen}, {16, 11, kWhite}, {11, 16, kRed}, {16, 16, kBlue}}},
      {"angle45", [](KGraphicSDL &g, KWindowSDL &) { blit(g, 20, 20, 45); },
       // A diamond: green on top, white right, blue below, red left.
       {{20, 20, kBlack}, {27, 20, kBlack}, {23, 19, kGreen}, {26, 24, kWhite}, {23, 26, kBlue}, {20, 23, kRed}}},
      {"zoom2", [](KGraphicSDL &g, KWindowSDL &) { blit(g, 10, 10, 0, 2); },
       {{7, 7, kRed}, {21, 7, kGreen}, {7, 21, kBlue}, {21, 21, kWhite}, {5, 5, kBlack}, {23, 23, kBlack}}},
      {"zoom0_alpha0",
       [](KGraphicSDL &g, KWindowSDL &) {
         // Zero zoom, zero alpha and a negative zoom each leave the window black; the negative one
         // does not mirror the picture.
         blit(g, 10, 10, 0, 0);
         blit(g, 10, 10, 0, 1, 0);
         blit(g, 10, 10, 0, -1);
       },
       {{11, 11, kBlack}, {15, 15, kBlack}}},
      // 180 degrees about the centre moved by the pivot (4, 4): (18, 18).
      {"pivot", [](KGraphicSDL &g, KWindowSDL &) { blit(g, 10, 10, 180, 1, 1, false, false, 4, 4); },
       {{23, 22, kRed}, {19, 19, kWhite}, {11, 11, kBlack}}},
      {"flipX", [](KGraphicSDL &g, KWindowSDL &) { blit(g, 10, 10, 0, 1, 1, true, false); },
       {{11, 11, kGreen}, {15, 11, kRed}, {11, 15, kWhite}}},
      {"flipY", [](KGraphicSDL &g, KWindowSDL &) { blit(g, 10, 10, 0, 1, 1, false, true); },
       {{11, 11, kBlue}, {15, 15, kGreen}}},
      {"scaled", [](KGraphicSDL &g, KWindowSDL &) { g.blitAlphaRectFxScaledF(0, 0, 8, 8, 10, 10, 0, 2, 1, 1, false, false, 0, 0); },
       {{7, 11, kRed}, {21, 11, kGreen}, {21, 15, kWhite}, {5, 11, kBlack}}},
      {"source_rect", [](KGraphicSDL &g, KWindowSDL &) { g.blitAlphaRectFxF(4, 4, 8, 8, 10.0f, 10.0f, 0, 1, 1, false, false, 0, 0); },
       {{10, 10, kWhite}, {13, 13, kWhite}, {14, 14, kBlack}}},
      {"plain_rect", [](KGraphicSDL &g, KWindowSDL &) { g.blitAlphaRect(0, 0, 4, 8, 30, 5, true, false); },
       {{30, 5, kRed}, {33, 12, kBlue}, {34, 5, kBlack}}},
      // The alpha of a blit stays in the colour for later draws.
      {"alpha", [](KGraphicSDL &g, KWindowSDL &) { blit(g, 10, 10, 0, 1, 0.5f); },
       {{11, 11, {127, 0, 0, 255}, 1}, {15, 15, {127, 127, 127, 255}, 1}}},
      {"colour_alpha",
       [](KGraphicSDL &g, KWindowSDL &) {
         // The alpha of the colour and that of the blit multiply: 0.5 times 0.5 is 0.25, and 255
         // on black becomes 63.
         g.setColor(1, 1, 1, 0.5f);
         blit(g, 10, 10, 0, 1, 0.5f);
       },
       {{11, 11, {63, 0, 0, 255}, 1}}},
      {"tint",
       [](KGraphicSDL &g, KWindowSDL &) {
         // The tint multiplies each channel: white turns into (255, 127, 0), while red stays red
         // because its factor is 1.
         g.setColor(1, 0.5f, 0, 1);
         blit(g, 10, 10);
       },
       {{15, 15, {255, 127, 0, 255}, 1}, {11, 11, {255, 0, 0, 255}}}},
      {"additive",
       [](KGraphicSDL &g, KWindowSDL &) {
         // 0.4 of 255 is 102. Mode 0 adds, so two blits give 204; in mode 1 the opaque second blit
         // replaces the first and it stays at 102.
         g.setColor(0.4f, 0.4f, 0.4f, 1);
         g.setBlendMode(0);
         blit(g, 10, 10);
         blit(g, 10, 10);
         g.setBlendMode(1);
         blit(g, 30, 10);
         blit(g, 30, 10);
       },
       {{15, 15, {204, 204, 204, 255}, 2}, {35, 15, {102, 102, 102, 255}, 1}}},
      {"world_view",
       [](KGraphicSDL &g, KWindowSDL &w) {
         // Positions are scaled and then moved: the quad's 0 to 8 becomes 10 to 26 across and 5 to
         // 21 down.
         w.setWorldView(10, 5, 0, 2, false);
         blit(g, 0, 0);
       },
       {{11, 6, kRed}, {24, 6, kGreen}, {24, 19, kWhite}, {9, 4, kBlack}, {27, 22, kBlack}}},
      {"world_view_rotated",
       [](KGraphicSDL &g, KWindowSDL &w) {
         // The view turns the other way from a blit's angle: a point (x, y) lands at (32 - y, 24 +
         // x), so green at (6, 2) appears at (30, 30).
         w.setWorldView(32, 24, 90, 1, false);
         blit(g, 0, 0);
       },
       {{30, 26, kRed}, {30, 30, kGreen}, {26, 26, kBlue}, {26, 30, kWhite}}},
      {"clip_rect",
       [](KGraphicSDL &g, KWindowSDL &w) {
         // The right edge is exclusive: column 12 is still drawn, column 13 is not.
         w.setClipRect(true, 0, 0, 13, 48);
         blit(g, 10, 10);
       },
       {{11, 11, kRed}, {12, 15, kBlue}, {13, 11, kBlack}, {15, 15, kBlack}}},
  };
  for (const DrawCase &c : cases)
    run(c);
  // The alpha of the last blit stays in the colour bytes.
  blit(*quad, 0, 0, 0, 1, 0.25f);
  // 0.25 of 255 is 63.75, and the byte is cut to 63, not rounded.
  EXPECT_EQ(quad->getColorBytes()[3], 63);
}

TEST_F(Drawing, OtherTexturedDraws) {
  // blitTransformed takes two rows of three: x' = a*x + b*y + tx, then y' likewise. In
  // "transformed_90" x' = y + 10 and y' = 26 - x, so green at (6, 2) lands at (12, 20).
  const DrawCase cases[] = {
      // Window pixels: the world view does not apply.
      {"stretch",
       [](KGraphicSDL &g, KWindowSDL &w) {
         // An offset of 100 would push the picture out of the 64x48 window if the view were
         // applied, so any colour found shows it is ignored.
         w.setWorldView(100, 100, 0, 1, false);
         // The target is given by two corners, (20, 10) and (36, 18), not by a size; flipping in x
         // puts green on the left.
         g.stretchAlphaRect(0, 0, 8, 8, 20, 10, 36, 18, 1, 0, true, false, 0, 0);
       },
       {{22, 11, kGreen}, {34, 11, kRed}, {22, 16, kWhite}, {34, 16, kBlue}, {19, 11, kBlack}}},
      {"stretch_alpha0", [](KGraphicSDL &g, KWindowSDL &) { g.stretchAlphaRect(0, 0, 8, 8, 20, 10, 36, 18, 0, 0, false, false, 0, 0); },
       {{22, 11, kBlack}}},
      {"arbitrary_quad",
       [](KGraphicSDL &g, KWindowSDL &w) {
         w.setWorldView(100, 100, 0, 1, false);
         // Source corners first, then the target corners in the same order; here 8 pixels are
         // spread over 16.
         g.blitArbitraryQuad({0, 0}, {8, 0}, {8, 8}, {0, 8}, {10, 10}, {26, 10}, {26, 26}, {10, 26});
       },
       {{12, 12, kRed}, {24, 12, kGreen}, {12, 24, kBlue}, {24, 24, kWhite}, {27, 27, kBlack}}},
      {"transformed",
       [](KGraphicSDL &g, KWindowSDL &) { g.blitTransformed(0, 0, 8, 8, 2, 0, 10, 0, 2, 10, 1); },
       {{12, 12, kRed}, {24, 24, kWhite}, {27, 27, kBlack}}},
      // Exact half and quarter turns and a mirror across the diagonal.
      {"transformed_180", [](KGraphicSDL &g, KWindowSDL &) { g.blitTransformed(0, 0, 8, 8, -1, 0, 26, 0, -1, 26, 1); },
       {{24, 24, kRed}, {20, 24, kGreen}, {24, 20, kBlue}, {20, 20, kWhite}}},
      {"transformed_90", [](KGraphicSDL &g, KWindowSDL &) { g.blitTransformed(0, 0, 8, 8, 0, 1, 10, -1, 0, 26, 1); },
       {{12, 24, kRed}, {12, 20, kGreen}, {16, 24, kBlue}, {16, 20, kWhite}}},
      {"transformed_mirror", [](KGraphicSDL &g, KWindowSDL &) { g.blitTransformed(0, 0, 8, 8, 0, 1, 10, 1, 0, 10, 1); },
       {{12, 12, kRed}, {12, 16, kGreen}, {16, 12, kBlue}, {16, 16, kWhite}}},
      {"transformed_quad",
       [](KGraphicSDL &g, KWindowSDL &) {
         // p1 takes the source top-left, p2 top-right, p3 bottom-right, p4
         // bottom-left: the texture turns by exactly 90 degrees.
         g.blitTransformedQuad(0, 0, 8, 8, 1, 0, 0, 0, 1, 0, {26, 10}, {26, 26}, {10, 26}, {10, 10}, 0, 0, 0, 1);
       },
       {{24, 12, kRed}, {24, 24, kGreen}, {12, 24, kWhite}, {12, 12, kBlue}}},
      {"transformed_colored",
       [](KGraphicSDL &g, KWindowSDL &) {
         KColor red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
         // The white quadrant, scaled by 8.
         g.blitTransformedColored(4, 4, 8, 8, 8, 0, 10, 0, 8, 10, 1, red, green, blue, white);
       },
       {{11, 11, kRed, 40}, {40, 11, kGreen, 40}, {11, 40, kBlue, 40}, {40, 40, kWhite, 40}}},
  };
  for (const DrawCase &c : cases)
    run(c);
}

TEST_F(Drawing, Mesh) {
  const float positions[] = {0, 0, 8, 0, 0, 8, 8, 8};
  float out[8] = {0};
  const uint8_t colours[] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  const float uv[] = {0, 0, 1, 0, 0, 1, 1, 1};
  // Two triangles that share the edge between vertices 1 and 2 and together cover the square.
  const int32_t indices[] = {0, 1, 2, 1, 3, 2};
  KMesh mesh;
  // The mesh only points at these arrays, so they must live until the last drawMesh call.
  mesh.positions = positions;
  mesh.outPositions = out;
  mesh.colors = colours;
  mesh.texCoords = uv;
  mesh.indices = indices;
  mesh.vertexCount = 4;
  mesh.indexCount = 6;
  run({"mesh",
       [&](KGraphicSDL &g, KWindowSDL &w) {
         w.setWorldView(10, 0, 0, 1, false);
         // The six numbers are again two rows: x' = 2x + 20 and y' = 2y + 10, before the view adds
         // its 10 to x.
         g.drawMesh(&mesh, 2, 0, 20, 0, 2, 10);
       },
       {{31, 11, kRed}, {45, 25, kWhite}, {29, 9, kBlack}}});
  // The output positions include the view: vertex 0 gives 0 + 20 + 10 = 30, and vertex 3 gives 16
  // + 20 + 10 = 46 across and 16 + 10 = 26 down.
  EXPECT_FLOAT_EQ(out[0], 30);
  EXPECT_FLOAT_EQ(out[1], 10);
  EXPECT_FLOAT_EQ(out[6], 46);
  EXPECT_FLOAT_EQ(out[7], 26);
  // Indices past the vertices are refused by SDL, not read.
  const int32_t bad[] = {0, 1, 99};
  mesh.indices = bad;
  // Lowered along with the array, which has only three entries; a count of 6 would read past its
  // end.
  mesh.indexCount = 3;
  quad->drawMesh(&mesh, 1, 0, 0, 0, 1, 0);
  quad->drawMesh(nullptr, 1, 0, 0, 0, 1, 0);
}

TEST_F(Drawing, UntexturedShapes) {
  const DrawCase cases[] = {
      {"fill_rect",
       [](KGraphicSDL &g, KWindowSDL &w) {
         g.fillRect(2, 2, 10, 6, 0.5f, 1, 0, 1);
         // Each channel is limited to 0 to 1 first: 2 becomes 255, -1 becomes 0 and 0.5 becomes
         // 127.
         g.fillRect(20, 2, 30, 6, 2, -1, 0.5f, 1.5f); // clamped
         g.fillRect(40, 2, 50, 6, 1, 1, 1, 0);        // no alpha: nothing
         w.setWorldView(0, 20, 0, 2, false);         // through the view
         // Corners, not a size: (1, 1) to (5, 3) doubled and moved down by 20 covers 2 to 9 across
         // and 22 to 25 down, so (10, 26) stays black.
         g.fillRect(1, 1, 5, 3, 1, 1, 1, 1);
       },
       {{5, 4, {127, 255, 0, 255}},
        {25, 4, {255, 0, 127, 255}},
        {45, 4, kBlack},
        {2, 22, kWhite},
        {9, 25, kWhite},
        {10, 26, kBlack},
        {1, 21, kBlack}}},
      {"fill_rect_translucent", [](KGraphicSDL &g, KWindowSDL &) { g.fillRect(0, 0, 64, 48, 1, 1, 1, 0.5f); },
       {{10, 10, {127, 127, 127, 255}, 1}}},
      {"line",
       [](KGraphicSDL &g, KWindowSDL &w) {
         // Under this view, y 20 would become 70 and leave the window, so the line at row 20 shows
         // it is not applied.
         w.setWorldView(0, 10, 0, 3, false); // lines ignore the view
         g.drawLine(0, 20, 63, 20, 1, 1, 0, 1);
         g.drawLine(0, 30, 63, 30, 1, 1, 1, 0);
       },
       {{30, 20, {255, 255, 0, 255}}, {30, 21, kBlack}, {30, 30, kBlack}}},
      // c1 green at p1, c2 white at p2, c3 red at p4, c4 blue at p3.
      {"gradient",
       [](KGraphicSDL &g, KWindowSDL &) {
         g.fillQuadGradient({0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 1, 0, 1}, {1, 1, 1, 1}, {1, 0, 0, 1},
                            {0, 0, 1, 1});
       },
       {{1, 1, kGreen, 30}, {38, 1, kWhite, 30}, {38, 38, kBlue, 30}, {1, 38, kRed, 30}, {45, 45, kBlack}}},
      {"gradient_first_alpha_decides",
       [](KGraphicSDL &g, KWindowSDL &) {
         // Only the first colour is transparent, yet nothing is drawn: its alpha decides for the
         // whole shape.
         g.fillQuadGradient({0, 0}, {40, 0}, {40, 40}, {0, 40}, {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 1},
                            {1, 1, 1, 1});
       },
       {{38, 38, kBlack}}},
      {"fill_quad",
       [](KGraphicSDL &g, KWindowSDL &w) {
         // The view moves the diamond's centre from (20, 20) to (30, 20). The point (20, 8) would
         // lie inside the unmoved shape, so black there shows the move.
         w.setWorldView(10, 0, 0, 1, false);
         g.fillQuad({20, 4}, {36, 20}, {20, 36}, {4, 20}, 0, 0, 1, 1);
       },
       {{30, 20, kBlue}, {20, 8, kBlack}, {50, 20, kBlack}}},
      {"clip_fill",
       [](KGraphicSDL &g, KWindowSDL &w) {
         // The last two numbers are the right and bottom edges, both exclusive: 19 is filled and
         // 20 is not. Read as a size they would reach to 29.
         w.setClipRect(true, 10, 10, 20, 20);
         g.fillRect(0, 0, 64, 48, 1, 1, 1, 1);
       },
       {{10, 10, kWhite}, {19, 19, kWhite}, {9, 10, kBlack}, {20, 19, kBlack}}},
  };
  for (const DrawCase &c : cases)
    run(c);
}

TEST_F(Drawing, RenderTargets) {
  // Held in the test body, so both are released before TearDown removes the window.
  auto outer = std::unique_ptr<KGraphicSDL>(KEngine::createGraphic());
  auto inner = std::unique_ptr<KGraphicSDL>(KEngine::createGraphic());
  ASSERT_TRUE(outer->makeRenderTarget(16, 16, false, false, false));
  ASSERT_TRUE(inner->makeRenderTarget(16, 16, false, false, false));
  EXPECT_TRUE(outer->isRenderTarget());
  EXPECT_FLOAT_EQ(outer->getWidth(), 16);

  run({"render_target",
       [&](KGraphicSDL &g, KWindowSDL &) {
         // From here until the matching end, drawing lands in the 16x16 target, and the stack
         // knows which one is active.
         outer->beginRenderToTarget();
         EXPECT_EQ(KRenderTargetStack::top(), outer.get());
         outer->fillRect(0, 0, 16, 16, 1, 0, 0, 1);
         blit(g, 8, 8); // into the target
         outer->endRenderToTarget();
         EXPECT_EQ(KRenderTargetStack::size(), 0);
         // The target is now drawn like any picture. The quad sat at (8, 8) in it, so its white
         // corner (15, 15) shows at (55, 25), while the window's own (11, 11) must still be black.
         outer->blitAlphaRectFx(0, 0, 16, 16, 40, 10, 0, 1, 1, false, false, 0, 0);
       },
       {{41, 11, kRed}, {55, 20, kGreen}, {55, 25, kWhite}, {39, 11, kBlack}, {11, 11, kBlack}}});

  // Nested: ending the inner target goes back to the window, not to the
  // outer target.
  outer->beginRenderToTarget();
  // Clears the outer target to transparent black, so that a later stray draw into it would leave a
  // non-zero pixel.
  window->setClearColor(0, 0, 0, 0);
  window->setWorldView(0, 0, 0, 1, true);
  inner->beginRenderToTarget();
  EXPECT_EQ(KRenderTargetStack::size(), 2);
  inner->endRenderToTarget();
  EXPECT_EQ(KRenderTargetStack::size(), 1);
  EXPECT_EQ(KRenderTargetStack::top(), outer.get());
  // Goes to the window although the outer target is still on top of the stack: the stack and SDL's
  // current target differ at this point.
  quad->fillRect(0, 0, 64, 48, 0, 1, 0, 1);
  Screen screen(window->getRenderer(), 64, 48, "graphic_render_target_nesting.png");
  EXPECT_EQ(screen.at(5, 5), kGreen);
  // The caller owns the array, which holds one 32-bit value per pixel, row by row: index 5 * 16 +
  // 5 is the point (5, 5).
  std::unique_ptr<uint32_t[]> pixels(outer->readPixels());
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels[5 * 16 + 5], 0u); // the outer target stayed clear
  // Still required although drawing already goes to the window: it takes the outer entry off the
  // stack.
  outer->endRenderToTarget();
  EXPECT_EQ(KRenderTargetStack::size(), 0);

  // Pictures that are not render targets ignore both calls.
  quad->beginRenderToTarget();
  EXPECT_EQ(KRenderTargetStack::size(), 0);
  EXPECT_EQ(SDL_GetRenderTarget(window->getRenderer()), nullptr);
  quad->endRenderToTarget();
}

// Reading a picture back while drawing into a target keeps the target.
TEST_F(Drawing, ReadPixelsInsideATargetKeepsTheTarget) {
  auto target = std::unique_ptr<KGraphicSDL>(KEngine::createGraphic());
  ASSERT_TRUE(target->makeRenderTarget(8, 8, false, false, false));
  target->beginRenderToTarget();
  std::unique_ptr<uint32_t[]> pixels(quad->readPixels());
  ASSERT_NE(pixels, nullptr);
  // The first value is the top-left pixel, so red shows that the quad was read and not the active
  // target.
  EXPECT_EQ(fromArgb(pixels[0]), kRed);
  EXPECT_EQ(SDL_GetRenderTarget(window->getRenderer()), target->getTexture());
  target->endRenderToTarget();
}

TEST_F(Drawing, EmptyPictureDrawsUntexturedInItsColour) {
  auto empty = std::unique_ptr<KGraphicSDL>(KEngine::createGraphic());
  // Nothing was loaded, so there is no texture to sample and the 8x8 area from (10, 10) is filled
  // with the plain colour.
  run({"empty_picture",
       [&](KGraphicSDL &, KWindowSDL &) {
         empty->setColor(0, 0, 1, 1);
         empty->blitAlphaRectFx(0, 0, 8, 8, 10, 10, 0, 1, 1, false, false, 0, 0);
       },
       {{13, 13, kBlue}, {19, 19, kBlack}}});
}
