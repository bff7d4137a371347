/*
 * Turns key and character events into an edited line, runs it as Lua and shows the output above
 * it. A submitted line is echoed, stored in the history and run at once inside handleEvent; "cout"
 * adds output directly, while "reload" and "load" only raise flags that a later update acts on.
 * The cursor stays between 1 and the length of the prompt line, and the editing and caret code use
 * it as a string index on that ground. While the console is hidden, the blink, the pending
 * requests and the drawing all stand still.
 */
#include "gui/console/ConsolePrompt.h"

#include "engine/src/generic/KEngine.h"
#include "gui/host/GameHost.h"

#include <algorithm>
#include <initializer_list>

#include "gui/text/Font.h"
#include "gui/text/Fonts.h"
#include "gui/time/FrameTimer.h"
#include "gui/window/GuiEvent.h"
#include "gui/util/NumberUtils.h"
#include "gui/util/ScriptArguments.h"
#include "gui/shapes/Shapes.h"
#include "gui/data/StringTable.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Window.h"

#include <lua.hpp>

namespace {

// Input key indices of the keys the prompt answers.
constexpr int kKeyLeft = 0, kKeyUp = 1, kKeyDown = 2, kKeyRight = 3, kKeyReturn = 7;

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kBackquote = 96; // the key that opens and closes the console

constexpr double kCaretOnTime = 0.5;
constexpr double kCaretOffTime = 0.1;
constexpr int kCaretEndWidth = 8;

// Message handler of a console line: keeps the error value, as text, so the
// console can show it.
int keepErrorMessage(lua_State *L) {
  // Leaves the error value alone at index 1. lua_tostring converts a number in its own slot and
  // lua_pushfstring pushes a new string, so either way the text is on top, where the return of 1
  // takes it.
  lua_settop(L, 1);
  if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER)
    lua_tostring(L, 1);
  else
    lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  return 1;
}

// Count hook of a console line that ran too long. From here on every
// instruction fails too, so a pcall inside the line cannot swallow the stop.
void stopLongLine(lua_State *L, lua_Debug *) {
  lua_sethook(L, stopLongLine, LUA_MASKCOUNT, 1);
  lua_pushliteral(L, "line stopped: it ran too long");
  lua_error(L);
}

} // namespace

