/*
 * Checks how an entity's area, display area, width and height depend on each other, and how the
 * display area follows the area over time. The area is the true size, while the width is derived
 * from the display area through coverage and aspect ratio. The tests of eating and biting change
 * the area at once, then step followArea in fixed ticks until the display has caught up. A
 * player's first area is also reported to the game window, if one is installed.
 */
#include "tests/engine/EngineLogCapture.h"
#include "tests/entities/EntityTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kStep = 0.016;

// An entity of that area, drawn at it.
void sizeTo(ElementEntity &e, double area) {
  // Neither setter touches the other's value. With setArea alone the display area would still have
  // to catch up through followArea.
  e.setArea(area);
  e.setDisplayArea(area);
  e.endGrowthHold();
}

TEST(EntitySize, AreaAndWidthConvertThroughCoverageAndAspectRatio) {
  // Width is the root of area / (coverage x aspect), since the height is width x aspect and only
  // the covered part of the box counts. With 0.6 and 0.5, area 30 gives 30 / 0.3 = 100 and so a
  // width of 10.
  struct Case {
    double coverage, aspect, area, width;
  } cases[] = {
      {0.6, 1.0, 400.0, 25.819888974716115}, // the default shape
      {0.5, 2.0, 100.0, 10.0},
      {0.6, 0.5, 30.0, 10.0},
      {M_PI / 4, 1.0, M_PI, 2.0}, // a round thing in its box
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "coverage " << c.coverage << " aspect " << c.aspect);
    ElementEntity e;
    e.setCoverage(c.coverage);
    e.setAspectRatio(c.aspect);
    EXPECT_NEAR(e.areaToWidth(c.area), c.width, 1e-9);
    EXPECT_NEAR(e.widthToArea(c.width), c.area, 1e-9);
    // The goo start points' names for the same conversions.
    EXPECT_NEAR(e.areaToScale(c.area), c.width, 1e-9);
    EXPECT_NEAR(e.scaleToArea(c.width), c.area, 1e-9);
  }
}

TEST(EntitySize, DisplayAreaSetsWidthHeightScaleAndBounds) {
  ElementEntity e;
  e.setNatDiameter(70);
  e.setPosition(Point(100, 200));
  e.setArea(400);
  e.setDisplayArea(400);
  // 400 / 0.6 is 666.67, whose root is 25.82. Divided by the natural width of 50 that is a draw
  // scale of 0.516, and times the natural diameter of 70 a diagonal of 36.15.
  const double w = std::sqrt(400 / 0.6);
  EXPECT_NEAR(e.getWidth(), 25.82, 0.005);
  EXPECT_DOUBLE_EQ(e.getWidth(), w);
  EXPECT_DOUBLE_EQ(e.getHeight(), w);
  EXPECT_DOUBLE_EQ(e.getDrawScale(), w / 50);
  EXPECT_DOUBLE_EQ(e.getDiagonal(), w / 50 * 70);
  EXPECT_DOUBLE_EQ(e.getSize(), e.getDiagonal());
  EXPECT_DOUBLE_EQ(e.getBoundingSize(), e.getDiagonal());
  EXPECT_DOUBLE_EQ(e.getHalfDiagonal(), e.getDiagonal() / 2);
  EXPECT_DOUBLE_EQ(e.getLeft(), 100 - e.getRadius());
  EXPECT_DOUBLE_EQ(e.getBottom(), 200 + e.getRadius());
  // The area itself is not touched by the display.
  EXPECT_DOUBLE_EQ(e.getArea(), 400);

  // Aspect ratio 2: twice as high as wide.
  e.setAspectRatio(2);
  e.refresh();
  EXPECT_DOUBLE_EQ(e.getHeight(), 2 * w);
  EXPECT_DOUBLE_EQ(e.getMaxSide(), 2 * w);
}

TEST(EntitySize, DisplayChangesWithinTheDeadBandChangeNothing) {
  ElementEntity e;
  sizeTo(e, 400);
  const double width = e.getWidth();
  // The change is measured against the stored 400, so the refused 0.01 does not add up with later
  // ones. 0.02 is past the band and is taken exactly.
  e.setDisplayArea(400.01);
  EXPECT_EQ(e.getDisplayArea(), 400);
  EXPECT_EQ(e.getWidth(), width);
  e.setDisplayArea(400.02);
  EXPECT_EQ(e.getDisplayArea(), 400.02);
  EXPECT_GT(e.getWidth(), width);
}

