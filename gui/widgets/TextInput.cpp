/*
 * Keeps a line of text and a caret index into it, and edits both from character and key events. A
 * typed character passes accepts() and then fits() before it is stored, and the listener hears of
 * a change only after text and caret agree again. Measuring, clicking and drawing go through
 * displayed(), so a masked field is laid out by its asterisks and not by the hidden text. The
 * caret must stay between 0 and the text's length, because inserting, erasing and drawing use it
 * as a string position.
 */
#include "gui/widgets/TextInput.h"

#include <cstring>

#include "gui/text/Font.h"
#include "gui/time/FrameTimer.h"
#include "gui/window/GuiEvent.h"
#include "gui/widgets/Listener.h"
#include "gui/window/WindowHost.h"
#include "gui/image/MouseCursors.h"
#include "gui/app/PlatformServices.h"
#include "gui/shapes/Shapes.h"

namespace HGUI {

namespace {

constexpr double kBlinkPeriod = 0.5;
constexpr int kKeyLeft = 0, kKeyRight = 3;
constexpr unsigned char kBackspace = 8;

bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// strchr also finds the string's terminator, so without the test for 0 a null character would
// count as a member of every set.
bool inSet(unsigned char c, const char *set) { return c != 0 && std::strchr(set, c) != nullptr; }

const char kEmailSymbols[] = "!#$%&'*+-/=?^_{}~.@`|";
const char kSymbols[] = "!@#$%^&*()><[]{}?/+=~.,;:-\\\"'|`";

} // namespace

TextInput::TextInput() { Window::setUseRelativeSize(false, false); }

TextInput::~TextInput() { *inputAlive_ = false; }

// --- text ------------------------------------------------------------------------

bool TextInput::accepts(unsigned char c) const {
  // The classes add up: a character passes if one enabled class takes it, so digits and letters
  // together allow both. The default set applies only while all the flags are off.
  const bool anyClass = allowDigits_ || allowNumber_ || allowLetters_ || allowLettersDigitsSpace_ || allowEmail_ ||
                        allowNoSymbols_ || allowAnyCharacter_;
  if (!anyClass)
    return c >= 32 && c <= 126 && c != '\\';
  return (allowDigits_ && (isDigit(c) || c == '-')) || (allowNumber_ && (isDigit(c) || c == '-' || c == '.')) ||
         (allowLetters_ && isLetter(c)) || (allowLettersDigitsSpace_ && (isLetter(c) || isDigit(c) || c == ' ')) ||
         (allowEmail_ && (isLetter(c) || isDigit(c) || inSet(c, kEmailSymbols))) ||
         (allowNoSymbols_ && c >= 32 && c <= 127 && !inSet(c, kSymbols)) || (allowAnyCharacter_ && c >= 32);
}

std::string TextInput::displayed(const std::string &text) const {
  return masked_ ? std::string(text.size(), '*') : text;
}

int TextInput::textWidth(const std::string &text) {
  Font *font = getFont();
  return font && !text.empty() ? font->getStringWidth(text) : 0;
}

bool TextInput::fits(const std::string &text) {
  // A length limit of 0 or more replaces the width test entirely, so such a text may be wider than
  // the box.
  if (maxLength_ >= 0)
    return text.size() <= static_cast<size_t>(maxLength_);
  return textWidth(displayed(text)) <= getWidth() - 2 * insetX_;
}

size_t TextInput::fittingLength(const std::string &text) {
  // Widths grow with the length, so the longest fitting beginning is found
  // by halving (a pasted-in long text costs a few measures, not thousands).
  size_t lo = 0, hi = text.size();
  while (lo < hi) {
    // Rounding up makes mid larger than lo, so lo = mid always moves on and the loop ends. With
    // five characters of which three fit, mid is 3 (fits), then 4 (too wide), which leaves lo and
    // hi at 3.
    const size_t mid = lo + (hi - lo + 1) / 2;
    if (textWidth(text.substr(0, mid)) <= getWidth() - 2 * insetX_)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

bool TextInput::setText(const std::string &text) {
  if (fits(text)) {
    text_ = text;
  } else if (maxLength_ >= 0) {
    text_ = text.substr(0, static_cast<size_t>(maxLength_));
  } else {
    // The mask has one asterisk per char, so a length measured on the displayed text cuts the real
    // text at the same place.
    text_ = text.substr(0, fittingLength(displayed(text)));
  }
  // A shorter text may leave the caret past its end, where the next insert would throw.
  if (caret_ > static_cast<int>(text_.size()))
    caret_ = static_cast<int>(text_.size());
  return text_.size() == text.size();
}

void TextInput::moveCaretToEnd() { caret_ = static_cast<int>(text_.size()); }

void TextInput::updateImeRect() {
  // The desktop build has no text-input area; the hook stays for platforms
  // that show one.
  PlatformServices services;
  if (!services.skipTextInputArea())
    services.setTextInputArea(getScreenLeft(), getScreenTop(), getWidth(), getHeight());
}

// --- events ----------------------------------------------------------------------

void TextInput::handleEvent(GuiEvent *event) {
  const std::string before = text_;
  if (event->kind == GuiEvent::Character) {
    const unsigned char c = event->character;
    if (accepts(c)) {
      // The edit is tried on a copy, so a character that does not fit leaves both text and caret
      // untouched.
      std::string edited = text_;
      edited.insert(static_cast<size_t>(caret_), 1, static_cast<char>(c));
      if (fits(edited)) {
        text_ = std::move(edited);
        ++caret_;
      }
    } else if (c == kBackspace && caret_ > 0) {
      // No character class takes code 8, so a backspace always gets past accepts() to this branch.
      text_.erase(static_cast<size_t>(caret_ - 1), 1);
      --caret_;
    }
  } else if (event->kind == GuiEvent::KeyDown) {
    if (event->key == kKeyLeft && caret_ > 0)
      --caret_;
    else if (event->key == kKeyRight && caret_ < static_cast<int>(text_.size()))
      ++caret_;
  }
  if (text_ != before && listener_) {
    // This copy of the shared flag outlives the field. If the listener deletes the field, the
    // destructor sets the flag to false and the return below avoids touching members that are
    // gone.
    std::shared_ptr<bool> alive = inputAlive_;
    listener_->onTextChanged(this);
    if (!*alive)
      return;
  }
  Window::handleEvent(event);
}

void TextInput::mouseDown(int x, int y, int button) {
  const int lx = parentToLocalX(x);
  const std::string shown = displayed(text_);
  // Stays at the end when the click lies right of the last character's middle.
  caret_ = static_cast<int>(shown.size());
  int previous = 0;
  for (size_t i = 1; i <= shown.size(); ++i) {
    // Measures whole beginnings and takes the difference as the character's width. With an inset
    // of 3 and characters 10 wide, the first boundary is 3 + 10 - 5 = 8: a click at 7 puts the
    // caret at 0, one at 8 puts it at 1.
    const int w = textWidth(shown.substr(0, i));
    // Left of a character's middle puts the caret before it.
    if (lx < insetX_ + w - (w - previous) / 2) {
      caret_ = static_cast<int>(i - 1);
      break;
    }
    previous = w;
  }
  Window::mouseDown(x, y, button);
}

void TextInput::mouseMove(int x, int y, int button, bool moved) {
  if (MouseCursors *cursors = HGUI::mouseCursors())
    cursors->setCursor(MouseCursors::kCaret);
  Window::mouseMove(x, y, button, moved);
}

void TextInput::mouseDrag(int x, int y, int button, bool moved) {
  if (MouseCursors *cursors = HGUI::mouseCursors())
    cursors->setCursor(MouseCursors::kCaret);
  Window::mouseDrag(x, y, button, moved);
}

void TextInput::onFocusGained() {
  // Restarting the blink shows the caret at once instead of somewhere within a hidden phase.
  caretVisible_ = true;
  blinkTime_ = 0.0;
}

void TextInput::onFocusLost() { caretVisible_ = false; }

// --- tick and drawing --------------------------------------------------------------

void TextInput::setUseRelativeSize(bool w, bool h) { Window::setUseRelativeSize(w, false); }

void TextInput::update() {
  Font *font = getFont();
  // Set on every tick, so a changed font corrects the height by itself; without a font the line
  // counts as 1 pixel.
  setHeight((font ? font->getHeight() : 1) + 2 * insetY_);
  if (isFocused()) {
    blinkTime_ += FrameTimer::getInstance()->getFrameTime();
    // The period is the length of one phase, shown or hidden, so a full blink takes two of them.
    if (blinkTime_ > kBlinkPeriod) {
      caretVisible_ = !caretVisible_;
      blinkTime_ = 0.0;
    }
  } else {
    caretVisible_ = false;
    blinkTime_ = 0.0;
  }
  Window::update();
}

void TextInput::draw() {
  Shapes *shapes = Shapes::getInstance();
  const int L = getScreenLeft(), T = getScreenTop(), R = getScreenRight(), B = getScreenBottom();
  const double a = getEffectiveAlpha();
  shapes->fillRect(nullptr, L, T, R, B, 0.8, 0.8, 0.8, a);
  shapes->drawRect(nullptr, L, T, R, B, 1, 1, 1, a);
  const std::string shown = displayed(text_);
  if (Font *font = getFont()) {
    font->setColour(0, 0, 0, a);
    // Cut to the room inside the box, since a text limited by length can be wider than that.
    font->drawLeft(shown.substr(0, fittingLength(shown)), L + insetX_, T + insetY_);
  }
  if (caretVisible_) {
    const int x = L + insetX_ + textWidth(shown.substr(0, static_cast<size_t>(caret_)));
    shapes->drawLine(nullptr, x, T + insetY_ + 2, x, B - insetY_ - 2, 0, 0, 0, a);
  }
  Window::draw();
}

} // namespace HGUI
