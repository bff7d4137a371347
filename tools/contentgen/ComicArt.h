#pragma once
// The pictures of the comic pages before the first level and after the
// last: panels in which the goo grows, in a laboratory at the start and
// among the stars at the end.
#include "tools/contentgen/ContentCanvas.h"

namespace contentgen {

Canvas comicPage(int page, bool ending, int width, int height);

} // namespace contentgen