TEST(EntitySize, ScaleByAndTheNaturalWidthSetOnlyTheWidth) {
  ElementEntity e;
  sizeTo(e, 400);
  const double height = e.getHeight();
  // Only the width is multiplied, so afterwards the entity no longer has its aspect ratio.
  e.scaleBy(2);
  EXPECT_DOUBLE_EQ(e.getWidth(), 2 * std::sqrt(400 / 0.6));
  EXPECT_EQ(e.getHeight(), height);
  EXPECT_EQ(e.getArea(), 400);
  e.setNatWidth(64);
  e.setNaturalWidth();
  e.refresh();
  EXPECT_EQ(e.getWidth(), 64);
  EXPECT_EQ(e.getDrawScale(), 1);
}

TEST(EntitySize, FirstAreaIsTheInitialAreaUntilSetExplicitly) {
  ElementEntity e;
  // -1 marks an initial area that has not been set yet.
  EXPECT_EQ(e.getInitialArea(), -1);
  e.setArea(50);
  EXPECT_EQ(e.getInitialArea(), 50);
  e.setArea(80);
  EXPECT_EQ(e.getInitialArea(), 50);
  e.setInitialArea(20);
  e.setArea(10);
  EXPECT_EQ(e.getInitialArea(), 20);
  EXPECT_EQ(e.getArea(), 10);
}

TEST(EntitySize, OnlyAPlayersFirstAreaSetsTheSharedSize) {
  // The window installs itself as host in its constructor, so it must exist before the first
  // setArea to receive the report.
  FakeGameWindow game;
  ElementEntity goo;
  goo.setIsPlayer(true);
  goo.setArea(100);
  // Growth by eating: the shared size was booked by the eat itself.
  goo.setArea(150);
  goo.setAreaFromWidth();
  EXPECT_EQ(game.sharedSizes, std::vector<double>{100});

  ElementEntity ant;
  ant.setArea(100);
  EXPECT_EQ(game.sharedSizes.size(), 1u);
}

TEST(EntitySize, PlayerWithoutAGameWindowDoesWithout) {
  ElementEntity goo;
  goo.setIsPlayer(true);
  goo.setArea(100);
  EXPECT_EQ(goo.getInitialArea(), 100);
}

TEST(EntitySize, ACopySizedFromItsWidthTakesItsOwnInitialArea) {
  ElementEntity definition;
  sizeTo(definition, 400);
  ASSERT_EQ(definition.getInitialArea(), 400);

  // As an emitter sizes what it spawns.
  ElementEntity copy(definition);
  // Half the width at the same coverage and aspect ratio is a quarter of the area: 400 x 0.25 =
  // 100. setAreaFromWidth also replaces the initial area of 400 that came with the copy.
  copy.setWidth(copy.getWidth() * 0.5);
  copy.setAreaFromWidth();
  EXPECT_NEAR(copy.getArea(), 100, 1e-9);
  EXPECT_NEAR(copy.getDisplayArea(), 100, 1e-9);
  EXPECT_NEAR(copy.getInitialArea(), 100, 1e-9);
  EXPECT_NEAR(copy.getWidth(), definition.getWidth() * 0.5, 1e-9);
  EXPECT_EQ(definition.getInitialArea(), 400);
}

TEST(EntitySize, UnusableSizeValuesAreRefusedAndLoggedOncePerDefinition) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  using Setter = void (*)(ElementEntity &, double);
  const struct {
    const char *what;
    Setter set;
  } setters[] = {
      {"setArea", [](ElementEntity &e, double v) { e.setArea(v); }},
      {"setDisplayArea", [](ElementEntity &e, double v) { e.setDisplayArea(v); }},
      {"setInitialArea", [](ElementEntity &e, double v) { e.setInitialArea(v); }},
      {"setWidth", [](ElementEntity &e, double v) { e.setWidth(v); }},
      {"scaleBy", [](ElementEntity &e, double v) { e.scaleBy(v); }},
      {"setWidth then setAreaFromWidth",
       [](ElementEntity &e, double v) {
         // The refused width leaves the old one in place, so the area computed from it comes out
         // at 400 again.
         e.setWidth(v);
         e.setAreaFromWidth();
       }},
  };
  int n = 0;
  for (const auto &setter : setters) {
    for (double bad : {0.0, -5.0, nan, inf, -inf}) {
      SCOPED_TRACE(testing::Message() << setter.what << "(" << bad << ")");
      LogCapture log;
      ElementEntity e;
      // Each pair of setter and value gets a new name. A refusal is logged once per name, so a
      // reused one would leave the log empty.
      e.setName("badsize_" + std::to_string(n++), false);
      sizeTo(e, 400);
      setter.set(e, bad);
      // The copy has the same name, so its own refusal adds no second line.
      ElementEntity copy(e);
      setter.set(copy, bad);
      EXPECT_NEAR(e.getArea(), 400, 1e-9);
      EXPECT_NEAR(e.getDisplayArea(), 400, 1e-9);
      EXPECT_NEAR(e.getInitialArea(), 400, 1e-9);
      EXPECT_DOUBLE_EQ(e.getWidth(), std::sqrt(400 / 0.6));
      EXPECT_EQ(log.lines.size(), 1u);
    }
  }

  // A shape that covers nothing has no width for any area.
  ElementEntity flat;
  flat.setName("badsize_flat", false);
  sizeTo(flat, 400);
  flat.setCoverage(0);
  // Dividing by a coverage of 0 gives no finite width, so the new display area is refused and the
  // old size stays.
  flat.setDisplayArea(200);
  EXPECT_EQ(flat.getDisplayArea(), 400);
  EXPECT_DOUBLE_EQ(flat.getWidth(), std::sqrt(400 / 0.6));
}

