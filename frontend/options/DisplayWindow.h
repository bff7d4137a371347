#pragma once
// Resolution, colour depth, full screen, VSync, detail, cursor and split
// screen. Resolution, depth and VSync are saved for the next start; full
// screen switches at once when the size in effect allows it; a notice says
// when a change needs a restart.
#include <vector>

#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"
#include "services/display/DisplayModes.h"

namespace HGUI {
class CheckBox;
class GroupBox;
class ListBox;
class TextButton;
} // namespace HGUI
class NotifyOkWindow;

class DisplayWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  DisplayWindow();
  ~DisplayWindow() override;

  void fillResolutionList(bool windowed);
  void updateColourDepthBox();
  void apply();

  void onTransitionFinished(bool shown) override;
  void update() override;
  bool hitTest(int x, int y) override;
  bool hitTestRelative(double rx, double ry) override;
  void draw() override;
  void onShow() override;
  void onButtonClicked(HGUI::Window *source) override;
  void onSelectionChanged(HGUI::Window *source, int index) override;

  bool isDisplayChanged() const { return displayChanged; }
  bool isDetailChanged() const { return detailChanged; }
  const std::vector<DisplayMode> &getShownModes() const { return shownModes; }
  HGUI::TextButton *getOkButton() const { return okButton; }
  HGUI::ListBox *getResolutionList() const { return resolutionList; }
  HGUI::CheckBox *getColour32Box() const { return colour32Box; }
  HGUI::CheckBox *getHighDetailBox() const { return highDetailBox; }
  HGUI::CheckBox *getCustomCursorBox() const { return customCursorBox; }
  HGUI::CheckBox *getFullScreenBox() const { return fullScreenBox; }
  HGUI::CheckBox *getVsyncBox() const { return vsyncBox; }
  HGUI::CheckBox *getSplitScreenBox() const { return splitScreenBox; }
  HGUI::CheckBox *getHorizontalSplitBox() const { return horizontalSplitBox; }
  NotifyOkWindow *getNotice() const { return notice; }

private:
  // The selected row's mode, or null when no row within the shown modes is
  // selected.
  const DisplayMode *selectedMode() const;
  void toggleFullScreen();
  void showNotice(const char *key);
  void close();

  HGUI::TextButton *okButton;
  HGUI::GroupBox *resolutionGroup;
  HGUI::ListBox *resolutionList;
  HGUI::CheckBox *colour32Box;
  HGUI::CheckBox *highDetailBox;
  HGUI::CheckBox *customCursorBox;
  HGUI::CheckBox *fullScreenBox;
  HGUI::CheckBox *vsyncBox;
  HGUI::CheckBox *splitScreenBox;
  HGUI::CheckBox *horizontalSplitBox;
  NotifyOkWindow *notice;
  std::vector<DisplayMode> shownModes;
  bool displayChanged = false;
  bool detailChanged = false;
};
