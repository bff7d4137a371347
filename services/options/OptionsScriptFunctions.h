#pragma once
// The script functions of the settings and device queries: "getWidth",
// "getHeight", "setMusicVolume", "getMusicVolume",
// "getEffectiveControlMethod", "getControlMethod", "setControlMethod",
// "isDownloadable", "isIOS", "isIPad", "isIPhone", "is0_5DeviceByWindowSize",
// "isThreeFingerTapPauseOnlyMode" and "isFrench". "isSteamDeck",
// "isJapanese" and "isInternational" come with the framework's functions.
struct lua_State;
class Options;

// Registers them as globals bound to these settings, which must outlive
// the state's use of them.
void registerOptionsScriptFunctions(lua_State *L, Options *options);
