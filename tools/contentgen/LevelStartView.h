#pragma once
// What a player sees as a part starts: the view round the one-player start
// at the nearest zoom the game shows a lone goo at, which should hold a few
// meals and one danger; and how far from a fresh goo a danger may start, so
// that a player who watches out keeps away from it.
#include <vector>

namespace contentgen {

// Meals a fresh goo may eat that lie in the start view: a few more than a
// player needs to see, as some are eaten by others or wander off.
extern const int kMealsInStartView;

// The start view, a little inside its edges: what lies there is seen whole
// on the smallest screen the game opens.
struct StartViewBox {
  double cx, cy, halfW, halfH;
  bool holds(double x, double y) const {
    return x > cx - halfW && x < cx + halfW && y > cy - halfH && y < cy + halfH;
  }
};
StartViewBox startView(double startX, double startY);
// The same a little larger: a danger's middle shows there.
StartViewBox startViewForDangers(double startX, double startY);

// How far a thing of that area reaches from its centre as the game measures
// it (half the diagonal of its picture, which a long figure makes larger
// than its round size).
double outlineReach(double area);

// The distance between the centres of a fresh goo of that area and a danger
// of that area that leaves a player room to see it and turn away, yet keeps
// the goo within the reach of a hunter's eyes.
double safeDangerDistance(double startArea, double dangerArea);

// Whether two fresh goos of that area, that far apart, are seen whole and
// clear of the edges in the one view two players share as a level starts
// on the smallest screen the game opens. A goo outside it is pushed in.
bool inOneSharedView(double dx, double dy, double gooArea);

struct ViewSpot {
  double x, y;
};
// Spots at that distance from the start inside the view, beside the goo
// first (the view is wider than high), from the angle the seed turns to.
std::vector<ViewSpot> dangerSpots(const StartViewBox &view, double distance, double seedAngle);

} // namespace contentgen
