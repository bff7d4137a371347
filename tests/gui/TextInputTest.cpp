// The text input field: the character classes counted over every byte,
// insertion at the caret, backspace and caret keys, length and width
// limits with their listener calls, setText shortening, caret placement by
// click (also masked), focus and blink, long and odd input, and the field
// drawn with the list and slider for a look.

#include "gui/text/Font.h"
#include "gui/widgets/GraphicButton.h"
#include "engine/platform/KRandom.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/TextInput.h"
#include "tests/gui/ValueWidgetTestSupport.h"

using namespace valuetest;

namespace {

// Key codes for keyEvent(): 0 moves the caret left and 3 moves it right.
constexpr int kLeft = 0, kRight = 3;

// The fields are local variables of the tests, hung into root by address, so root must not delete
// its children.
class TextInputTest : public ValueWidgetTest {
protected:
  // A 100 px field at (20, 20).
  void build(HGUI::TextInput &field) {
    field.setMargins(20, 20);
    field.setWidth(100);
    root->addChild(&field);
    listener.expected = &field;
    field.setListener(&listener);
    // Parks the pointer outside the field with the button up, so a later press on the field is a
    // fresh click.
    at(230, 170, false);
  }
  // Sends one event per byte straight to the field, so it works without focus. Reading through
  // unsigned char keeps bytes from 0x80 up at 128 to 255 instead of turning them negative.
  static void type(HGUI::TextInput &field, const std::string &text) {
    for (unsigned char c : text) {
      GuiEvent e = charEvent(c);
      field.handleEvent(&e);
    }
  }
  static void key(HGUI::TextInput &field, int k, int times = 1) {
    for (int i = 0; i < times; ++i) {
      GuiEvent e = keyEvent(k);
      field.handleEvent(&e);
    }
  }
  RecordingListener listener;
};

TEST_F(TextInputTest, CharacterClassesOverEveryByte) {
  struct Case {
    const char *name;
    void (HGUI::TextInput::*set)(bool);
    // How many of the byte values 1 to 255 the class takes; in and out are samples that show which
    // ones.
    int accepted;
    std::string in, out;
  };
  // A null setter leaves the default class: the 95 printable ASCII characters less the backslash,
  // 94. Email takes those 95 less the 12 in its out string, 83. No symbols is 62 letters and
  // digits plus space, underscore and 0x7f, 65. Any takes the bytes from 32 to 255, 224.
  const Case cases[] = {
      {"none", nullptr, 94, "a Z~!", std::string("\\\x7f\x80\xff\t", 5)},
      {"digits", &HGUI::TextInput::setAllowDigits, 11, "09-", ".a +"},
      {"number", &HGUI::TextInput::setAllowNumber, 12, "09-.", "a +e"},
      {"letters", &HGUI::TextInput::setAllowLetters, 52, "azAZ", "0 -_"},
      {"letters digits space", &HGUI::TextInput::setAllowLettersDigitsSpace, 63, "a7 Z", "!-_."},
      {"email", &HGUI::TextInput::setAllowEmail, 83, "a@.`|{}~", " ()<>\\\",;:[]"},
      {"no symbols", &HGUI::TextInput::setAllowNoSymbols, 65, "a0 _\x7f", "!@-\\\"'|`.,"},
      {"any", &HGUI::TextInput::setAllowAnyCharacter, 224, "\\ \x7f\x80\xff", "\x1f\t"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HGUI::TextInput field;
    // With room for one character, a non-empty text means that the byte just typed was taken.
    field.setMaxLength(1);
    if (c.set)
      (field.*c.set)(true);
    int accepted = 0;
    for (int b = 1; b < 256; ++b) {
      type(field, std::string(1, char(b)));
      if (!field.getText().empty()) {
        ++accepted;
        EXPECT_EQ(std::string(1, char(b)), field.getText());
        // The byte has to go again, or the full field would make the following bytes look refused.
        type(field, "\b");
        ASSERT_EQ("", field.getText()) << "backspace works in every class";
      }
    }
    EXPECT_EQ(c.accepted, accepted);
    // The count alone could match with a wrong set of characters, so samples from both sides are
    // tried as well.
    for (unsigned char ch : c.in) {
      type(field, std::string(1, char(ch)));
      EXPECT_EQ(1u, field.getText().size()) << int(ch);
      type(field, "\b");
    }
    for (unsigned char ch : c.out) {
      type(field, std::string(1, char(ch)));
      EXPECT_EQ("", field.getText()) << int(ch);
    }
  }
}

TEST_F(TextInputTest, EditsAtTheCaretAndReportsOnlyChanges) {
  HGUI::TextInput field;
  build(field);
  field.setAllowLettersDigitsSpace(true);
  type(field, "a7 !-b");
  EXPECT_EQ("a7 b", field.getText());
  EXPECT_EQ(4, field.getCaret());
  EXPECT_EQ("text text text text", listener.take()) << "refused characters report nothing";
  // Two steps left put the caret at 2, between "a7" and " b". X goes in there and moves it to 3;
  // the two backspaces then remove X and 7 and leave it at 1.
  key(field, kLeft, 2);
  type(field, "X");
  EXPECT_EQ("a7X b", field.getText());
  EXPECT_EQ(3, field.getCaret());
  type(field, "\b\b");
  EXPECT_EQ("a b", field.getText());
  EXPECT_EQ(1, field.getCaret());
  // Drops the reports of the edits above, so that the final check covers just the steps below.
  listener.take();
  // More steps than there are characters: the caret stops at 0, and further down at the end of the
  // text.
  key(field, kLeft, 5);
  EXPECT_EQ(0, field.getCaret());
  type(field, "\b");
  EXPECT_EQ("a b", field.getText());
  key(field, kRight, 9);
  EXPECT_EQ(3, field.getCaret());
  key(field, 1);
  EXPECT_EQ("", listener.take()) << "caret moves and a backspace at 0 change no text";
}

TEST_F(TextInputTest, LengthAndWidthLimits) {
  HGUI::TextInput field;
  build(field);
  field.setMaxLength(3);
  type(field, "abc");
  listener.take();
  type(field, "d");
  EXPECT_EQ("abc", field.getText());
  EXPECT_EQ("", listener.take());
  // At the front the limit must refuse the new character, not push out the last one.
  key(field, kLeft, 3);
  type(field, "z");
  EXPECT_EQ("abc", field.getText()) << "not at the front either";

  // Width: 100 px less 3 px on each side.
  HGUI::TextInput wide;
  build(wide);
  type(wide, std::string(60, 'W'));
  Font *f = wide.getFont();
  const std::string text = wide.getText();
  ASSERT_FALSE(text.empty());
  EXPECT_LT(text.size(), 60u);
  // The two checks pin the limit from both sides: the text fits into 94 px, and one more W would
  // not.
  EXPECT_LE(f->getStringWidth(text), 94);
  EXPECT_GT(f->getStringWidth(text + "W"), 94);
  wide.setMasked(true);
  // The Ws stay in the field, and letters are added until one more star would pass 94 px; the real
  // widths of W and i no longer count.
  type(wide, std::string(60, 'i'));
  EXPECT_LE(f->getStringWidth(std::string(wide.getText().size(), '*')), 94) << "measured as stars";
  EXPECT_GT(f->getStringWidth(std::string(wide.getText().size() + 1, '*')), 94);
}

TEST_F(TextInputTest, SetTextKeepsTheLongestFittingBeginning) {
  HGUI::TextInput field;
  build(field);
  // setText() answers true when the whole text was kept and false when it had to be cut.
  EXPECT_TRUE(field.setText("short"));
  EXPECT_EQ(0, field.getCaret()) << "the caret stays";
  field.moveCaretToEnd();
  EXPECT_EQ(5, field.getCaret());
  const std::string longText = "The quick brown fox jumps over the lazy dog";
  EXPECT_FALSE(field.setText(longText));
  const std::string kept = field.getText();
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(longText.substr(0, kept.size()), kept);
  Font *f = field.getFont();
  EXPECT_LE(f->getStringWidth(kept), 94);
  EXPECT_GT(f->getStringWidth(longText.substr(0, kept.size() + 1)), 94);
  // Text set from code reports nothing to the listener, even when it is cut.
  EXPECT_EQ("", listener.take());

  field.setMaxLength(4);
  EXPECT_FALSE(field.setText("abcdefgh"));
  EXPECT_EQ("abcd", field.getText());
  // Exactly four characters still fit, so nothing is cut.
  EXPECT_TRUE(field.setText("abcd"));
}

TEST_F(TextInputTest, CaretStaysInsideAShortenedText) {
  // A caret beyond a text set shorter would insert past its end.
  HGUI::TextInput field;
  build(field);
  field.setText("abcdef");
  field.moveCaretToEnd();
  field.setText("ab");
  EXPECT_EQ(2, field.getCaret());
  // From "ab" with the caret at 2, c gives "abc", two backspaces leave "a", and X makes "aX".
  type(field, "c\b\bX");
  EXPECT_EQ("aX", field.getText());
}

TEST_F(TextInputTest, ClickPlacesTheCaretBetweenCharacters) {
  HGUI::TextInput field;
  build(field);
  field.setText("WiW");
  Font *f = field.getFont();
  // Widths of whole beginnings, so that each value is the right edge of a character measured from
  // the start of the text.
  const int w1 = f->getStringWidth("W"), w2 = f->getStringWidth("Wi"), w3 = f->getStringWidth("WiW");
  struct Case {
    int localX, caret;
  };
  // The text starts 3 px inside the field, and a click on the right half of a character puts the
  // caret behind it. With a first W of 10 px the border is 3 + 10 - 5 = 8: a click at 7 gives 0,
  // at 8 gives 1.
  const Case cases[] = {{0, 0},
                        {3 + w1 - w1 / 2 - 1, 0},
                        {3 + w1 - w1 / 2, 1},
                        {3 + w2 - (w2 - w1) / 2 - 1, 1},
                        {3 + w2 - (w2 - w1) / 2, 2},
                        {3 + w3 - (w3 - w2) / 2, 3},
                        {95, 3}};
  for (const Case &c : cases) {
    at(20 + c.localX, 22, true);
    at(20 + c.localX, 22, false);
    EXPECT_EQ(c.caret, field.getCaret()) << "x " << c.localX;
  }
  // Masked, the stars' widths count.
  field.setMasked(true);
  const int star = f->getStringWidth("*");
  // Just past the middle of the second star, so the caret lands behind it, at 2.
  at(20 + 3 + star + star / 2 + 1, 22, true);
  at(20 + 3 + star + star / 2 + 1, 22, false);
  EXPECT_EQ(2, field.getCaret());
  field.setText("");
  at(60, 22, true);
  at(60, 22, false);
  EXPECT_EQ(0, field.getCaret());
}

TEST_F(TextInputTest, FocusBlinkPointerAndHeight) {
  HGUI::TextInput field;
  build(field);
  EXPECT_EQ(field.getFont()->getHeight() + 2, field.getHeight());
  // The height belongs to the font: neither the relative size nor the 300 survives the next tick.
  field.setUseRelativeSize(true, true);
  field.setHeight(300);
  tick();
  EXPECT_EQ(field.getFont()->getHeight() + 2, field.getHeight());
  EXPECT_FALSE(field.isCaretVisible());
  // Hovering is enough for the text cursor; the focus comes with the press.
  at(50, 22, false);
  EXPECT_EQ(MouseCursors::kCaret, manager->getMouseCursors()->getCursor());
  at(50, 22, true);
  EXPECT_TRUE(field.isFocused());
  EXPECT_TRUE(field.isCaretVisible());
  at(50, 22, false);
  // The caret toggles once more than 0.5 s of frame time has passed.
  std::vector<int> toggles;
  bool shown = true;
  for (int ms = 20; ms <= 1600; ms += 20) {
    tick(20);
    if (field.isCaretVisible() != shown) {
      shown = !shown;
      toggles.push_back(ms);
    }
  }
  ASSERT_GE(toggles.size(), 2u);
  EXPECT_NEAR(480, toggles[0], 40) << "two ticks ran since the focus came";
  // In steps of 20 ms, 500 ms is first exceeded at 520, the 26th frame.
  EXPECT_NEAR(520, toggles[1] - toggles[0], 40);
  // Typing through the window tree reaches the focused field.
  GuiEvent e = charEvent('q');
  root->handleEvent(&e);
  EXPECT_EQ("q", field.getText());
  at(200, 150, true); // elsewhere: focus lost
  at(200, 150, false);
  EXPECT_FALSE(field.isCaretVisible());
  // The field has lost the focus by now, and the call still has to return normally.
  field.updateImeRect();
}

TEST_F(TextInputTest, LongAndOddInputNeverLeavesTheText) {
  // The fixed seed makes a failure repeatable. Mode 0 keeps the default characters, mode 1 takes
  // any, and mode 2 is masked with a length limit of 40.
  KRandom::seed(12);
  for (int mode = 0; mode < 3; ++mode) {
    HGUI::TextInput field;
    build(field);
    field.setAllowAnyCharacter(mode == 1);
    field.setMasked(mode == 2);
    if (mode == 2)
      field.setMaxLength(40);
    for (int i = 0; i < 4000; ++i) {
      const int r = KRandom::next();
      // About one event in seven is a caret key, the others carry an arbitrary byte; the override
      // below turns about one in eleven into a backspace.
      GuiEvent e = r % 7 == 0 ? keyEvent(r % 2 ? kLeft : kRight) : charEvent(static_cast<unsigned char>(r >> 3));
      if (r % 11 == 0)
        e = charEvent(8);
      field.handleEvent(&e);
      ASSERT_GE(field.getCaret(), 0);
      ASSERT_LE(field.getCaret(), static_cast<int>(field.getText().size()));
      if (mode == 2)
        ASSERT_LE(field.getText().size(), 40u);
    }
    // 0xE2 opens a three-byte UTF-8 character, so a long run of it is malformed. Cutting,
    // clicking, ticking and drawing all have to cope with what is kept.
    field.setText(std::string(100000, '\xe2') + std::string(5000, 'x'));
    EXPECT_LE(field.getText().size(), 100000u + 5000u);
    if (mode == 2)
      EXPECT_EQ(40u, field.getText().size());
    field.moveCaretToEnd();
    at(110, 22, true);
    at(110, 22, false);
    tick();
    field.draw();
  }
}

// --- one look at a list, a slider and a field ---------------------------------------

TEST_F(TextInputTest, ListSliderAndFieldTogether) {
  clear(40, 40, 60);
  HGUI::ListBox list;
  for (const char *name : {"Alice", "Bob", "Charlotte", "Dmitri", "Eve", "Frank", "Grace", "Heidi"})
    list.addRow(name);
  list.addColumn(4, 1000, 0);
  list.setMargins(10, 10);
  list.setSize(120, 90);
  list.setSelectedIndex(5);
  root->addChild(&list);
  HGUI::Slider slider(1);
  slider.setMargins(135, 10);
  slider.setCaptions("Quiet", "Loud");
  slider.setValue(0.7);
  root->addChild(&slider);
  HGUI::TextInput field;
  field.setMargins(10, 120);
  field.setWidth(150);
  root->addChild(&field);
  field.setText("Player One");
  field.moveCaretToEnd();
  at(200, 170, false);
  at(20, 125, true);
  at(20, 125, false);
  // The click gave the field the focus but also set the caret near the start; the picture needs it
  // after the last letter.
  field.moveCaretToEnd();
  tick();
  root->draw();
  widgettest::Screen s(window->getRenderer(), W, H, "list_slider_field.png");
  // The field: light grey box, white outline, black text and caret.
  EXPECT_TRUE(widgettest::near(s.at(10, 125), Rgba{255, 255, 255, 255})) << s.at(10, 125);
  EXPECT_TRUE(widgettest::near(s.at(155, 125), Rgba{204, 204, 204, 255})) << s.at(155, 125);
  // The area lies inside the white outline, so the ink is the letters and the caret on the grey.
  widgettest::Ink text = ink(s, 11, 121, 159, 119 + field.getHeight(), Rgba{204, 204, 204, 255});
  ASSERT_TRUE(text.any());
  const int caretX = 10 + 3 + field.getFont()->getStringWidth("Player One");
  // The caret stands behind the last letter and is the rightmost ink: margin 10, inset 3, then the
  // width of the text.
  EXPECT_NEAR(caretX, text.x2, 1);
  EXPECT_NEAR(13, text.x1, 2);
  // The list's scroll bar and its selected row.
  EXPECT_TRUE(list.hasVerticalBar());
  // Row 5 lies below the visible rows, so selecting it must have scrolled the list.
  EXPECT_GT(list.getScrollY(), 0);
  // The slider's knob.
  EXPECT_TRUE(widgettest::near(s.at(135 + slider.getKnob()->getX() + 10, 10 + slider.getKnob()->getY() + 15), kKnob));
}

} // namespace
