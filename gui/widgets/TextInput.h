#pragma once
// The single-line edit field: a light grey box with a white outline, black
// text and a blinking caret. It takes typed characters and the left and
// right arrow keys while focused, places the caret by click, and can be
// limited to a class of characters, masked as a password, and limited by
// a number of characters or else by the box's width. Every event that
// changed the text is reported to the listener.
#include <memory>
#include <string>

#include "gui/window/Window.h"

namespace HGUI {

class Listener;

class TextInput : public Window {
public:
  TextInput();
  ~TextInput() override;

  // The height follows the font; the caret blinks while focused.
  void update() override;
  // The height is never relative.
  void setUseRelativeSize(bool w, bool h) override;
  void draw() override;
  // Both show the caret pointer.
  void mouseMove(int x, int y, int button, bool moved) override;
  void mouseDrag(int x, int y, int button, bool moved) override;
  // Puts the caret at the character boundary nearest the click.
  void mouseDown(int x, int y, int button) override;
  void onFocusGained() override;
  void onFocusLost() override;
  void handleEvent(GuiEvent *event) override;

  std::string getText() const { return text_; }
  // The longest beginning of text that fits; false when it was shortened.
  // The caret stays where it was (callers follow with moveCaretToEnd); no
  // listener call.
  bool setText(const std::string &text);
  void moveCaretToEnd();
  int getCaret() const { return caret_; }
  bool isCaretVisible() const { return caretVisible_; }
  void setListener(Listener *listener) { listener_ = listener; }
  // Hands the box's screen rectangle to the platform's text-input area.
  void updateImeRect();

  // Character classes: with none set, printable ASCII except the backslash.
  void setAllowDigits(bool on) { allowDigits_ = on; }
  void setAllowNumber(bool on) { allowNumber_ = on; }
  void setAllowLetters(bool on) { allowLetters_ = on; }
  void setAllowLettersDigitsSpace(bool on) { allowLettersDigitsSpace_ = on; }
  void setAllowEmail(bool on) { allowEmail_ = on; }
  void setAllowNoSymbols(bool on) { allowNoSymbols_ = on; }
  void setAllowAnyCharacter(bool on) { allowAnyCharacter_ = on; }
  // Shown and measured as one '*' per character.
  void setMasked(bool on) { masked_ = on; }
  // Below 0 the box's width limits the text instead.
  void setMaxLength(int length) { maxLength_ = length; }

private:
  bool accepts(unsigned char c) const;
  bool fits(const std::string &text);
  // What the box shows for text: masked when masked.
  std::string displayed(const std::string &text) const;
  int textWidth(const std::string &text);
  // The longest beginning of text no wider than the room inside the box.
  size_t fittingLength(const std::string &text);

  std::string text_;
  int caret_ = 0;
  bool caretVisible_ = false;
  double blinkTime_ = 0.0;
  int insetX_ = 3;
  int insetY_ = 1;
  Listener *listener_ = nullptr;
  bool allowDigits_ = false;
  bool allowNumber_ = false;
  bool allowLetters_ = false;
  bool allowLettersDigitsSpace_ = false;
  bool allowEmail_ = false;
  bool allowNoSymbols_ = false;
  bool allowAnyCharacter_ = false;
  bool masked_ = false;
  int maxLength_ = -1;
  // Cleared by the destructor: a listener may delete the field.
  std::shared_ptr<bool> inputAlive_ = std::make_shared<bool>(true);
};

} // namespace HGUI
