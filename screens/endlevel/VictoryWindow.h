#pragma once
// Shown after a level is won: the time with its medal, and the things eaten
// in the attempt counted up kind after kind in a grid of icons while their
// total climbs. A click on the grid hurries the count. Continue goes back to
// the level select and writes the eaten totals and the level progress.
#include <string>

#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

class EatenList;
class SoundEffect;

namespace HGUI {
class Graphic;
class GraphicGroupBox;
class Label;
class TextButton;
} // namespace HGUI

class VictoryWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  enum Medal { Gold = 0, Silver = 1, Bronze = 2, NoMedal = 3 };

  VictoryWindow();
  ~VictoryWindow() override;

  // The attempt's list (not owned); set before setResult.
  void setEatenList(EatenList *list) { eatenList_ = list; }
  EatenList *getEatenList() const { return eatenList_; }
  // The time taken in milliseconds and the level it was taken on.
  void setResult(int timeMs, const std::string &name, int players, bool deadly, int mode);
  // The medal of a time on that level (NoMedal outside mode 1 or for a
  // level the table does not know).
  static int medalFor(int timeMs, const std::string &name, int players, bool deadly, int mode);

  // Back to the level select; the eaten totals and the progress are written.
  void continueToLevelSelect();

  void onTransitionFinished(bool shown) override;
  void update() override;
  void draw() override;
  void drawAfterChildren() override;
  void mouseDown(int x, int y, int button) override;
  void onFocusGained() override;
  void handleEvent(GuiEvent *event) override;
  void onButtonClicked(HGUI::Window *source) override;

  // The grid for n records inside a width: cell size and cells per row
  // (0 and 0 for no records).
  static void gridFor(int records, int width, int &cell, int &perRow);

  HGUI::TextButton *getContinueButton() const { return continueButton_; }
  HGUI::Label *getTimeLabel() const { return timeValue_; }
  HGUI::Label *getTotalLabel() const { return totalValue_; }
  HGUI::Graphic *getMedalPicture() const { return medal_; }
  HGUI::GraphicGroupBox *getGridFrame() const { return gridFrame_; }
  int getMedal() const { return medalShown_; }
  SoundEffect *getClickSound() const { return click_; }
  int getCountedTotal() const { return countedTotal_; }
  bool isCounting() const { return counting_; }
  bool isFinished() const { return finished_; }
  bool isHurried() const { return hurry_; }
  double getRate() const { return rate_; }
  double getRecordDelay() const { return recordDelay_; }
  // Seconds since the current kind began; it fades in over the record delay.
  double getRecordTimer() const { return recordTimer_; }
  int getCurrentRecord() const { return currentRecord_; }
  int getCountShown() const { return countShown_; }
  const std::string &getLevelName() const { return levelName_; }
  // Whether the values have been placed beside their captions, which the
  // first result (or the first showing) does.
  bool areValuesPlaced() const { return valuesPlaced_; }

private:
  void countStep();
  // Measures the captions and places the values and the medal right of
  // them; once.
  void placeValues();
  void drawRecord(int k, int cell, int perRow, int x0, int y0);

  HGUI::TextButton *continueButton_ = nullptr;
  HGUI::Label *timeCaption_ = nullptr;
  HGUI::Label *timeValue_ = nullptr;
  HGUI::Label *totalCaption_ = nullptr;
  HGUI::Label *totalValue_ = nullptr;
  HGUI::GraphicGroupBox *gridFrame_ = nullptr;
  HGUI::Graphic *medal_ = nullptr;
  int countedTotal_ = 0;
  bool hurry_ = false;
  EatenList *eatenList_ = nullptr;
  SoundEffect *click_ = nullptr;
  bool counting_ = false;
  bool finished_ = false;
  double rate_ = 1.0;
  double stepAccumulator_ = 0.0;
  double recordTimer_ = 0.0;
  double recordDelay_ = 0.2;
  int currentRecord_ = 0;
  int countShown_ = 0;
  std::string levelName_;
  int players_ = 1;
  bool deadly_ = false;
  int mode_ = 1;
  int lastStep_ = 0;
  int lastEatenIndex_ = -1;
  int medalShown_ = NoMedal;
  bool valuesPlaced_ = false;
};