TEST(EntitySize, FixedCoverageIsNotReplaced) {
  ElementEntity e;
  e.setCoverageFixed(0.8);
  e.setCoverage(0.3);
  EXPECT_EQ(e.getCoverage(), 0.8);
}

// What eating does to the eater's size: the new area, and a hold on the
// new area plus half the victim.
void eatenBy(EntityProbe &eater, double victimArea) {
  const double newArea = eater.getArea() + victimArea;
  eater.setArea(newArea);
  // A victim of 50 eaten at 100 gives an area of 150 and a hold of 175. The maximum keeps a larger
  // hold from an earlier bite, and each bite starts the timer again.
  eater.sizing.heldArea = std::max(eater.sizing.heldArea, newArea + victimArea * 0.5);
  eater.sizing.holdTimer = 0;
}

TEST(EntitySize, DisplaySwellsPastTheNewAreaAndSettlesOnIt) {
  EntityProbe e;
  sizeTo(e, 100);
  eatenBy(e, 50);
  double peak = 0, peakTime = 0, lowAfterPeak = 1e9;
  for (double t = kStep; t <= 1.15 + 1e-9; t += kStep) {
    e.followArea(kStep);
    if (e.getDisplayArea() > peak) {
      peak = e.getDisplayArea();
      peakTime = t;
    } else {
      // Every tick that does not set a new peak lands here, so a display that sank below 150 after
      // its peak would fail the check further down.
      lowAfterPeak = std::min(lowAfterPeak, e.getDisplayArea());
    }
    EXPECT_NEAR(e.getWidth(), e.areaToWidth(e.getDisplayArea()), 1e-9);
  }
  EXPECT_DOUBLE_EQ(peak, 175);
  EXPECT_LE(peakTime, 0.5);
  EXPECT_GE(lowAfterPeak, 150);
  EXPECT_NEAR(e.getDisplayArea(), 150, 0.01);
  EXPECT_EQ(e.getHeldArea(), 150);
  EXPECT_EQ(e.getArea(), 150);
}

TEST(EntitySize, AnEaterThatStopsEatingSettlesOnItsArea) {
  EntityProbe e;
  sizeTo(e, 100);
  // Three bites in quick succession, each renewing the hold.
  for (int bite = 0; bite < 3; ++bite) {
    // The areas go 110, 120, 130 and the holds 115, 125, 135, with six ticks or about 0.1 s
    // between bites.
    eatenBy(e, 10);
    for (int i = 0; i < 6; ++i)
      e.followArea(kStep);
  }
  for (double t = 0; t < 1.15; t += kStep)
    e.followArea(kStep);
  EXPECT_EQ(e.getArea(), 130);
  EXPECT_EQ(e.getHeldArea(), 130);
  EXPECT_NEAR(e.getDisplayArea(), 130, 0.01);
}

TEST(EntitySize, BittenDisplayShrinksSteadilyToTheArea) {
  EntityProbe e;
  sizeTo(e, 100);
  e.setArea(60);
  double last = e.getDisplayArea();
  // 60 ticks are 0.96 s. On the way the display may neither rise nor fall below the new area.
  for (int i = 0; i < 60; ++i) {
    e.followArea(kStep);
    EXPECT_LE(e.getDisplayArea(), last);
    EXPECT_GE(e.getDisplayArea(), 60);
    last = e.getDisplayArea();
  }
  EXPECT_NEAR(e.getDisplayArea(), 60, 0.01);
}

TEST(EntitySize, DisplayAtItsTargetStaysPut) {
  EntityProbe e;
  sizeTo(e, 100);
  const double width = e.getWidth();
  for (int i = 0; i < 10; ++i)
    e.followArea(kStep);
  EXPECT_EQ(e.getDisplayArea(), 100);
  EXPECT_EQ(e.getWidth(), width);
}

} // namespace
