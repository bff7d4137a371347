#pragma once
// The front end's pictures and texts: the four opening logos, the main
// menu's background and buttons, the mode lock, and the captions of the
// main menu, the mode select and the small dialogs.
namespace contentgen {

class Content;

void writeFrontEndContent(Content &content);

} // namespace contentgen
