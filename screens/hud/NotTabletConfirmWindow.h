#pragma once
// Asks whether the player uses a tablet or a mouse; the first answer counts
// until the next showing. The owner reads tabletChosen / mouseChosen and
// hides the question. SwitchToTabletWindow is the game's offer of tablet
// control during play, which ignores presses in its first 0.75 s so a
// press carried over from play does not answer it.
#include <string>

#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

namespace HGUI {
class TextBox;
class TextButton;
} // namespace HGUI

class NotTabletConfirmWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  NotTabletConfirmWindow();
  ~NotTabletConfirmWindow() override;

  bool tabletChosen() const { return tabletAnswer; }
  bool mouseChosen() const { return mouseAnswer; }

  void draw() override;
  void onShow() override;
  void onButtonClicked(HGUI::Window *source) override;

  HGUI::TextButton *getTabletButton() const { return tabletButton; }
  HGUI::TextButton *getMouseButton() const { return mouseButton; }

protected:
  NotTabletConfirmWindow(const std::string &name, const std::string &textKey);
  virtual bool acceptsAnswers() const { return true; }

private:
  HGUI::TextButton *tabletButton = nullptr;
  HGUI::TextButton *mouseButton = nullptr;
  HGUI::TextBox *text = nullptr;
  bool tabletAnswer = false;
  bool mouseAnswer = false;
};

class SwitchToTabletWindow : public NotTabletConfirmWindow {
public:
  SwitchToTabletWindow();

  void update() override;
  void onShow() override;
  double getShownTime() const { return shownTime; }

  static constexpr double kIgnoreSeconds = 0.75;

protected:
  bool acceptsAnswers() const override { return shownTime > kIgnoreSeconds; }

private:
  double shownTime = 0.0;
};
