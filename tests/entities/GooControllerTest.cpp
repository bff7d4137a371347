// The player's goo controller: key bindings, the merge of the devices per
// control method, the key ramp, mouse flicks, drag, size tuning, click-to-go
// and the side-scrolling jump. Keys go through the framework's input state;
// the mouse and the sticks through a source the test sets.
#include "tests/entities/PlayTestSupport.h"

#include "engine/sdl/KInput.h"
#include "entities/components/EntityOnGround.h"
#include "entities/controllers/ControllerGreyGoo.h"
#include "entities/controllers/GooInput.h"
#include "entities/entity/BodyUnits.h"
#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "gui/view/ViewCamera.h"
#include "services/options/Options.h"
#include "world/level/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace BodyUnits;

// Keys from the framework; the rest as the test sets it.
class FakeDevices : public GooInput {
public:
  // The fake is the input source while it lives. Its destructor installs null rather than an
  // earlier source, so the lifetimes of two fakes must not overlap.
  FakeDevices() { install(this); }
  ~FakeDevices() override { install(nullptr); }
  bool isConsoleOpen() const override { return consoleOpen; }
  Point getMouseMotion() const override { return motion; }
  Point getMousePosition() const override { return pointer; }
  bool isLeftButtonDown() const override { return left; }
  bool isRightButtonDown() const override { return right; }
  Point getLeftStick(int slot) const override { return stick[slot]; }
  bool isDpadLeft(int slot) const override { return slot == padSlot && padLeft; }
  bool isDpadRight(int) const override { return false; }
  bool isDpadUp(int) const override { return false; }
  bool isDpadDown(int) const override { return false; }

  bool consoleOpen = false;
  Point motion, pointer;
  bool left = false, right = false;
  Point stick[2];
  int padSlot = 0;
  bool padLeft = false;
};

// A camera at a fixed place and zoom.
class FixedCamera : public ViewCamera {
public:
  Point getPosition() const override { return centre; }
  double getZoom() const override { return zoom; }
  double getFade() const override { return 0; }
  bool getViewFlag() const override { return false; }
  const ViewAttachments &getAttachments() const override { return none; }
  Point centre;
  double zoom = 1.0;
  ViewAttachments none;
};

// The game window's side of steering.
class SteeringWindow : public PlayWindow {
public:
  // Each call adds its letter: A for the mouse, B for the keys, C for the stick. The string thus
  // shows which devices were reported and how often.
  void noteSteeringInputA() override { notes += "A"; }
  void noteSteeringInputB() override { notes += "B"; }
  void noteSteeringInputC() override { notes += "C"; }
  double getPartTransitionProgress() override { return progress; }
  const ViewCamera *getGooCamera(const ElementEntity &) override { return &camera; }
  // With the camera at its default place, pixel (400, 300) of this view is (0, 0) in the level.
  bool getPlayerViewSize(int &width, int &height) override {
    width = 800;
    height = 600;
    return true;
  }
  std::string notes;
  double progress = 1.0;
  FixedCamera camera;
};

// Key states are static in KInput and would otherwise carry over from one test to the next.
void releaseAllKeys() {
  for (int k = 0; k < 107; ++k)
    KInput::setKeyDown(k, false);
}

class GooController : public ::testing::Test {
protected:
  GooController() {
    releaseAllKeys();
    goo = roundProbe(0, 0, 40);
    goo->setIsPlayer(true);
    controller.reset(new ControllerGreyGoo());
    goo->addController(controller);
  }
  ~GooController() override { releaseAllKeys(); }

  // Holds the key for that many ticks.
  void hold(int key, int ticks) {
    // The key stays down after the ticks. A second hold therefore lets the first key go on
    // counting too, until releaseAllKeys ends both.
    KInput::setKeyDown(key, true);
    for (int i = 0; i < ticks; ++i)
      controller->updateKeyTimers();
  }

  NormalStep step;
  FakeDevices devices;
  SteeringWindow window;
  boost::shared_ptr<EntityProbe> goo;
  boost::shared_ptr<ControllerGreyGoo> controller;
};

