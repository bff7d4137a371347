#pragma once
// The eight comic script functions ("createComic", "createComicNonChunked",
// "addText", "addWhiteBlock", "addMouseOver", "addSnapPoint",
// "setNumScrollPanels", "alternateComicButtonPos"). They work on the target
// set; without one they change nothing and a creating function answers -1.
// The owner of the set (the game window) sets the target and adds
// registerAll to the script host (ScriptManager::addRegistration).
struct lua_State;
class ComicSet;

namespace ComicScriptFunctions {

void setTarget(ComicSet *set);
ComicSet *getTarget();
void registerAll(lua_State *L);

} // namespace ComicScriptFunctions
