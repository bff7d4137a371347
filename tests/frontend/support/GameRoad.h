#pragma once
// The road a player takes through the front end, as steps of a GameRun:
// each helper adds the clicks and waits of one stretch, so a test reads as
// the player's road.
#include <string>

class GameRun;
class GameWindow;
class MainMenu;

namespace HGUI {
class Window;
}

namespace gameroad {

MainMenu *mainMenu();
GameWindow *gameWindow();
bool hasProfile(const std::string &name);
// Entities other than the goos, over every part of the level playing.
int thingsInLevel(GameWindow &game);
// Shows the top-level window in front of the others, as a script or a
// screen handing over would.
void showAlone(const std::string &name);

// Clicks through the logos until the main menu has faded in.
void skipLogos(GameRun &run);
// One or two players from the main menu, on to the level select.
void playFromMenu(GameRun &run, int players);
// From the level select into the level: a level select that scripts can
// start levels from gets "loadLevel"; the one that leads into the first
// level by itself is left to it.
void intoLevel(GameRun &run, const std::string &levelId);
// The game window plays a level with that many goos.
void levelPlays(GameRun &run, int players, int maxTicks = 900);
// The level's tip, when one shows, is clicked away; done once the level
// time runs.
void pastTheTip(GameRun &run);

} // namespace gameroad