// Wraps the rows in the workbook layout that the table reads and loads them into the singleton,
// where they stay until StringTable::destroy.
void loadStrings(const std::string &rows) {
  XmlDocument doc;
  doc.parse("<Workbook><Worksheet><Table>" + rows + "</Table></Worksheet></Workbook>");
  StringTable::getInstance()->load(doc);
}

std::string row(const std::string &key, const std::string &text) {
  return "<Row><Cell><Data>" + key + "</Data></Cell><Cell><Data>" + text + "</Data></Cell></Row>";
}

TEST(GooControllerKeys, KeyNamesAndTheirBindings) {
  // A single letter maps to 25 plus its place in the alphabet, whatever its case: w is 25 + 22 =
  // 47. Other text, be it empty, a digit, a word or a two-byte letter, falls back to 25, the key
  // of the letter a.
  struct Case {
    const char *text;
    int key;
  } names[] = {{"a", 25}, {"Z", 50}, {"w", 47}, {"up", 25}, {"", 25}, {"1", 25}, {"\xC3\xA9", 25}};
  for (const Case &c : names)
    EXPECT_EQ(ControllerGreyGoo::parseKeyName(c.text), c.key) << c.text;

  // The word up is no single letter, so the right key becomes 25 and coincides with the left one.
  // Left and down have no row and keep their defaults, 25 and 43.
  loadStrings(row("keyboardleft_w", "Z") + row("keyboardleft_d", "up"));
  ControllerGreyGoo moved;
  EXPECT_EQ(moved.getUpKey(), 50);
  EXPECT_EQ(moved.getLeftKey(), 25);
  EXPECT_EQ(moved.getDownKey(), 43);
  EXPECT_EQ(moved.getRightKey(), 25);
  StringTable::destroy();
  ControllerGreyGoo plain;
  EXPECT_EQ(plain.getUpKey(), 47);
  EXPECT_EQ(plain.getRightKey(), 28);

  for (int m : {-1, 0, 1, 2, 3, 4, 5})
    EXPECT_EQ(ControllerGreyGoo::controlMethodName(m), std::string(m == 1   ? "mouse"
                                                                   : m == 2 ? "arrows"
                                                                   : m == 3 ? "asdf"
                                                                   : m == 4 ? "keyboard"
                                                                            : "all"));
}

TEST_F(GooController, KeysRampUpOverOneSecond) {
  controller->setControlMethod(ControllerGreyGoo::Arrows);
  // The length is the time held in seconds, up to 1: 16 x 0.016 = 0.256.
  hold(ControllerGreyGoo::KeyRight, 16); // 0.256 s
  Point d = controller->getInputDirection();
  EXPECT_NEAR(d.x, 0.256, 1e-9);
  EXPECT_NEAR(d.y, 0, 1e-9);
  // Both keys are past one second, so each axis stands at 1 and the sum is cut back to length 1.
  // Down is positive y while angles count upwards, hence the -45.
  hold(ControllerGreyGoo::KeyDown, 125); // right held for 2.25 s, down 2 s
  d = controller->getInputDirection();
  EXPECT_NEAR(lengthOf(d), 1, 1e-9);
  EXPECT_NEAR(angleOf(d), -45, 1e-9);
  // Released keys start again from nothing; the console takes the keys.
  releaseAllKeys();
  // The timers need one tick with the keys up to clear.
  controller->updateKeyTimers();
  EXPECT_NEAR(lengthOf(controller->getInputDirection()), 0, 1e-9);
  devices.consoleOpen = true;
  // With the console closed these 30 ticks would give a length of 0.48.
  hold(ControllerGreyGoo::KeyRight, 30);
  EXPECT_NEAR(lengthOf(controller->getInputDirection()), 0, 1e-9);
}

