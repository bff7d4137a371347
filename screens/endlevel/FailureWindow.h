#pragma once
// Shown when a level is lost: why it was lost, a retry that restarts the
// same level at once, and a way back to the level select.
#include <string>

#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

namespace HGUI {
class TextBox;
class TextButton;
} // namespace HGUI

class FailureWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  enum Reason { Eaten = 0, TimeOut = 1, NothingSmaller = 2 };

  FailureWindow();
  ~FailureWindow() override;

  // The text of the reason's key; an unknown code keeps the text shown.
  void setReason(int code);
  // The text of that string-table key.
  void setReasonText(const std::string &key);
  std::string getReasonText() const;

  virtual void retry();
  void backToLevelSelect();

  void update() override;
  void draw() override;
  void handleEvent(GuiEvent *event) override;
  void onButtonClicked(HGUI::Window *source) override;

  HGUI::TextButton *getRetryButton() const { return retryButton_; }
  HGUI::TextButton *getLevelSelectButton() const { return levelSelectButton_; }
  HGUI::TextBox *getReasonBox() const { return reasonBox_; }

private:
  HGUI::TextButton *retryButton_ = nullptr;
  HGUI::TextButton *levelSelectButton_ = nullptr;
  HGUI::TextBox *reasonBox_ = nullptr;
};
