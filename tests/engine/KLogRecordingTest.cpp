#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KLogRecording.h"
#include "tests/engine/EngineLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// What a recording keeps comes out of replay exactly as the direct lines
// would have, long lines cut the same way; nothing is written meanwhile,
// and only the recording thread's lines are kept.
TEST(KLogRecording, KeepsThisThreadsLinesAndReplaysThemAsWritten) {
  const std::string longText(3000, 'x');
  auto writeLines = [&] {
    KEngine::log("Polygon point (%g, %g) is not a number; ignored", 1.5, -0.0);
    KEngine::log("%s", longText.c_str());
    KEngine::log("%s", "100% plain");
  };
  LogCapture direct;
  writeLines();
  const std::vector<std::string> expected = direct.lines;
  direct.lines.clear();

  std::vector<std::string> kept, inner;
  {
    KLogRecording recording(kept);
    KEngine::log("before");
    {
      KLogRecording nested(inner);
      KEngine::log("inside");
    }
    std::thread other([] { KEngine::log("other thread"); });
    other.join();
    writeLines();
  }
  EXPECT_EQ(direct.lines, std::vector<std::string>{"other thread"});
  EXPECT_EQ(inner, std::vector<std::string>{"inside"});
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept[0], "before");
  EXPECT_EQ(KLogRecording::active(), nullptr);

  direct.lines.clear();
  KLogRecording::replay(std::vector<std::string>(kept.begin() + 1, kept.end()));
  EXPECT_EQ(direct.lines, expected);
  EXPECT_EQ(expected[1].size(), 2047u);
}

} // namespace
