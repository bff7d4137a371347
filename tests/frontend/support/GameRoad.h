#pragma once
// The road a player takes through the front end, as steps of a GameRun:
// each helper adds the clicks and waits of one stretch, so a test reads as
// the player's road.
#include "tests/engine/GraphicTestSupport.h"
#include "tests/frontend/support/GameRun.h"

#include <memory>
#include <string>

#include <vector>

class ElementEntity;
class GameWindow;
class MainMenu;

namespace HGUI {
class Window;
}

namespace gameroad {

// The top-level window of that name, as its class (null when it is not).
template <typename T> T *top(const char *name) { return dynamic_cast<T *>(GameRun::window(name)); }

MainMenu *mainMenu();
GameWindow *gameWindow();
bool hasProfile(const std::string &name);
// Entities other than the goos, over every part of the level playing.
int thingsInLevel(GameWindow &game);
// The live entities other than the goos in the part playing.
std::vector<ElementEntity *> thingsInPart(GameWindow &game);
// The things in the part playing, larger than the goo, that go for it
// (they have an attack controller) and bite or eat it.
std::vector<ElementEntity *> huntersOf(GameWindow &game, const ElementEntity &goo);
// One tick of a level put on by hand, as the frame loop runs it: the
// window's events, then the update. A tip that holds the level is clicked
// away every half second.
void playTick(GameWindow &game, int tick);
// Shows the top-level window in front of the others, as a script or a
// screen handing over would.
void showAlone(const std::string &name);

// Clicks through the logos until the main menu has faded in.
void skipLogos(GameRun &run);
// One or two players from the main menu, on to the level select.
void playFromMenu(GameRun &run, int players);
// From the level select into the level: a level select that scripts can
// start levels from gets "loadLevel" (deadly as its second argument); the
// one that leads into the first level by itself is left to it.
void intoLevel(GameRun &run, const std::string &levelId, bool deadly = false);
// The game window plays a level with that many goos.
void levelPlays(GameRun &run, int players, int maxTicks = 900);
// The level's tip, when one shows, is clicked away; done once the level
// time runs.
void pastTheTip(GameRun &run);

// The last frame drawn before a step of the run, read back from the screen
// (and saved as a PNG for a person to look at).
class FrameShot {
public:
  bool taken() const { return screen != nullptr; }
  int width() const { return w; }
  int height() const { return h; }
  graphictest::Rgba at(int x, int y) const { return screen->at(x, y); }
  // Of the pixels in the box, the share darker than `level` in every channel.
  double darkShare(int left, int top, int right, int bottom, int level = 24) const;

private:
  friend std::shared_ptr<FrameShot> capture(GameRun &run, const std::string &png);
  std::unique_ptr<graphictest::Screen> screen;
  int w = 0, h = 0;
};
// A step that reads the frame back; the answer is filled when it runs.
std::shared_ptr<FrameShot> capture(GameRun &run, const std::string &png);

} // namespace gameroad
