#pragma once
// A physics debug drawer that draws as usual and counts the shapes that
// reached it, so tests can see the overlay was asked for.
#include "gui/shapes/DebugDraw.h"

class CountingDebugDraw : public HGUI::DebugDraw {
public:
  int shapeCalls = 0;

  void DrawPolygon(const b2Vec2 *v, int32 n, const b2Color &c) override {
    ++shapeCalls;
    HGUI::DebugDraw::DrawPolygon(v, n, c);
  }
  void DrawSolidPolygon(const b2Vec2 *v, int32 n, const b2Color &c) override {
    ++shapeCalls;
    HGUI::DebugDraw::DrawSolidPolygon(v, n, c);
  }
  void DrawCircle(const b2Vec2 &p, float r, const b2Color &c) override {
    ++shapeCalls;
    HGUI::DebugDraw::DrawCircle(p, r, c);
  }
  void DrawSolidCircle(const b2Vec2 &p, float r, const b2Vec2 &axis, const b2Color &c) override {
    ++shapeCalls;
    HGUI::DebugDraw::DrawSolidCircle(p, r, axis, c);
  }
};
