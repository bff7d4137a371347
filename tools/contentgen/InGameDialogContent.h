#pragma once
// The in-game dialogs' pictures and texts: the medals of the victory window
// and the captions of the pause, failure and victory windows.
namespace contentgen {

class Content;

void writeInGameDialogContent(Content &content);

} // namespace contentgen
