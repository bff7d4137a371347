#pragma once
// The developer console: a band over the top of the screen with the last
// output lines, an editable prompt line starting with ">", a blinking caret,
// a command history and the buttons "Up", "Down" and "Close". Every line
// entered runs as a Lua chunk on the console's own thread of the script
// state, so it can call every script function the game registers; scripts
// write back with "cout" and ask for the string table and the saved
// progress to be read again with "reload" and "load".
//
// The Manager owns the one console: it hands it every event while it is
// open, updates it after the window tree and draws it last.
#include <deque>
#include <string>
#include <vector>

#include "gui/widgets/Listener.h"

struct GuiEvent;
struct lua_State;

namespace HGUI {

class TextButton;
class Window;

class ConsolePrompt : public Listener {
public:
  // Lines shown above the prompt.
  static constexpr int kConsoleHeight = 250;
  static constexpr int kLineHeight = 15;
  static constexpr int kMaxOutputLines = kConsoleHeight / kLineHeight - 1;
  // Lua instructions one line may run before it is stopped, so a line that
  // never ends cannot hang the game.
  static constexpr int kInstructionLimit = 20000000;

  // Made hidden; its buttons join the manager's root window, hidden.
  // Its buttons join the root window.
  explicit ConsolePrompt(Window *root);
  // Deletes the buttons. The Lua thread is left to the script state.
  ~ConsolePrompt() override;
  ConsolePrompt(const ConsolePrompt &) = delete;
  ConsolePrompt &operator=(const ConsolePrompt &) = delete;

  // Shows or hides the band and its buttons; nothing typed is lost.
  void setVisible(bool visible);
  bool isVisible() const { return visible_; }

  // Typing, backspace, return, the arrow keys (history and cursor).
  void handleEvent(GuiEvent *event);
  // Per tick while open: the caret blink and the requests of "reload" and
  // "load".
  void update();
  // Per frame while open, in screen coordinates.
  void draw();
  // Up and Down browse the history; Close leaves the console open.
  void onButtonClicked(Window *source) override;

  // One line; the oldest goes beyond kMaxOutputLines.
  void addOutputLine(const std::string &text);
  // One line per line break, and one for the rest.
  void print(const std::string &text);
  // Echoes the prompt line, clears it and runs it.
  void submitLine();
  // Runs text as a Lua chunk; a failure shows "Lua Error: " and the message.
  void runLua(const std::string &text);
  void historyPrevious();
  void historyNext();

  // The script functions "cout", "reload" and "load".
  void cout(lua_State *L);
  void reload(lua_State *L);
  void load(lua_State *L);

  const std::string &getPromptLine() const { return promptLine_; }
  int getCursor() const { return cursor_; }
  const std::deque<std::string> &getOutputLines() const { return outputLines_; }
  const std::vector<std::string> &getHistory() const { return history_; }
  int getHistoryIndex() const { return historyIndex_; }
  bool isCaretOn() const { return caretOn_; }
  bool isReloadRequested() const { return reloadRequested_; }
  bool isLoadRequested() const { return loadRequested_; }
  const std::string &getLoadName() const { return loadName_; }
  TextButton *getUpButton() const { return upButton_; }
  TextButton *getDownButton() const { return downButton_; }
  TextButton *getCloseButton() const { return closeButton_; }

private:
  void insertCharacter(unsigned char c);
  void showHistoryEntry();
  void reloadSavedProgress(const std::string &profileName, const std::string &stem);

  lua_State *luaThread_ = nullptr;
  TextButton *upButton_ = nullptr;
  TextButton *downButton_ = nullptr;
  TextButton *closeButton_ = nullptr;
  std::string promptLine_ = ">";
  int cursor_ = 1;
  bool caretOn_ = true;
  double caretTimer_ = 0.0;
  std::deque<std::string> outputLines_;
  bool reloadRequested_ = false;
  bool loadRequested_ = false;
  std::string loadName_;
  std::vector<std::string> history_;
  int historyIndex_ = 0;
  bool visible_ = false;
};

} // namespace HGUI
