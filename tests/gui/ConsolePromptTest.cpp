// The developer console: line editing, history, running lines through the
// script host (output, errors, runaway lines, binary chunks), the output
// limit, the caret blink, the reload and load requests, its buttons and its
// drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "gui/console/ConsolePrompt.h"
#include "gui/text/Font.h"
#include "gui/window/GuiEvent.h"
#include "gui/widgets/Label.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/support/gui/FakeGameHost.h"
#include "gui/data/StringTable.h"
#include "gui/widgets/TextButton.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/gui/WidgetTestSupport.h"
#include "tests/gui/WindowTestFixture.h"
#include "gui/data/XmlDocument.h"

namespace {

// Stand-ins for the arrow keys in typed sequences; everything else is a
// typed character.
constexpr char kLeft = '\x01', kRight = '\x02';

void sendKey(HGUI::ConsolePrompt *console, int key, int kind = GuiEvent::KeyDown) {
  GuiEvent e;
  e.kind = kind;
  e.key = key;
  console->handleEvent(&e);
}

void type(HGUI::ConsolePrompt *console, const std::string &keys) {
  for (char c : keys) {
    if (c == kLeft || c == kRight) {
      sendKey(console, c == kLeft ? 0 : 3);
      continue;
    }
    GuiEvent e;
    e.kind = GuiEvent::Character;
    e.character = static_cast<unsigned char>(c);
    console->handleEvent(&e);
  }
}

// Return.
void enter(HGUI::ConsolePrompt *console) { sendKey(console, 7); }

class ConsolePromptFixture : public windowtest::WindowTreeTest {
protected:
  void SetUp() override {
    windowtest::WindowTreeTest::SetUp();
    fakehost::savedProgress() = fakehost::SavedProgress();
    fakehost::clearCalls();
    fakehost::setRecording(true);
    console = manager->getConsolePrompt();
  }
  void TearDown() override {
    fakehost::setRecording(false);
    fakehost::clearCalls();
    fakehost::savedProgress() = fakehost::SavedProgress();
    windowtest::WindowTreeTest::TearDown();
    fakehost::script().close();
    StringTable::destroy();
  }

  // The lines a run of text adds to the output.
  std::vector<std::string> outputOf(const std::string &text) {
    console->addOutputLine("--");
    console->runLua(text);
    const auto &lines = console->getOutputLines();
    std::vector<std::string> added;
    for (auto it = lines.rbegin(); it != lines.rend() && *it != "--"; ++it)
      added.insert(added.begin(), *it);
    return added;
  }

  // One update tick of the console after a frame of ms milliseconds.
  void frame(int ms) {
    windowtest::clockNow() += static_cast<uint32_t>(ms);
    FrameTimer::getInstance()->tick();
    console->update();
  }

