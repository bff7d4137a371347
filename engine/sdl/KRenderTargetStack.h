#pragma once
// The process-wide stack of pictures being rendered into. It holds the four
// newest entries; pushing a fifth lets the oldest fall off.

class KGraphicSDL;

class KRenderTargetStack {
public:
  static constexpr int kDepth = 4;
  static void push(KGraphicSDL *target);
  // Removes and answers the newest entry; none when empty.
  static KGraphicSDL *pop();
  static KGraphicSDL *top();
  static int size();
  static void clear();
};
