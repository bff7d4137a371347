#pragma once
// The credits after the final level: the text rises from below the screen
// at 50 pixels per second of game time. Running to the end marks the credits
// as seen; either the end or the skip button hands over to the victory
// window.
#include <memory>

#include "gui/widgets/Listener.h"
#include "gui/window/Window.h"
#include "screens/text/TextLine.h"

namespace HGUI {
class TextButton;
}

class CreditsWindow : public HGUI::Window, public HGUI::Listener {
public:
  static constexpr int kLineCount = 54;
  static constexpr double kPixelsPerSecond = 50;

  CreditsWindow();
  ~CreditsWindow() override;

  void update() override;
  void draw() override;
  void onFocusGained() override;
  void onButtonClicked(HGUI::Window *source) override;
  void finish();

  HGUI::TextButton *getSkipButton() const { return skip_; }
  bool isFinished() const { return finished_; }
  double getScrollOffset() const { return scroll_; }
  const TextLine &getText() const { return *text_; }

private:
  HGUI::TextButton *skip_ = nullptr;
  bool finished_ = false;
  std::unique_ptr<TextLine> text_;
  double scroll_ = 0;
};
