#pragma once
// Stand-in for the shell and settings values the picture services read but
// whose owners do not exist yet: the framework-wide mipmap switch and the
// boot loading bar of the application shell, and the custom-cursor setting.
// Each is a plain value with the default the running game starts with; the
// real services replace these reads one by one.
namespace PictureServicesStandIn {

// On unless the command line asked for "-nomipmaps".
bool mipmapsEnabled();
void setMipmapsEnabled(bool on);

// One step of the boot loading bar; here only counted.
void stepBootProgress();
int bootProgressSteps();

// Whether the game draws its own mouse pointer (on by default).
bool isCustomCursor();
void setCustomCursor(bool on);

// Back to the start-up values (tests call this between cases).
void reset();

} // namespace PictureServicesStandIn