  UserFolderSandbox sandbox;
  HGUI::ConsolePrompt *console = nullptr;
};

using ConsolePromptEditTest = ConsolePromptFixture;
using ConsolePromptHistoryTest = ConsolePromptFixture;
using ConsolePromptRunTest = ConsolePromptFixture;
using ConsolePromptTickTest = ConsolePromptFixture;

TEST_F(ConsolePromptEditTest, TypingMovingAndDeleting) {
  struct Case {
    std::string keys;
    std::string line;
    int cursor;
  };
  const std::string L(1, kLeft), R(1, kRight);
  const Case cases[] = {
      {"ab" + L + "x", ">axb", 3},
      {"\b", ">", 1}, // the ">" cannot be deleted
      {"ab\b", ">a", 2},
      {"abc" + L + L + "\b", ">bc", 1},  // removes the character before the cursor
      {"a" + L + L + L, ">a", 1},        // left stops after the ">"
      {"ab" + R + R, ">ab", 3},          // right stops at the end
      {"a`\\\x1f\x7f\xc8\t\n", ">a", 2}, // never inserted
      {" ~!", "> ~!", 4},                // the printable range's ends
  };
  for (const Case &c : cases) {
    HGUI::ConsolePrompt fresh(manager->getRootWindow());
    type(&fresh, c.keys);
    EXPECT_EQ(fresh.getPromptLine(), c.line) << c.line;
    EXPECT_EQ(fresh.getCursor(), c.cursor) << c.line;
  }

  // Key releases and other keys do nothing.
  type(console, "ab");
  sendKey(console, 7, GuiEvent::KeyUp);
  sendKey(console, 4);
  sendKey(console, -1);
  EXPECT_EQ(console->getPromptLine(), ">ab");
  EXPECT_TRUE(console->getHistory().empty());

  // Return echoes the line, clears the prompt and remembers the line
  // wherever the cursor stood ("ab" itself does not compile).
  type(console, L + L);
  enter(console);
  EXPECT_EQ(console->getPromptLine(), ">");
  EXPECT_EQ(console->getCursor(), 1);
  ASSERT_EQ(console->getOutputLines().size(), 2u);
  EXPECT_EQ(console->getOutputLines().front(), ">ab");
  ASSERT_EQ(console->getHistory().size(), 1u);
  EXPECT_EQ(console->getHistory()[0], "ab");
}

TEST_F(ConsolePromptHistoryTest, UpAndDownBrowseTheLinesRun) {
  type(console, "zz");
  console->historyPrevious(); // empty history: the line stays, the cursor goes to its end
  EXPECT_EQ(console->getPromptLine(), ">zz");
  EXPECT_EQ(console->getCursor(), 3);
  console->submitLine();

  for (const char *line : {"a=1", "b=2"}) {
    type(console, line);
    enter(console);
  }
  // A bare ">" runs an empty chunk: echoed, remembered, no output.
  enter(console);
  const std::vector<std::string> history = {"zz", "a=1", "b=2", ""};
  EXPECT_EQ(console->getHistory(), history);
  EXPECT_EQ(console->getHistoryIndex(), 4);
  EXPECT_EQ(console->getOutputLines().back(), ">");
  // "zz" is an error; the other lines echo only.
  EXPECT_EQ(console->getOutputLines().size(), 5u);

  struct Step {
    int key; // 1 up, 2 down
    const char *line;
  };
  const Step steps[] = {{1, ">"},    {1, ">b=2"}, {1, ">a=1"}, {1, ">zz"}, {1, ">zz"},
                        {2, ">a=1"}, {2, ">b=2"}, {2, ">"},    {2, ">"},   {2, ">"}};
  int i = 0;
  for (const Step &s : steps) {
    sendKey(console, s.key);
    EXPECT_EQ(console->getPromptLine(), s.line) << "step " << i;
    EXPECT_EQ(console->getCursor(), static_cast<int>(std::string(s.line).size())) << "step " << i;
    ++i;
  }

  // The Up and Down buttons do the same when clicked; Close leaves the
  // console open.
  console->setVisible(true);
  for (HGUI::Window *button : {static_cast<HGUI::Window *>(console->getUpButton()),
                               static_cast<HGUI::Window *>(console->getDownButton()),
                               static_cast<HGUI::Window *>(console->getCloseButton())})
    root->addChild(button);
  tick();
  EXPECT_EQ(console->getUpButton()->getScreenLeft(), 700);
  EXPECT_EQ(console->getUpButton()->getScreenTop(), 0);
  EXPECT_EQ(console->getDownButton()->getScreenLeft(), 700);
  EXPECT_EQ(console->getDownButton()->getScreenTop(), 50);
  EXPECT_EQ(console->getCloseButton()->getScreenLeft(), 550);
  EXPECT_EQ(console->getCloseButton()->getScreenTop(), 0);
  auto click = [this](int x, int y) {
    step(x, y, false);
    step(x, y, true);
    step(x, y, false);
  };
  click(750, 10);
  click(750, 10);
  EXPECT_EQ(console->getPromptLine(), ">b=2");
  click(750, 60);
  EXPECT_EQ(console->getPromptLine(), ">");
  click(600, 10);
  EXPECT_TRUE(console->isVisible());
  EXPECT_TRUE(console->getUpButton()->isVisible());

  console->setVisible(false);
  EXPECT_FALSE(console->getCloseButton()->isVisible());
  EXPECT_EQ(console->getHistory().size(), 4u); // kept while closed
}

TEST_F(ConsolePromptRunTest, CoutPrintsValuesAsText) {
  struct Case {
    const char *line;
    std::vector<std::string> output;
  };
  const Case cases[] = {
      {"cout(12)", {"12"}},
      {"cout(12.0)", {"12.0"}},
      {"cout(0.5)", {"0.5"}},
      {"cout(1/3)", {"0.33333333333333"}},
      {"cout(-2^63)", {"-9.2233720368548e+18"}},
      {"cout(true)", {"true"}},
      {"cout(false)", {"false"}},
      {"cout(nil)", {""}},
      {"cout()", {""}},
      {"cout({})", {""}},
      {"cout('x', 'y')", {"x"}},
      {"cout('a' .. string.char(10) .. 'b')", {"a", "b"}},
      {"cout('end' .. string.char(10))", {"end", ""}},
      {"cout('')", {""}},
      {"x = 1", {}},
      {"return 5", {}},
      {"cout(getString('nokey'))", {"#####"}},
      {"cout(distanceBetweenPoints(0, 0, 3, 4))", {"5.0"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(outputOf(c.line), c.output) << c.line;

  // The script functions of the framework are there: "fps" shows the
  // frame-rate labels.
  EXPECT_FALSE(manager->areFrameRateLabelsVisible());
  outputOf("fps()");
  EXPECT_TRUE(manager->areFrameRateLabelsVisible());
}

TEST_F(ConsolePromptRunTest, FailingLinesShowTheirErrorAndTheConsoleGoesOn) {
  struct Case {
    const char *line;
    const char *message; // part of the error text
  };
  const Case cases[] = {
      {"x = ", "unexpected symbol near <eof>"},
      {"error('boom')", "boom"},
      {"error(42)", "42"},
      {"error({})", "(error object is a table value)"},
      {"error()", "(error object is a nil value)"},
      {"nosuch()", "attempt to call a nil value (global 'nosuch')"},
      {"coroutine.yield()", "attempt to yield"},
  };
  for (const Case &c : cases) {
    type(console, c.line);
    enter(console);
    const auto &lines = console->getOutputLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], std::string(">") + c.line);
    EXPECT_EQ(lines.back().rfind("Lua Error: ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(c.message), std::string::npos) << lines.back();
    EXPECT_EQ(console->getHistory().back(), c.line);
    EXPECT_EQ(console->getPromptLine(), ">");
    EXPECT_EQ(outputOf("cout('still here')"), std::vector<std::string>{"still here"}) << c.line;
  }
}

TEST_F(ConsolePromptRunTest, RunawayLinesAreStopped) {
  const char *runaways[] = {
      "while true do end",
      // a pcall inside the line cannot swallow the stop
      "while true do pcall(function() while true do end end) end",
      "coroutine.wrap(function() while true do end end)()",
  };
  for (const char *line : runaways) {
    std::vector<std::string> out = outputOf(line);
    ASSERT_EQ(out.size(), 1u) << line;
    EXPECT_EQ(out[0].rfind("Lua Error: ", 0), 0u) << out[0];
    EXPECT_NE(out[0].find("ran too long"), std::string::npos) << out[0];
    EXPECT_EQ(outputOf("cout(7)"), std::vector<std::string>{"7"}) << line;
  }
  // A long but finite line runs to its end.
  EXPECT_EQ(outputOf("local s = 0 for i = 1, 1000000 do s = s + i end cout(s)"),
            std::vector<std::string>{"500000500000"});
}

TEST_F(ConsolePromptRunTest, PrecompiledChunksAreRefused) {
  lua_State *other = luaL_newstate();
  luaL_openlibs(other);
  ASSERT_EQ(luaL_dostring(other, "return string.dump(function() cout('ran') end)"), LUA_OK);
  size_t len = 0;
  const char *bytes = lua_tolstring(other, -1, &len);
  std::string chunk(bytes, len);
  lua_close(other);
  ASSERT_EQ(chunk.rfind("\x1bLua", 0), 0u);

  std::vector<std::string> out = outputOf(chunk);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NE(out[0].find("attempt to load a binary chunk"), std::string::npos) << out[0];
}

TEST_F(ConsolePromptRunTest, OutputKeepsTheNewestFifteenLines) {
  for (int i = 1; i <= 15; ++i)
    console->addOutputLine(std::to_string(i));
  EXPECT_EQ(console->getOutputLines().size(), 15u);
  EXPECT_EQ(console->getOutputLines().front(), "1");
  console->addOutputLine("16");
  EXPECT_EQ(console->getOutputLines().size(), 15u);
  EXPECT_EQ(console->getOutputLines().front(), "2");
  EXPECT_EQ(console->getOutputLines().back(), "16");
  console->print("a\nb\nc");
  EXPECT_EQ(console->getOutputLines().size(), 15u);
  EXPECT_EQ(console->getOutputLines().front(), "5");
  EXPECT_EQ(console->getOutputLines().back(), "c");
}

TEST_F(ConsolePromptTickTest, CaretShowsHalfASecondAndHidesATenth) {
  console->setVisible(true);
  // Frames of 100 ms count as 40 ms. A phase ends in the frame its time
  // passes the limit: on 0.52 s (13 frames; the first phase starts before
  // the first frame, so it shows 12), off 0.12 s (3 frames).
  std::string seen;
  for (int i = 0; i < 30; ++i) {
    frame(100);
    seen += console->isCaretOn() ? '1' : '0';
  }
  EXPECT_EQ(seen, "111111111111000111111111111100");

  // Closed, the caret stands still.
  console->setVisible(false);
  for (int i = 0; i < 20; ++i)
    frame(100);
  EXPECT_FALSE(console->isCaretOn());
}

TEST_F(ConsolePromptTickTest, ReloadThenLoadAreCarriedOutByLaterTicks) {
  XmlDocument doc;
  doc.parse("<Workbook><Worksheet><Table><Row><Cell><Data>consolekey</Data></Cell>"
            "<Cell><Data>text</Data></Cell></Row></Table></Worksheet></Workbook>");
  StringTable::getInstance()->load(doc);
  ASSERT_TRUE(StringTable::getInstance()->contains("consolekey"));
  fakehost::savedProgress().activeProfile = "ann";

  // Asked while closed: nothing happens until the console is open.
  EXPECT_EQ(outputOf("reload() load('slot')"), std::vector<std::string>{});
  EXPECT_TRUE(console->isReloadRequested());
  EXPECT_TRUE(console->isLoadRequested());
  EXPECT_EQ(console->getLoadName(), "slot");
  frame(16);
  EXPECT_TRUE(fakehost::calls().empty());

  console->setVisible(true);
  frame(16);
  EXPECT_FALSE(StringTable::getInstance()->contains("consolekey")); // read again from its file
  std::vector<std::string> want = {"TotalEntitiesEaten::load(ann,)", "MidLevelProgress::load(ann,)",
                                   "LevelProgress::load(ann,)"};
  EXPECT_EQ(fakehost::calls(), want);
  EXPECT_FALSE(console->isReloadRequested());
  EXPECT_TRUE(console->isLoadRequested()); // waits for the next tick

  fakehost::clearCalls();
  frame(16);
  want = {"TotalEntitiesEaten::saveAndUnload", "TotalEntitiesEaten::load(,slot)",
          "MidLevelProgress::saveAndUnload",   "MidLevelProgress::load(,slot)",
          "LevelProgress::saveAndUnload",      "LevelProgress::load(,slot)"};
  EXPECT_EQ(fakehost::calls(), want);
  EXPECT_FALSE(console->isLoadRequested());

  // The name is text or a number; anything else gives an empty name.
  struct Case {
    const char *line;
    const char *name;
  };
  for (const Case &c : {Case{"load(12)", "12"}, Case{"load({})", ""}, Case{"load()", ""}}) {
    outputOf(c.line);
    EXPECT_EQ(console->getLoadName(), c.name) << c.line;
  }

  // A name that would lead out of the user folder is refused with a line.
  outputOf("load('slot')");
  for (const char *line :
       {"load('../../etc/x')", "load('a/b')", "load('a\\\\b')", "load('.hidden')", "load('..')"}) {
    SCOPED_TRACE(line);
    console->update();
    LogCapture log;
    outputOf(line);
    EXPECT_FALSE(console->isLoadRequested());
    EXPECT_EQ(console->getLoadName(), "slot");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("is not a file name of the user folder; ignored"),
              std::string::npos);
  }
}

// Drawn into a real window and read back.
class ConsolePromptDrawTest : public widgettest::WidgetTest {
protected:
  void TearDown() override {
    widgettest::WidgetTest::TearDown();
    fakehost::script().close();
  }
};

TEST_F(ConsolePromptDrawTest, BandLinesPromptAndCaret) {
  HGUI::ConsolePrompt *console = manager->getConsolePrompt();
  console->draw(); // closed: nothing
  {
    widgettest::Screen closed(window->getRenderer(), W, H, "console_closed.png");
    EXPECT_EQ(closed.at(W - 5, H - 5).b, 0);
  }

  console->setVisible(true);
  console->print("first\nii"); // short, so the prompt's width shows below it
  type(console, "cout" + std::string(1, kLeft) + std::string(1, kLeft));
  console->draw();
  widgettest::Screen s(window->getRenderer(), W, H, "console_prompt.png");
  // The band: 0.1 blue at 0.7 over black, as far down as the screen goes.
  const widgettest::Rgba band{0, 0, 18, 255};
  EXPECT_TRUE(widgettest::nearBy(s.at(W - 5, 5), band, 2));
  EXPECT_TRUE(widgettest::nearBy(s.at(W - 5, H - 5), band, 2));

  // Two output lines, then the prompt below them.
  Font *f = font(2);
  ASSERT_NE(f, nullptr);
  widgettest::Ink line1 = ink(s, 0, 0, W, 15, band);
  widgettest::Ink line2 = ink(s, 0, 15, W, 30, band);
  widgettest::Ink prompt = ink(s, 0, 30, W, 30 + f->getHeight(), band);
  ASSERT_TRUE(line1.any());
  ASSERT_TRUE(line2.any());
  ASSERT_TRUE(prompt.any());
  EXPECT_LT(line1.x1, 5);
  EXPECT_NEAR(line1.x2, f->getStringWidth("first"), 3);
  EXPECT_NEAR(prompt.x2, f->getStringWidth(">cout"), 3);
  // Output lines at 0.7, the prompt at full white.
  int brightestLine = 0, brightestPrompt = 0;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < W; ++x)
      brightestLine = std::max(brightestLine, int(s.at(x, y).r));
  for (int y = 30; y < 30 + f->getHeight(); ++y)
    for (int x = 0; x < W; ++x)
      brightestPrompt = std::max(brightestPrompt, int(s.at(x, y).r));
  EXPECT_NEAR(brightestLine, 179, 8);
  EXPECT_GE(brightestPrompt, 250);

  // The caret underlines the "u" at the cursor.
  int yc = 30 + f->getHeight();
  int x1 = f->getStringWidth(">co");
  int x2 = f->getStringWidth(">cou");
  EXPECT_GE(s.at((x1 + x2) / 2, yc).r, 250);
  EXPECT_TRUE(widgettest::nearBy(s.at(x2 + 3, yc), band, 2));
}

} // namespace
