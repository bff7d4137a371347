#pragma once
// Game types as the progress and checkpoint files spell them: 0 "untimed",
// 1 "timed". Any other value is written empty; any other text reads as 0.
#include <string>

inline std::string levelTypeName(int type) {
  return type == 0 ? "untimed" : type == 1 ? "timed" : std::string();
}

inline int levelTypeFromName(const std::string &name) { return name == "timed" ? 1 : 0; }
