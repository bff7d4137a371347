#pragma once
// The level select: one button per level on the map picture (the level
// page) or on the bonus page. Completed levels are open, bonus-style levels
// open by medal counts, and of the rest only the first in table order, so
// levels are played one after the other. The next level to play glows; a
// pressed level opens the play-level panel. Scripts may start a level from
// here through "loadLevel".
#include <memory>
#include <string>
#include <vector>

#include "frontend/levelselect/LevelSelectEntry.h"
#include "gui/widgets/Listener.h"
#include "gui/window/Window.h"
#include "screens/playlevel/LevelRoadHosts.h"

class CellRef;
class ChunkedImage;
class DrawAtPositionA;
class NotifyOkWindow;
class PlayLevelWindow;
struct lua_State;

namespace HGUI {
class FancyWindow;
class GraphicButton;
class TextButton;
} // namespace HGUI

class LevelSelect : public HGUI::Window,
                    public HGUI::Listener,
                    public LevelStartFailureListener {
public:
  LevelSelect();
  ~LevelSelect() override;

  void setMode(int value) { mode = value; }
  void setNumPlayers(int value) { players = value; }
  void setBonus(int value) { bonus = value; }
  int getMode() const { return mode; }
  int getNumPlayers() const { return players; }
  int getBonus() const { return bonus; }

  // Rebuilds the page and decides which level buttons are open.
  void refresh();
  // The glow goes to the first open level (none on the bonus page).
  void showPage();
  int getCurrentPage() const { return highlightedLevel; }
  int getRequestedPage() const { return requestedLevel; }
  void setRequestedPage(int value) { requestedLevel = value; }
  int getFirstOpenLevel() const { return firstOpenLevel; }

  // The player-facing name of a level: "<id>_level" of the string table,
  // with the deadly text as its first placeholder.
  static std::string levelDisplayName(const std::string &levelId, bool deadly);
  // Starts a level at once from the window being left, without the panel
  // and the loading window, in the given mode.
  static void SetTransitionToLevel(const std::string &levelId, int mode, int players,
                                   bool deadly, HGUI::Window *from);
  // The script function: loadLevel(id [, deadly]).
  int loadLevel(lua_State *L);
  // Whether a script may name this level: lower-case letters, digits and
  // underscores, and a level of the level table.
  static bool isAcceptableScriptLevelId(const std::string &levelId);

  // "Earn N more <kind>medal(s) to unlock." or empty when none are missing.
  static std::string unlockHintText(int required, int count, const std::string &kind);

  void update() override;
  void draw() override;
  void drawAfterChildren() override;
  void mouseDown(int x, int y, int button) override;
  void onTransitionFinished(bool shown) override;
  void onShow() override;
  void onFocusGained() override {}
  void onButtonClicked(HGUI::Window *source) override;
  void onLevelStartFailed(const std::string &levelId) override;

  // Drawn by the overlay over the level buttons.
  void drawOverlay();

  const std::vector<std::unique_ptr<LevelSelectEntry>> &getEntries() const { return entries; }
  PlayLevelWindow *getPlayLevelWindow() const { return playLevelWindow; }
  HGUI::TextButton *getBackButton() const { return backButton; }
  HGUI::GraphicButton *getBonusButton() const { return bonusButton; }
  HGUI::Window *getPageContainer() const { return pageContainer; }
  HGUI::FancyWindow *getFrameWindow() const { return frameWindow; }
  NotifyOkWindow *getNotice() const { return notice; }
  bool hasBackgroundPicture() const { return backgroundPicture != nullptr; }
  double getGlowAlpha() const { return glowAlpha; }
  bool isUnlockHintShown() const { return unlockHintShown; }
  const std::string &getUnlockHintText() const { return unlockHintText_; }
  int getUnlockHintEntry() const { return unlockHintEntry; }

private:
  void clearPage(bool reloadPictures = true);
  void buildPage();
  void addLevelButton(const LevelDefinition &definition);
  void updateUnlockHint();
  void drawHighlight();
  void drawMedal(const LevelSelectEntry &entry);
  void drawUnlockHint();

  PlayLevelWindow *playLevelWindow = nullptr;
  DrawAtPositionA *medalOverlay = nullptr;
  HGUI::TextButton *backButton = nullptr;
  HGUI::GraphicButton *bonusButton = nullptr;
  HGUI::Window *currentContainer = nullptr;
  HGUI::Window *pageContainer = nullptr;
  std::unique_ptr<ChunkedImage> backgroundPicture;
  HGUI::FancyWindow *frameWindow = nullptr;
  NotifyOkWindow *notice = nullptr;
  CellRef *medalPictures[3] = {nullptr, nullptr, nullptr};
  int mode = 0;
  int players = 1;
  int bonus = 0;
  int firstOpenLevel = -1;
  int highlightedLevel = -1;
  int requestedLevel = -1;
  CellRef *glowPicture = nullptr;
  bool glowRising = true;
  double glowAlpha = 0.0;
  bool pageSwitchPending = false;
  std::vector<std::unique_ptr<LevelSelectEntry>> entries;
  bool unlockHintShown = false;
  std::string unlockHintText_;
  int unlockHintEntry = 0;
};
