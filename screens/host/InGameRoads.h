#pragma once
// What the in-game dialogs ask of the front-end screens, which live in the
// library above this one: the level select brought up to date before it
// shows, and the options window told to return to the paused game.
//
// The composition root installs an implementation at start-up; tests install
// doubles. Until then every operation does nothing.
namespace HGUI {
class Window;
} // namespace HGUI

class InGameRoads {
public:
  virtual ~InGameRoads() = default;
  // Its level buttons refreshed.
  virtual void refreshLevelSelect(HGUI::Window &levelSelect) {}
  // After a won level: refreshed, and the page it asks for shown (a request
  // for the page already shown is dropped).
  virtual void showLevelSelectAfterVictory(HGUI::Window &levelSelect) {}
  // Its close goes back to the paused game and the pause dialog.
  virtual void openOptionsFromGame(HGUI::Window &options) {}
};

// Not owned; null puts the neutral implementation back.
void installInGameRoads(InGameRoads *roads);
InGameRoads &inGameRoads();
