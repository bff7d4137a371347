#pragma once
// The tip of a level: a framed dialog over the dimmed game with a title, a
// text and an optional picture, filled by the level's tip script and closed
// with its continue button, Return, Escape or a controller's A button.
#include <string>

#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

namespace HGUI {
class Graphic;
class TextBox;
class TextButton;
} // namespace HGUI

class TipWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  TipWindow();
  ~TipWindow() override;

  // The tip's title, shown when the tip opens (the frame's own title is
  // set through FancyWindow::setTitle).
  void setTitle(const std::string &title) { tipTitle = title; }
  void setText(const std::string &text) { tipText = text; }
  void setImageName(const std::string &name) { imageName = name; }
  const std::string &getImageName() const { return imageName; }
  // Empties title, text and picture (every level start).
  void reset();
  // Shows the tip and takes the focus; a last tip still sliding away stops
  // there, or its end would hide this one.
  void open();
  // Slides away and gives the game back.
  virtual void close();

  void update() override;
  void draw() override;
  void onFocusGained() override;
  void handleEvent(GuiEvent *event) override;
  void onHide() override {}
  void onButtonClicked(HGUI::Window *source) override;

  HGUI::TextButton *getContinueButton() const { return continueButton; }
  HGUI::TextBox *getTextBox() const { return textBox; }
  HGUI::Graphic *getPicture() const { return picture; }

private:
  void refreshImage();

  HGUI::TextButton *continueButton = nullptr;
  HGUI::TextBox *textBox = nullptr;
  HGUI::Graphic *picture = nullptr;
  std::string tipTitle;
  std::string tipText;
  std::string imageName;
};