namespace HGUI {

ConsolePrompt::ConsolePrompt(Window *root) {
  // Each row holds the address of a member pointer, so the loop can store the button it makes in
  // the right member.
  struct Spec {
    TextButton **button;
    const char *caption;
    int marginX, marginY;
  };
  const Spec specs[] = {
      {&upButton_, "Up", 0, 0}, {&downButton_, "Down", 0, 50}, {&closeButton_, "Close", 150, 0}};
  for (const Spec &spec : specs) {
    TextButton *button = new TextButton(1);
    button->setText(spec.caption);
    button->setAlignment(Window::AlignRight, Window::AlignTop);
    button->setSize(100, 30);
    button->setMargins(spec.marginX, spec.marginY);
    button->setAlwaysOnTop(true);
    button->setVisible(false);
    button->setListener(this);
    root->addChild(button);
    *spec.button = button;
  }
}

ConsolePrompt::~ConsolePrompt() {
  delete upButton_;
  delete downButton_;
  delete closeButton_;
}

void ConsolePrompt::setVisible(bool visible) {
  visible_ = visible;
  for (TextButton *button : {upButton_, downButton_, closeButton_})
    button->setVisible(visible);
}

// --- editing ---------------------------------------------------------------

void ConsolePrompt::handleEvent(GuiEvent *event) {
  if (event->kind == GuiEvent::Character) {
    insertCharacter(event->character);
    return;
  }
  if (event->kind != GuiEvent::KeyDown)
    return;
  switch (event->key) {
  case kKeyReturn:
    submitLine();
    break;
  case kKeyUp:
    historyPrevious();
    break;
  case kKeyDown:
    historyNext();
    break;
  case kKeyLeft:
    // Position 1 is just behind the ">", so the cursor cannot move in front of it.
    cursor_ = std::max(1, cursor_ - 1);
    break;
  case kKeyRight:
    // The length itself is a valid position: typing there appends.
    cursor_ = std::min(cursor_ + 1, static_cast<int>(promptLine_.size()));
    break;
  default:
    break;
  }
}

void ConsolePrompt::insertCharacter(unsigned char c) {
  if (c == kBackquote)
    return;
  // Printable ASCII except the backslash goes in at the cursor: ">ab" with the cursor at 2 and "x"
  // typed becomes ">axb" with the cursor at 3. Backspace then removes index 2 again; it needs a
  // cursor above 1, so the ">" cannot be erased.
  if (c >= 32 && c <= 126 && c != '\\') {
    promptLine_.insert(static_cast<size_t>(cursor_), 1, static_cast<char>(c));
    ++cursor_;
  } else if (c == kBackspace && cursor_ > 1) {
    promptLine_.erase(static_cast<size_t>(cursor_ - 1), 1);
    --cursor_;
  }
}

void ConsolePrompt::submitLine() {
  // The text without its ">" is copied before the prompt is cleared. The echo comes before the
  // run, so whatever the line prints appears below it.
  std::string text = promptLine_.substr(1);
  addOutputLine(promptLine_);
  promptLine_ = ">";
  cursor_ = 1;
  runLua(text);
}

void ConsolePrompt::historyPrevious() {
  // An index equal to the history size stands for the fresh prompt. After three lines it is 3, and
  // the first step back shows entry 2; at entry 0 it stays there. With no history the typed text
  // is kept and only the cursor moves, to the end.
  historyIndex_ = std::max(0, historyIndex_ - 1);
  if (historyIndex_ < static_cast<int>(history_.size()))
    promptLine_ = ">" + history_[static_cast<size_t>(historyIndex_)];
  cursor_ = static_cast<int>(promptLine_.size());
}

void ConsolePrompt::historyNext() {
  // One step past the newest entry gives the empty prompt again, and further steps stay there.
  // Text typed before browsing is not kept.
  historyIndex_ = std::min(historyIndex_ + 1, static_cast<int>(history_.size()));
  if (historyIndex_ < static_cast<int>(history_.size()))
    promptLine_ = ">" + history_[static_cast<size_t>(historyIndex_)];
  else
    promptLine_ = ">";
  cursor_ = static_cast<int>(promptLine_.size());
}

void ConsolePrompt::onButtonClicked(Window *source) {
  if (source == upButton_)
    historyPrevious();
  else if (source == downButton_)
    historyNext();
}

// --- output ----------------------------------------------------------------

void ConsolePrompt::addOutputLine(const std::string &text) {
  outputLines_.push_back(text);
  // The limit works out as 250 / 15 - 1 = 15 lines, so the prompt is drawn at y = 225 at the
  // lowest, still inside the band.
  if (static_cast<int>(outputLines_.size()) > kMaxOutputLines)
    outputLines_.pop_front();
}

void ConsolePrompt::print(const std::string &text) {
  size_t start = 0;
  // "a\nb" gives two lines; "a\n" gives "a" and an empty line, and an empty text gives one empty
  // line.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    addOutputLine(text.substr(start, end - start));
  addOutputLine(text.substr(start));
}

// --- running lines ---------------------------------------------------------

void ConsolePrompt::runLua(const std::string &text) {
  // Stored before it runs, so a line that fails can still be recalled and corrected. Repeated
  // lines are stored again.
  history_.push_back(text);
  historyIndex_ = static_cast<int>(history_.size());
  // Made for the first line and kept for later ones; if none could be had, the next line tries
  // again.
  if (!luaThread_)
    luaThread_ = HGUI::scriptHost().newThread();
  lua_State *L = luaThread_;
  if (!L || !lua_checkstack(L, 3)) {
    print("Lua Error: no script state");
    return;
  }
  // The message handler goes below the chunk, at top + 1, which is the index lua_pcall is given
  // for it. Loading does not go through the handler, so a syntax error arrives as the loader's own
  // message.
  const int top = lua_gettop(L);
  lua_pushcfunction(L, keepErrorMessage);
  // Text only: a precompiled chunk could crash the interpreter.
  int status = luaL_loadbufferx(L, text.data(), text.size(), text.c_str(), "t");
  if (status == LUA_OK) {
    // The hook first fires after kInstructionLimit instructions, and a shorter line never meets
    // it. It has to come off after the call, or it would stay on this thread for code run there
    // later.
    lua_sethook(L, stopLongLine, LUA_MASKCOUNT, kInstructionLimit);
    status = lua_pcall(L, 0, 1, top + 1);
    lua_sethook(L, nullptr, 0, 0);
  }
  if (status != LUA_OK) {
    const char *message = lua_tostring(L, -1);
    print(std::string("Lua Error: ") + (message ? message : "(no message)"));
  }
  // Drops the handler together with the result or the error message, so the thread's stack does
  // not grow from line to line. A value the chunk returns is not shown.
  lua_settop(L, top);
}

// --- script functions ------------------------------------------------------

void ConsolePrompt::cout(lua_State *L) {
  if (lua_type(L, 1) == LUA_TBOOLEAN)
    print(lua_toboolean(L, 1) ? "true" : "false");
  else
    print(scriptTextArgument(L, 1));
}

// The reading itself is left to update, so the script goes on with the old data until then.
void ConsolePrompt::reload(lua_State *) { reloadRequested_ = true; }

void ConsolePrompt::load(lua_State *L) {
  std::string name = scriptTextArgument(L, 1);
  // A file name in the user folder, never a way out of it.
  if ((!name.empty() && name[0] == '.') || name.find_first_of("/\\") != std::string::npos) {
    KEngine::log("load: \"%.64s\" is not a file name of the user folder; ignored", name.c_str());
    return;
  }
  // A second request before the next update replaces the name of the first; a refused name leaves
  // an earlier request as it was.
  loadRequested_ = true;
  loadName_ = std::move(name);
}

// --- per tick --------------------------------------------------------------

void ConsolePrompt::update() {
  if (!visible_)
    return;
  caretTimer_ += FrameTimer::getInstance()->getFrameTime();
  // The caret is lit for 0.5 and dark for 0.1 of the timer's units. The timer restarts from zero,
  // so time beyond the limit is dropped and one update toggles at most once.
  if (caretTimer_ > (caretOn_ ? kCaretOnTime : kCaretOffTime)) {
    toggleBool(&caretOn_);
    caretTimer_ = 0.0;
  }
  // One request per tick: a load asked for together with a reload waits.
  if (reloadRequested_) {
    StringTable::getInstance()->reload();
    // This request names the active profile and leaves the file stem empty; "load" does the
    // reverse.
    reloadSavedProgress(HGUI::savedProgress().getActiveProfileName(), std::string());
    reloadRequested_ = false;
  } else if (loadRequested_) {
    reloadSavedProgress(std::string(), loadName_);
    loadRequested_ = false;
  }
}

void ConsolePrompt::reloadSavedProgress(const std::string &profileName, const std::string &stem) {
  using Store = HGUI::SavedProgressHost;
  HGUI::SavedProgressHost &progress = HGUI::savedProgress();
  for (auto store : {Store::TotalEntitiesEaten, Store::MidLevelProgress, Store::LevelProgress}) {
    // A store that is already loaded goes through saveAndUnload before it is loaded again; the
    // others are loaded directly.
    if (progress.isLoaded(store))
      progress.saveAndUnload(store);
    progress.load(store, profileName, stem);
  }
}

// --- drawing ---------------------------------------------------------------

void ConsolePrompt::draw() {
  if (!visible_)
    return;
  Shapes *shapes = Shapes::getInstance();
  shapes->fillRect(nullptr, 0, 0, HGUI::settings().getWidth(), kConsoleHeight, 0, 0, 0.1, 0.7);
  Font *font = Fonts::getInstance()->getFont(2);
  // Without the font the band is still drawn, but no text and no caret.
  if (!font)
    return;
  int y = 0;
  for (const std::string &line : outputLines_) {
    font->setColour(1, 1, 1, 0.7);
    font->drawLeft(line, 0, y);
    y += kLineHeight;
  }
  font->setColour(1, 1, 1, 1);
  font->drawLeft(promptLine_, 0, y);

  if (!caretOn_)
    return;
  // An underline below the character at the cursor.
  int x = font->getStringWidth(promptLine_.substr(0, static_cast<size_t>(cursor_)));
  // At the end of the line there is no character to measure, so a fixed width is used. Elsewhere
  // the width is the difference of two prefixes: for ">ab" with the cursor at 1, that of ">a" less
  // that of ">".
  int width = kCaretEndWidth;
  if (cursor_ < static_cast<int>(promptLine_.size()))
    width = font->getStringWidth(promptLine_.substr(0, static_cast<size_t>(cursor_) + 1)) - x;
  int yc = y + font->getHeight();
  shapes->drawLine(nullptr, x, yc, x + width, yc, 1, 1, 1, 1);
}

} // namespace HGUI
