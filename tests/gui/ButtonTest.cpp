// Buttons driven by the manager's mouse polling: the visual state, the
// pointer and the listener calls of every tick; listeners that disable or
// delete the button; check boxes and radio groups.
#include <functional>

#include "gui/widgets/Button.h"
#include "tests/gui/ButtonTestFixture.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/TextButton.h"
#include "gui/widgets/ToggleButtonGroup.h"

using namespace buttontest;

namespace {

constexpr int A = MouseCursors::kArrow, H = MouseCursors::kHand;

// `ticks` ticks with the pointer at (x, y), the listener calls of all of
// them, and the state and pointer after the last.
struct Step {
  int x, y;
  bool down;
  int ticks;
  std::string calls;
  int state;
  int cursor;
};

struct Scenario {
  const char *name;
  std::function<void(HGUI::Button &)> setup;
  int ms;
  std::vector<Step> steps;
};

std::string repeated(const std::string &call, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += (i ? " " : "") + call;
  return out;
}

// The button covers (100, 100)-(150, 130) on screen inside a panel at
// (50, 50), so the listener hears points 50 less than the screen's.
class ButtonStateTest : public ButtonTreeTest {
protected:
  void build(HGUI::Button &button) {
    panel.setMargins(50, 50);
    panel.setSize(200, 200);
    root->addChild(&panel);
    button.setMargins(50, 50);
    button.setSize(50, 30);
    panel.addChild(&button);
    listener.expected = &button;
    button.setListener(&listener);
    at(20, 20, false);
    listener.take();
  }
  HGUI::Window panel;
  RecordingListener listener;
};

TEST_F(ButtonStateTest, SequencesThroughTheMousePolling) {
  const std::string d60 = "drag(60,60)";
  const std::vector<Scenario> scenarios = {
      {"hover, press, click", nullptr, 20,
       {{110, 110, false, 1, "", 2, H},
        {160, 110, false, 1, "", 0, A},
        {110, 110, false, 1, "", 2, H},
        {110, 110, true, 1, "down " + d60, 1, H},
        {112, 111, true, 1, "drag(62,61)", 1, H},
        {112, 111, false, 1, "click", 2, H},
        {20, 20, false, 1, "", 0, A}}},
      {"drag off and back, release on it", nullptr, 20,
       {{110, 110, false, 1, "", 2, H},
        {110, 110, true, 1, "down " + d60, 1, H},
        {170, 110, true, 1, "drag(120,60)", 2, A},
        {120, 115, true, 1, "drag(70,65)", 1, H},
        {120, 115, false, 1, "click", 2, H}}},
      {"release outside", nullptr, 20,
       {{110, 110, true, 1, "down " + d60, 1, H},
        {170, 110, true, 1, "drag(120,60)", 2, A},
        {170, 110, false, 1, "", 0, A}}},
      {"keep pressed outside", [](HGUI::Button &b) { b.setKeepPressedOutside(true); }, 20,
       {{110, 110, true, 1, "down " + d60, 1, H},
        {170, 110, true, 1, "drag(120,60)", 1, H},
        {170, 110, false, 1, "", 0, A}}},
      {"click tolerance 10: 8 px right clicks, 10 px does not",
       [](HGUI::Button &b) { b.setClickTolerance(10); }, 20,
       {{110, 110, true, 1, "down " + d60, 1, H},
        {158, 110, true, 1, "drag(108,60)", 2, A},
        {158, 110, false, 1, "click", 0, A},
        {110, 110, true, 1, "down " + d60, 1, H},
        {160, 110, true, 1, "drag(110,60)", 2, A},
        {160, 110, false, 1, "", 0, A}}},
      {"press elsewhere, release over", nullptr, 20,
       {{20, 20, true, 1, "", 0, A},
        {110, 110, true, 1, "", 0, A},
        {110, 110, false, 1, "", 2, H}}},
      // 16 ms ticks: the first held call on the first drag after 0.5 s of
      // pressing (tick 33), then every fifth tick while over the button.
      {"held repeats", nullptr, 16,
       {{110, 110, true, 1, "down " + d60, 1, H},
        {110, 110, true, 31, repeated(d60, 31), 1, H},
        {110, 110, true, 1, d60 + " held", 1, H},
        {110, 110, true, 4, repeated(d60, 4), 1, H},
        {110, 110, true, 1, d60 + " held", 1, H},
        {170, 110, true, 10, repeated("drag(120,60)", 10), 2, A},
        {110, 110, true, 1, d60 + " held", 1, H},
        {110, 110, false, 1, "click", 2, H}}},
      {"toggle mode", [](HGUI::Button &b) { b.setToggleMode(true); }, 20,
       {{110, 110, false, 1, "", 0, H},
        {110, 110, true, 1, "down " + d60, 1, H},
        {110, 110, false, 1, "click", 1, H},
        {170, 110, false, 1, "", 1, A},
        {110, 110, false, 1, "", 1, H},
        {110, 110, true, 1, "down " + d60, 1, H},
        {170, 110, true, 1, "drag(120,60)", 1, A},
        {110, 110, true, 1, d60, 1, H},
        {110, 110, false, 1, "click", 0, H},
        {170, 110, false, 1, "", 0, A}}},
      {"toggle mode: a click by tolerance does not flip",
       [](HGUI::Button &b) {
         b.setToggleMode(true);
         b.setClickTolerance(10);
       },
       20,
       {{110, 110, true, 1, "down " + d60, 1, H},
        {158, 110, true, 1, "drag(108,60)", 0, A},
        {158, 110, false, 1, "click", 0, A}}},
      {"disabled", [](HGUI::Button &b) { b.disable(); }, 20,
       {{110, 110, false, 1, "", 3, A},
        {110, 110, true, 1, "", 3, A},
        {170, 110, true, 1, "", 3, A},
        {110, 110, true, 1, "", 3, A},
        {110, 110, false, 1, "", 3, A}}},
  };

  for (const Scenario &scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    HGUI::Button button;
    build(button);
    if (scenario.setup)
      scenario.setup(button);
    for (size_t i = 0; i < scenario.steps.size(); ++i) {
      const Step &s = scenario.steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      for (int t = 0; t < s.ticks; ++t)
        at(s.x, s.y, s.down, scenario.ms);
      EXPECT_EQ(s.calls, listener.take());
      EXPECT_EQ(s.state, button.getState());
      EXPECT_EQ(s.cursor, cursor());
    }
    at(20, 20, false);
    root->removeChild(&panel);
  }
}

TEST_F(ButtonStateTest, WithoutListenerNothingIsCalled) {
  HGUI::Button button;
  build(button);
  button.setListener(nullptr);
  at(110, 110, true);
  at(110, 110, false);
  EXPECT_EQ(HGUI::Button::StateOver, button.getState());
}

// A button that counts its state hook.
struct CountingButton : HGUI::Button {
  void onStateChanged() override { ++changes; }
  int changes = 0;
};

TEST_F(ButtonStateTest, StateOperations) {
  CountingButton button;
  button.setState(2);
  button.setState(2);
  EXPECT_EQ(1, button.changes);
  button.setDisabled(false); // not disabled: unchanged
  EXPECT_EQ(2, button.getState());
  button.setDisabled(true);
  EXPECT_FALSE(button.isEnabled());
  EXPECT_EQ(3, button.getState());
  button.changes = 0;
  // Shown pressed even while disabled, without the hook.
  button.setToggledOn(true);
  EXPECT_EQ(1, button.getState());
  EXPECT_TRUE(button.isToggledOn());
  EXPECT_EQ(0, button.changes);
  button.setToggledOn(false);
  EXPECT_EQ(0, button.getState());
  button.disable();
  button.setDisabled(false);
  EXPECT_EQ(0, button.getState());
  button.disable();
  button.enable();
  EXPECT_TRUE(button.isEnabled());
}

// Does something to the button from one of its calls.
struct ActingListener : HGUI::Listener {
  std::string when;
  std::function<void(HGUI::Window *)> act;
  int calls = 0;
  void hear(const char *what, HGUI::Window *source) {
    ++calls;
    if (when == what && act)
      act(source);
  }
  void onButtonDown(HGUI::Window *s) override { hear("down", s); }
  void onButtonClicked(HGUI::Window *s) override { hear("click", s); }
  void onButtonHeld(HGUI::Window *s) override { hear("held", s); }
  void onButtonDragged(int, int, HGUI::Window *s) override { hear("drag", s); }
};

TEST_F(ButtonStateTest, ListenerDeletesTheButtonFromEveryCall) {
  for (const char *when : {"down", "drag", "held", "click"}) {
    SCOPED_TRACE(when);
    auto *button = new HGUI::Button();
    HGUI::Button *alive = button;
    ActingListener deleter;
    deleter.when = when;
    deleter.act = [&](HGUI::Window *source) {
      EXPECT_EQ(alive, source);
      delete static_cast<HGUI::Button *>(source);
      alive = nullptr;
    };
    build(*button);
    button->setListener(&deleter);
    // Press, hold for a second (held calls come after 0.5 s), release.
    for (int i = 0; i < 60 && alive; ++i)
      at(110, 110, true);
    at(110, 110, false);
    EXPECT_EQ(nullptr, alive);
    EXPECT_TRUE(panel.getChildren().empty());
    // The tree goes on working after the deletion.
    at(20, 20, true);
    at(20, 20, false);
    root->removeChild(&panel);
  }
}

TEST_F(ButtonStateTest, ListenerThatDisablesTheButtonKeepsItDisabled) {
  for (const char *when : {"down", "click"}) {
    SCOPED_TRACE(when);
    HGUI::Button button;
    ActingListener disabler;
    disabler.when = when;
    disabler.act = [&](HGUI::Window *) { button.disable(); };
    build(button);
    button.setListener(&disabler);
    at(110, 110, true);
    at(110, 110, false);
    EXPECT_EQ(HGUI::Button::StateDisabled, button.getState());
    at(20, 20, false);
    root->removeChild(&panel);
  }
}

// --- check box ---------------------------------------------------------------

// Writes down the check box's tick at every call it hears.
struct CheckListener : RecordingListener {
  HGUI::CheckBox *box = nullptr;
  void onButtonClicked(HGUI::Window *source) override {
    RecordingListener::onButtonClicked(source);
    calls.back() += box->isChecked() ? "(on)" : "(off)";
  }
};

TEST_F(ButtonStateTest, CheckBoxFlipsOnEveryClickAndForwards) {
  HGUI::CheckBox box(0);
  build(box);
  CheckListener outer;
  outer.box = &box;
  outer.expected = &box;
  box.setListener(&outer);
  // The button still reports to the check box itself.
  EXPECT_EQ(static_cast<HGUI::Listener *>(&box), box.getListener());

  // update sizes the box to its (absent) picture and label; keep it
  // clickable at its place.
  box.setLabel("");
  at(101, 100, true, 16);
  for (int i = 0; i < 35; ++i)
    at(101, 100, true, 16);
  at(101, 100, false, 16);
  // Drags are not forwarded; held repeats are.
  EXPECT_EQ("down held click(on)", outer.take());
  EXPECT_TRUE(box.isChecked());
  at(101, 100, true);
  at(101, 100, false);
  EXPECT_EQ("down click(off)", outer.take());

  // Setting the tick changes no state and tells nobody.
  int state = box.getState();
  box.setChecked(true);
  EXPECT_TRUE(box.isToggledOn());
  box.setToggledOn(false);
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(state, box.getState());
  EXPECT_EQ("", outer.take());

  box.disable();
  at(101, 100, true);
  at(101, 100, false);
  EXPECT_EQ("", outer.take());
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(HGUI::Button::StateDisabled, box.getState());

  box.enable();
  box.setListener(nullptr); // no outer listener: still flips
  at(101, 100, true);
  at(101, 100, false);
  EXPECT_TRUE(box.isChecked());
}

// --- radio group -----------------------------------------------------------------

class ToggleButtonGroupTest : public ButtonTreeTest {
protected:
  // Three 40 x 20 buttons side by side at (0, 0), (50, 0), (100, 0) of a
  // group at (100, 100).
  void SetUp() override {
    ButtonTreeTest::SetUp();
    group = new HGUI::ToggleButtonGroup();
    group->setMargins(100, 100);
    group->setSize(200, 50);
    root->addChild(group);
    for (int i = 0; i < 3; ++i) {
      auto *button = new HGUI::Button();
      button->setMargins(50 * i, 0);
      button->setSize(40, 20);
      buttons.push_back(button);
      group->addButton(button);
    }
    at(20, 20, false);
  }
  void TearDown() override {
    delete group; // deletes the buttons
    ButtonTreeTest::TearDown();
  }
  std::vector<int> states() {
    std::vector<int> out;
    for (HGUI::Button *b : buttons)
      out.push_back(b->getState());
    return out;
  }
  HGUI::ToggleButtonGroup *group = nullptr;
  std::vector<HGUI::Button *> buttons;
};

TEST_F(ToggleButtonGroupTest, FirstSelectedThenTheClickedOne) {
  EXPECT_EQ(3, group->getButtonCount());
  EXPECT_EQ(0, group->getSelectedIndex());
  EXPECT_EQ(buttons[0], group->getSelectedButton());
  EXPECT_EQ(static_cast<HGUI::Listener *>(group), buttons[2]->getListener());
  EXPECT_EQ(group, buttons[2]->getParent());
  EXPECT_EQ((std::vector<int>{1, 0, 0}), states());

  // Hovering another button shows it over; the selected one stays down.
  at(160, 110, false);
  EXPECT_EQ((std::vector<int>{1, 2, 0}), states());

  at(210, 110, true);
  at(210, 110, false);
  EXPECT_EQ(2, group->getSelectedIndex());
  EXPECT_EQ(buttons[2], group->getSelectedButton());
  at(210, 110, false); // the next tick shows it pressed although hovered
  EXPECT_EQ((std::vector<int>{0, 0, 1}), states());

  // A click from a window that is not one of the group's selects nothing.
  HGUI::Button stranger;
  group->onButtonClicked(&stranger);
  EXPECT_EQ(-1, group->getSelectedIndex());
  EXPECT_EQ(nullptr, group->getSelectedButton());
  EXPECT_EQ((std::vector<int>{0, 0, 0}), states());
}

TEST_F(ToggleButtonGroupTest, SelectionIsClampedAndClearing) {
  struct Case {
    int asked, selected;
  } cases[] = {{1, 1}, {7, 2}, {-4, 0}, {2, 2}};
  for (const Case &c : cases) {
    group->setSelectedIndex(c.asked);
    EXPECT_EQ(c.selected, group->getSelectedIndex()) << c.asked;
    // Every button shows up until the next tick.
    EXPECT_EQ((std::vector<int>{0, 0, 0}), states());
  }
  EXPECT_EQ(nullptr, group->getButton(-1));
  EXPECT_EQ(nullptr, group->getButton(3));
  EXPECT_EQ(buttons[1], group->getButton(1));

  group->clearButtons();
  buttons.clear();
  EXPECT_EQ(-1, group->getSelectedIndex());
  EXPECT_EQ(nullptr, group->getSelectedButton());
  EXPECT_EQ(0, group->getButtonCount());
  EXPECT_TRUE(group->getChildren().empty());
  group->setSelectedIndex(3);
  EXPECT_EQ(-1, group->getSelectedIndex());
  at(150, 110, true);
  at(150, 110, false);

  // A new first button is selected again.
  auto *again = new HGUI::Button();
  group->addButton(again);
  EXPECT_EQ(0, group->getSelectedIndex());
}

// --- text button height -----------------------------------------------------------

TEST_F(ButtonStateTest, TextButtonHeightIsTheStyles) {
  for (auto [style, height] : {std::pair{0, 100}, std::pair{1, 36}}) {
    HGUI::TextButton button(style);
    EXPECT_EQ(height, button.getHeight());
    button.setHeight(50);
    EXPECT_EQ(height, button.getHeight()) << style;
    button.setSize(120, 20);
    EXPECT_EQ(height, button.getHeight()) << style;
    EXPECT_EQ(120, button.getWidth());
  }
}

} // namespace
