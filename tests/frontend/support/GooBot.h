#pragma once
// A simple player for headless runs: before each tick it looks at the
// level around the goo and pushes the game controller's stick toward the
// nearest thing the goo can eat (rather one it can reach in a straight
// line and not next to a thing that bites) and away from things coming to
// eat it. When the goo stops getting anywhere it sidesteps, and then
// leaves that target alone for a while. It reaches the goo through the
// goo's input seam, as a controller would; the goo's own controller does
// the moving.
#include "entities/controllers/GooInput.h"
#include "gui/util/Point.h"

#include <map>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

class Element;
class ElementEntity;
class GameWindow;
class Level;

// Installed for its life as the goos' input; nothing is ever pressed.
class IdleInput : public GooInput {
public:
  IdleInput() { GooInput::install(this); }
  ~IdleInput() override { GooInput::install(nullptr); }
  IdleInput(const IdleInput &) = delete;
  IdleInput &operator=(const IdleInput &) = delete;
  Point getLeftStick(int) const override { return Point(); }
  bool isKeyDown(int) const override { return false; }
  bool isConsoleOpen() const override { return false; }
  Point getMouseMotion() const override { return Point(); }
  Point getMousePosition() const override { return Point(-1, -1); }
  bool isLeftButtonDown() const override { return false; }
  bool isRightButtonDown() const override { return false; }
  bool isDpadLeft(int) const override { return false; }
  bool isDpadRight(int) const override { return false; }
  bool isDpadUp(int) const override { return false; }
  bool isDpadDown(int) const override { return false; }
};

// A careless player: pushes the first goo straight at the nearest thing
// whose rules eat it, and does nothing while there is none.
class EaterSeeker : public IdleInput {
public:
  // Chooses the push for the next tick; false when nothing in the part
  // eats the goo.
  bool think(GameWindow &game);
  Point getLeftStick(int slot) const override { return slot == 0 ? stick : Point(); }

private:
  Point stick;
};

class GooBot : public IdleInput {
public:
  GooBot();
  ~GooBot() override;
  GooBot(const GooBot &) = delete;
  GooBot &operator=(const GooBot &) = delete;

  // Chooses each goo's push for the next tick.
  void think(GameWindow &game);

  // The pushes, on the stick of each goo's controller slot; nothing else
  // is ever pressed.
  Point getLeftStick(int slot) const override;

  // Things eaten toward, and targets given up as out of reach.
  int getTargetsChosen() const { return targetsChosen; }
  int getTargetsGivenUp() const { return givenUp; }

private:
  struct Goo;
  Point steer(Goo &state, ElementEntity &goo, GameWindow &game);

  Point sticks[2];
  // The part's entities as last looked over, and that part.
  std::vector<boost::shared_ptr<Element>> seen;
  const Level *seenPart = nullptr;
  std::map<const ElementEntity *, std::unique_ptr<Goo>> goos;
  int tick = 0;
  int targetsChosen = 0;
  int givenUp = 0;
};