// Among the devices a method listens to, the longest vector wins. For method 0 that is the mouse
// at 1, then the arrows at 0.96, the stick at 0.75 and the letters at 0.24. Methods 2 and 3 ignore
// the stick, so in method 3 the letters count with their 0.24.
TEST_F(GooController, DevicesAreMergedByTheControlMethod) {
  // Mouse (1, 0) at full length, up arrow held 0.96 s, letter S 0.24 s,
  // stick (-0.75, 0) on the slot the method listens to.
  struct Case {
    const char *name;
    int method;
    bool mouse, arrows, letters, stick;
    Point expected;
    const char *note; // which input the game window is told about
  } cases[] = {
      {"all: the mouse when the longest", 0, true, true, true, true, Point(1, 0), "A"},
      {"all: arrows over letters and stick", 0, false, true, true, true, Point(0, -0.96), "B"},
      {"all: the stick over the letters", 0, false, false, true, true, Point(-0.75, 0), "C"},
      {"all: letters alone", 0, false, false, true, false, Point(0, 0.24), "B"},
      {"all: nothing at all", 0, false, false, false, false, Point(0, 0), ""},
      {"mouse: the mouse over the stick", 1, true, true, true, true, Point(1, 0), "A"},
      {"mouse: keys never count", 1, false, true, true, true, Point(-0.75, 0), "C"},
      {"mouse: still, nothing", 1, false, true, true, false, Point(0, 0), ""},
      {"arrows only", 2, true, true, true, true, Point(0, -0.96), "B"},
      {"asdf only", 3, true, true, true, true, Point(0, 0.24), "B"},
      {"keyboard: arrows, never the mouse", 4, true, true, true, true, Point(0, -0.96), "B"},
      {"keyboard: the stick over the letters", 4, true, false, true, true, Point(-0.75, 0), "C"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    releaseAllKeys();
    // A new controller for each row, so that no key timer or mouse history is left from the one
    // before.
    controller.reset(new ControllerGreyGoo());
    goo->addController(controller);
    controller->setControlMethod(c.method);
    devices.motion = c.mouse ? Point(40, 0) : Point();
    devices.stick[0] = devices.stick[1] = Point();
    devices.stick[controller->getControllerSlot()] = c.stick ? Point(-0.75, 0) : Point();
    if (c.arrows)
      KInput::setKeyDown(ControllerGreyGoo::KeyUp, true);
    // The arrow gets these 45 ticks and the next 15, together 0.96 s. The letter is pressed in
    // between and gets only the last 15, 0.24 s.
    for (int i = 0; i < 45; ++i)
      controller->updateKeyTimers();
    if (c.letters)
      KInput::setKeyDown(controller->getDownKey(), true);
    for (int i = 0; i < 15; ++i)
      controller->updateKeyTimers();
    window.notes.clear();
    // Sensitivity 0.5: 40 pixels become 85, past the mouse's full length.
    const Point d = controller->getInputDirection();
    EXPECT_NEAR(d.x, c.expected.x, 1e-9);
    EXPECT_NEAR(d.y, c.expected.y, 1e-9);
    EXPECT_EQ(window.notes, c.note);
    EXPECT_EQ(controller->isMouseSteered(), std::string(c.note) == "A");
    EXPECT_EQ(controller->isKeysSteered(), std::string(c.note) == "B");
    EXPECT_EQ(controller->isControllerSteered(), std::string(c.note) == "C");
  }
}

TEST_F(GooController, AFastMouseFlickGlidesUntilItTurnsOrTimesOut) {
  // Sensitivity 0.5: 50 pixels a poll are 106, under the flick's 120;
  // 60 are 127.5, over it.
  devices.motion = Point(50, 0);
  for (int i = 0; i < 10; ++i)
    controller->getInputDirection();
  EXPECT_FALSE(controller->isFlickActive());
  devices.motion = Point(60, -1);
  // Four fast polls in a row are not enough; the fifth starts the flick.
  for (int i = 0; i < 4; ++i) {
    controller->getInputDirection();
    EXPECT_FALSE(controller->isFlickActive());
  }
  controller->getInputDirection();
  EXPECT_TRUE(controller->isFlickActive());
  // Along the sum of the recent motions: right, a little up.
  EXPECT_GT(angleOf(controller->getFlickDirection()), 0.0);
  // (60, -1) points about 0.95 degrees above the horizontal, as negative y is up.
  EXPECT_LT(angleOf(controller->getFlickDirection()), 1.0);

  // Still: the glide goes on for 2 s.
  devices.motion = Point();
  // 2 s are 125 ticks. The limit of 1000 keeps a glide that never ends from hanging the test.
  int ticks = 0;
  while (controller->isFlickActive() && ticks < 1000) {
    controller->getInputDirection();
    ++ticks;
  }
  EXPECT_NEAR(ticks * 0.016, 2.0, 0.02);

  // Turning by more than 30 degrees ends it at once.
  devices.motion = Point(60, 0);
  // The first flick has run out, so it takes five fast polls again to start another.
  for (int i = 0; i < 5; ++i)
    controller->getInputDirection();
  ASSERT_TRUE(controller->isFlickActive());
  // This is 45 degrees off the flick's direction, past the 30 allowed.
  devices.motion = Point(20, 20);
  controller->getInputDirection();
  EXPECT_FALSE(controller->isFlickActive());
}

TEST_F(GooController, TopDownThrustAndDrag) {
  SmallWorld world;
  world.add(goo);
  controller->setControlMethod(ControllerGreyGoo::Arrows);
  hold(ControllerGreyGoo::KeyRight, 100);
  // A small goo: force 5000, top speed 500; keyboard drag 6.
  controller->steerTopDown();
  Point v = velocityOf(goo->getBody());
  // From rest there is nothing to drag, so one step of the force gives 5000 x 0.016 = 80.
  EXPECT_NEAR(v.x, 5000 * 0.016, 1e-3);
  controller->steerTopDown();
  v = velocityOf(goo->getBody());
  // Drag works on the speed before the step: 80 x 6 x 0.016 = 7.68 comes off the 160.
  EXPECT_NEAR(v.x, 160 - 80 * 6 * 0.016, 1e-3);
  for (int i = 0; i < 100; ++i)
    controller->steerTopDown();
  // Drag alone would let the speed settle near 5000 / 6 = 833, so staying under 500 shows the top
  // speed at work.
  EXPECT_LT(velocityOf(goo->getBody()).x, 500);

  // Thrust across the motion is bent a little away from it.
  setVelocity(goo->getBody(), Point(0, -100));
  controller->steerTopDown();
  v = velocityOf(goo->getBody());
  // The thrust is at 0 degrees and the motion at 90, which turns the thrust to 11.25 degrees. Its
  // 80 then split into 78.5 to the right and 15.6 upwards, and drag takes 9.6 off the old 100.
  const double thrustAngle = 0 - 0.125 * (0 - 90);
  EXPECT_NEAR(v.x, 80 * std::cos(thrustAngle * kDegreesToRadians), 1e-3);
  EXPECT_NEAR(v.y, -100 - 80 * std::sin(thrustAngle * kDegreesToRadians) + 100 * 6 * 0.016, 1e-3);
}

TEST_F(GooController, AFlickGlidesWithDragRisingFromOneToThree) {
  SmallWorld world;
  world.add(goo);
  devices.motion = Point(60, 0);
  for (int i = 0; i < 5; ++i)
    controller->getInputDirection();
  ASSERT_TRUE(controller->isFlickActive());
  devices.motion = Point();
  // No input: the velocity only loses k x step of itself.
  for (int tick = 0; tick < 120; ++tick) {
    // Set back to 100 on each tick, so that the loss shows that tick's drag directly. At 1 s the
    // factor is 2 and the loss 100 x 2 x 0.016 = 3.2.
    setVelocity(goo->getBody(), Point(100, 0));
    controller->steerTopDown();
    if (!controller->isFlickActive())
      break;
    const double k = (100 - velocityOf(goo->getBody()).x) / (100 * 0.016);
    // The body keeps floats.
    EXPECT_NEAR(k, 1 + 2 * controller->getFlickTime() / 2.0, 1e-4) << tick;
  }
  // Shows that the loop compared at least 1.5 of the 2 s and did not break off early.
  EXPECT_GT(controller->getFlickTime(), 1.5);
}

TEST_F(GooController, KeyboardDragLastsOneAndAHalfSecondsAfterTheKeys) {
  hold(ControllerGreyGoo::KeyRight, 10);
  controller->steerTopDown();
  EXPECT_TRUE(controller->isKeyboardActive());
  releaseAllKeys();
  int ticks = 0;
  // The two calls make up one tick, and 1.5 s are about 94 of them.
  while (controller->isKeyboardActive() && ticks < 1000) {
    controller->updateKeyTimers();
    controller->steerTopDown();
    ++ticks;
  }
  EXPECT_NEAR(ticks * 0.016, 1.5, 0.02);
}

TEST_F(GooController, AHalfPressedStickLowersTheTopSpeedGently) {
  // The scale starts at 1 and drops by 0.016 a tick, so 16 ticks give 0.744. It stops at the
  // stick's length, here 0.5, but not below 0.3, which is where a stick at 0.2 ends.
  struct Case {
    double stick;
    int ticks;
    double scale;
  } cases[] = {{0.5, 1, 0.984}, {0.5, 16, 0.744}, {0.5, 100, 0.5}, {0.2, 100, 0.3}, {1.0, 10, 1.0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.stick) + " for " + std::to_string(c.ticks));
    controller.reset(new ControllerGreyGoo());
    goo->addController(controller);
    devices.stick[0] = Point(c.stick, 0);
    for (int i = 0; i < c.ticks; ++i)
      controller->steerTopDown();
    EXPECT_TRUE(controller->isControllerSteered());
    EXPECT_NEAR(controller->getAnalogScale(), c.scale, 1e-9);
  }
}

TEST_F(GooController, EveryGooGetsTheNumbersOfTheSmallestLivingOne) {
  auto big = roundProbe(0, 0, 40);
  big->setNatDiameter(225); // diagonal 180
  big->refresh();
  auto small = roundProbe(0, 0, 40);
  small->setNatDiameter(75); // diagonal 60
  small->refresh();
  ControllerGreyGoo c;
  c.setOwner(big.get());
  double force = 0, maxSpeed = 0;
  c.sizeTuning(force, maxSpeed);
  EXPECT_DOUBLE_EQ(force, 7000);
  EXPECT_DOUBLE_EQ(maxSpeed, 700);
  // With no goo listed, the owner's own diagonal of 180 counted. Now the small one with 60 sets
  // the numbers for the big one too, until it is dead.
  window.goos = {big.get(), small.get()};
  c.sizeTuning(force, maxSpeed);
  EXPECT_DOUBLE_EQ(force, 5000);
  EXPECT_DOUBLE_EQ(maxSpeed, 500);
  small->life.dead = true;
  c.sizeTuning(force, maxSpeed);
  EXPECT_DOUBLE_EQ(force, 7000);
  // The window outlives big and small and holds bare pointers to them.
  window.goos.clear();
}

TEST_F(GooController, InputFadesInWhileThePartChanges) {
  controller->setControlMethod(ControllerGreyGoo::Arrows);
  hold(ControllerGreyGoo::KeyLeft, 100);
  window.progress = 0.25;
  EXPECT_NEAR(controller->getInputDirection().x, -0.25, 1e-9);
}

// Touch steering: the settings say so, and the goo's view is 800 x 600
// pixels centred on (0, 0) at zoom 1.
class ClickToGo : public GooController {
protected:
  // The base fixture has already made the goo and its controller, so the touch setting has to work
  // on an existing controller. The engine gets its layer before the goo is added to layer 0.
  ClickToGo() {
    Options::getInstance()->setControlMethod(kInputTouch);
    level.setElementEngine(std::unique_ptr<ElementEngine>(new ElementEngine()));
    engine().addLayer();
    engine().addElement(goo, 0);
    goo->setLevel(&level);
  }
  ElementEngine &engine() { return *level.getElementEngine(); }
  // Drops the options object with its touch setting, which would otherwise stay on for later
  // tests.
  ~ClickToGo() override { Options::destroyInstance(); }

  // Presses the left button at a pixel of the view for a single steering step. Subtracting (400,
  // 300) from the pixel gives the point in the level.
  void click(double x, double y) {
    devices.pointer = Point(x, y);
    devices.left = true;
    controller->steerTopDown();
    devices.left = false;
  }
  Level level;
};

TEST_F(ClickToGo, AClickOnNothingDrivesToThePointAndStopsThere) {
  click(400 + 200, 300); // (200, 0) in the level
  EXPECT_EQ(controller->getClickMode(), 0);
  EXPECT_TRUE(controller->isMovingToPoint());
  EXPECT_NEAR(controller->getClickTarget().x, 200, 1e-9);
  EXPECT_NEAR(velocityOf(goo->getBody()).x, 80, 1e-3);
  int ticks = 0;
  while (controller->isMovingToPoint() && ticks < 500) {
    // Runs the whole engine, so that the goo moves as well as steers. The limit of 500 ticks ends
    // the loop if it never arrives.
    engine().update(nullptr, 0);
    ++ticks;
  }
  EXPECT_LT(ticks, 500);
  EXPECT_GT(goo->getPosition().x, 190);
  // Pointer outside the view: ignored.
  click(900, 300);
  EXPECT_FALSE(controller->isMovingToPoint());
}

TEST_F(ClickToGo, AClickNearAnAffectedEntityChasesIt) {
  goo->setArea(5000);
  auto crumb = roundProbe(150, 0, 25);
  engine().addElement(crumb, 0);
  crumb->setName("crumb", true);
  struct Case {
    bool affected;
    // Mode 1 holds an entity and chases it, mode 0 drives to the point. The click lands at (160,
    // 5), about 11 units from the crumb's centre, and becomes a chase only if the controller
    // affects the crumb.
    int mode;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.affected);
    controller.reset(new ControllerGreyGoo());
    goo->addController(controller);
    if (c.affected)
      controller->addAffectAll(SizeAll);
    click(400 + 160, 300 + 5);
    EXPECT_EQ(controller->getClickMode(), c.mode);
    EXPECT_EQ(controller->getHeldEntity(), c.affected ? crumb : ElementEntityPtr());
    EXPECT_EQ(controller->isMovingToPoint(), !c.affected);
  }
  // The chase drops an entity that is out of view.
  controller.reset(new ControllerGreyGoo());
  goo->addController(controller);
  controller->addAffectAll(SizeAll);
  click(400 + 160, 300);
  crumb->setPosition(Point(2000, 0));
  // The view reaches from -400 to 400, so the crumb at 2000 is outside it. The button is up by
  // now, and this step drops the held entity without a new click.
  controller->steerTopDown();
  EXPECT_EQ(controller->getHeldEntity(), ElementEntityPtr());
}

TEST(GooControllerSideScroll, AClickJumpsOnlyFromTheGround) {
  NormalStep step;
  FakeDevices devices;
  PlayWindow window;
  XmlDocument doc;
  doc.parse("<level sidescroll=\"true\" waterlevel=\"1000\"/>");
  XmlElement root = doc.getRootElement();
  Level level;
  level.readXml(root);
  struct Case {
    bool floor;
    bool jumps;
  } cases[] = {{true, true}, {false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.floor);
    SmallWorld world;
    auto goo = roundProbe(0, 0, 40);
    goo->setIsPlayer(true);
    goo->createOnGround();
    boost::shared_ptr<ControllerGreyGoo> controller(new ControllerGreyGoo());
    goo->addController(controller);
    goo->setLevel(&level);
    world.add(goo);
    // The floor's top is at 39 - 20 = 19 and the goo reaches down to 20, so the two touch from the
    // start.
    if (c.floor)
      world.add(boxProbe(0, 39, 200, 40));
    world.physics().SetGravity(b2Vec2(0, 10));
    world.tick(3);
    devices.left = true;
    // Calls steer instead of steerTopDown, so that the level's sidescroll attribute decides how
    // the goo is steered.
    controller->steer();
    const double vy = velocityOf(goo->getBody()).y;
    if (c.jumps) {
      // The impulse of 40 x the mass: -40 in the body's units.
      EXPECT_NEAR(vy, -40 / kScale, 0.1);
    } else {
      EXPECT_GT(vy, 0);
    }
    // Held down: no second jump.
    setVelocity(goo->getBody(), Point(0, 0));
    // The button is still down. If it counted as a new click, the velocity would be near -40 /
    // kScale again instead of near 0.
    controller->steer();
    EXPECT_GT(velocityOf(goo->getBody()).y, -100);
    devices.left = false;
  }
}

} // namespace
