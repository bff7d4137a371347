/*
 * Checks how an advert is picked from an XML list and how the record of past showings steers that
 * pick. The helpers build lists and state files as text; SplashAdList::choose weighs the list
 * against an environment and the records, and reports the pick, its buttons and the suitable
 * adverts it passed over. Choosing leaves the records alone: the caller gives the passed-over
 * names to noteNotChosen and the shown name to markShown, and the next choice depends on both.
 */
#include "services/splashads/SplashAdList.h"
#include "services/splashads/SplashShownRecords.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Records as a state file holding these "splashshown" elements would give.
SplashShownRecords recordsFrom(const std::string &elements) {
  testsupport::TempDir dir;
  testsupport::writeFile(dir.file("splashads.xml"), "<splashesshown>" + elements + "</splashesshown>");
  SplashShownRecords records;
  records.load(dir.file("splashads.xml"));
  return records;
}

std::string list(const std::string &splashes) { return "<splashes>" + splashes + "</splashes>"; }

// The picture is the name plus .png, so the url tells which advert was picked. Nothing is escaped,
// so the arguments must already be valid XML.
std::string splash(const std::string &name, const std::string &attributes = "", const std::string &inner = "") {
  return "<splash splashname=\"" + name + "\" url=\"" + name + ".png\" " + attributes + ">" + inner + "</splash>";
}

// Several values for one key are alternatives: mac and linux together let a linux run through, mac
// alone does not. A matching dontshowwhen blocks the advert even when its showonlywhen is met.
TEST(SplashAdListTest, EnvironmentConditions) {
  struct Case {
    const char *conditions;
    bool chosen;
  };
  const Case cases[] = {
      {"<showonlywhen><os>mac</os><os>linux</os></showonlywhen>", true},
      {"<showonlywhen><os>mac</os></showonlywhen>", false},
      {"<showonlywhen><game>morselworld2</game><store>harrowgames</store><device>desktop</device>"
       "<version>release</version><internet>unknown</internet></showonlywhen>",
       true},
      {"<showonlywhen><game>othergame</game></showonlywhen>", false},
      {"<showonlywhen><os>Linux</os></showonlywhen>", false}, // exact text only
      {"<showonlywhen/>", true},
      {"<dontshowwhen><colour>red</colour></dontshowwhen>", true}, // no key named: never blocks
      {"<dontshowwhen><os>linux</os></dontshowwhen>", false},
      {"<dontshowwhen><os>windows</os><store>elsewhere</store></dontshowwhen>", true},
      {"<showonlywhen><os>linux</os></showonlywhen><dontshowwhen><device>desktop</device></dontshowwhen>", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.conditions);
    // The advert is on record as never shown, so its allowance is unused and the conditions alone
    // decide each case.
    SplashShownRecords records = recordsFrom("<splashshown name=\"ad\" timesshown=\"0\" runssincelastshown=\"4\"/>");
    SplashChoice choice = SplashAdList::choose(list(splash("ad", "", c.conditions)), SplashEnvironment(), records);
    EXPECT_EQ(choice.chosen, c.chosen);
    // An advert that does not suit this game is not counted as passed over.
    EXPECT_TRUE(choice.notChosen.empty());
  }
}

// The advert "first" has used up its single showing, so the pick moves on to "second", which has
// no record. notChosen keeps list order and repeats: "first" from before the pick, then "third"
// and "first" from after it.
TEST(SplashAdListTest, ShownTooOftenGivesWayToTheNext) {
  SplashShownRecords records =
      recordsFrom("<splashshown name=\"first\" timesshown=\"1\" runssincelastshown=\"50\"/>");
  SplashChoice choice = SplashAdList::choose(
      list(splash("first", "showtimes=\"1\"") + splash("second") + splash("third") + splash("first")), SplashEnvironment(),
      records);
  ASSERT_TRUE(choice.chosen);
  EXPECT_EQ(choice.name, "second");
  EXPECT_EQ(choice.url, "second.png");
  EXPECT_EQ(choice.notChosen, (std::vector<std::string>{"first", "third", "first"}));

  // A name without a record gets one with no showings and a count of 10000 runs. The picked advert
  // stays unrecorded, because a pick becomes a showing only through markShown.
  records.noteNotChosen(choice.notChosen);
  ASSERT_NE(records.find("first"), nullptr);
  EXPECT_EQ(records.find("first")->runssincelastshown, 51); // once, though named twice
  ASSERT_NE(records.find("third"), nullptr);
  EXPECT_EQ(records.find("third")->timesshown, 0);
  EXPECT_EQ(records.find("third")->runssincelastshown, 10000);
  EXPECT_EQ(records.find("second"), nullptr);
}

// Run 0 finds no record and picks the advert, and markShown sets its count to 1. Runs 1 and 2 see
// 1 and 2, below the frequency of 3, and noteNotChosen raises the count to 3, so run 3 picks
// again. The same cycle puts the third showing in run 6, still under the limit of 5.
TEST(SplashAdListTest, FrequencyCountsRunsSinceTheLastShowing) {
  const std::string text = list(splash("ad", "showtimes=\"5\" showfrequency=\"3\""));
  SplashShownRecords records;
  std::vector<bool> chosen;
  for (int run = 0; run < 7; ++run) {
    SplashChoice choice = SplashAdList::choose(text, SplashEnvironment(), records);
    chosen.push_back(choice.chosen);
    records.noteNotChosen(choice.chosen ? std::vector<std::string>{} : std::vector<std::string>{"ad"});
    if (choice.chosen)
      records.markShown("ad");
  }
  EXPECT_EQ(chosen, (std::vector<bool>{true, false, false, true, false, false, true}));
  EXPECT_EQ(records.find("ad")->timesshown, 3);
}

TEST(SplashAdListTest, TextThatIsNoListChoosesNothing) {
  for (const char *text : {"", "<splashes>", "<other><splash splashname=\"a\"/></other>", "not xml at all"}) {
    SCOPED_TRACE(text);
    SplashChoice choice = SplashAdList::choose(text, SplashEnvironment(), SplashShownRecords());
    EXPECT_FALSE(choice.chosen);
    EXPECT_TRUE(choice.notChosen.empty());
  }
  // Defaults: no name, no url, shown once.
  SplashChoice bare = SplashAdList::choose("<splashes><splash/></splashes>", SplashEnvironment(), SplashShownRecords());
  EXPECT_TRUE(bare.chosen);
  EXPECT_EQ(bare.name, "");
  EXPECT_EQ(bare.url, "");
}

TEST(SplashAdListTest, AListCutShortChoosesNothing) {
  const std::string whole = list(splash("first", "", "<buttons><button x1=\"1\" action=\"close\"/></buttons>") +
                                 splash("second"));
  ASSERT_TRUE(SplashAdList::choose(whole, SplashEnvironment(), SplashShownRecords()).chosen);
  // Cut anywhere, even after the last advert, and also with trailing text.
  for (size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(whole.substr(0, length));
    for (const std::string &text : {whole.substr(0, length), whole.substr(0, length) + "\n"}) {
      SplashChoice choice = SplashAdList::choose(text, SplashEnvironment(), SplashShownRecords());
      EXPECT_FALSE(choice.chosen);
      EXPECT_TRUE(choice.notChosen.empty());
    }
  }
}

TEST(SplashAdListTest, ButtonsKeepOnlyWebAddresses) {
  struct Case {
    std::string attributes;
    bool closes;
  };
  // The part before the padding has 20 characters, so this address is exactly 2048 long and
  // accepted; the case that appends one more letter reaches 2049 and is refused.
  const std::string longUrl = "https://example.org/" + std::string(2048 - 20, 'a');
  const Case cases[] = {
      {"action=\"url\" url=\"https://example.org/buy\"", false},
      {"action=\"url\" url=\"HTTP://example.org\"", false},
      {"action=\"url\" url=\"" + longUrl + "\"", false},
      {"action=\"url\" url=\"" + longUrl + "a\"", true},
      {"action=\"URL\" url=\"https://example.org/\"", true},
      {"action=\"close\" url=\"https://example.org/\"", true},
      {"url=\"https://example.org/\"", true},
      {"action=\"url\" url=\"file:///etc/passwd\"", true},
      {"action=\"url\" url=\"javascript:alert(1)\"", true},
      {"action=\"url\" url=\"/relative/page\"", true},
      {"action=\"url\" url=\"https:///nohost\"", true},
      {"action=\"url\" url=\"http://@/\"", true},
      {"action=\"url\" url=\"http://user:pw@/shop\"", true},
      {"action=\"url\" url=\"http://:8080/\"", true},
      {"action=\"url\" url=\"http://example.org:99999/\"", true},
      {"action=\"url\" url=\"http://exa%6dple.org/\"", true},
      {"action=\"url\" url=\"http://[::1/\"", true},
      {"action=\"url\" url=\"http://[::1]:8080/shop?a=b#c\"", false},
      {"action=\"url\" url=\"https://buyer@shop.example.org:8443\"", false},
      {"action=\"url\" url=\"https://example.org/a b\"", true},
      {"action=\"url\" url=\"https://example.org/&#10;x\"", true},
      {"action=\"url\"", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.attributes);
    SplashChoice choice =
        SplashAdList::choose(list(splash("ad", "", "<buttons><button x1=\"1\" y1=\"2\" x2=\"30\" y2=\"40\" " +
                                                      c.attributes + "/><button/></buttons>")),
                             SplashEnvironment(), SplashShownRecords());
    ASSERT_EQ(choice.buttons.size(), 2u);
    const SplashButton &b = choice.buttons[0];
    EXPECT_EQ(b.closes, c.closes);
    // A refused address is dropped altogether and the button turns into one that closes the
    // advert, so a button either has an address or closes.
    EXPECT_EQ(b.url.empty(), c.closes);
    // 1 + 2 + 30 + 40 is 73: the corners are kept even when the address is not.
    EXPECT_EQ(b.x1 + b.y1 + b.x2 + b.y2, 73);
    EXPECT_TRUE(choice.buttons[1].closes);
    EXPECT_EQ(choice.buttons[1].x2, 0);
  }
}

TEST(SplashShownRecordsTest, FileRoundTripAndDamage) {
  testsupport::TempDir dir;
  const std::string path = dir.file("splashads.xml");
  SplashShownRecords records;
  records.markShown("a & b");
  records.noteNotChosen({"c"});
  records.markShown("a & b");
  ASSERT_TRUE(records.save(path));
  SplashShownRecords again;
  again.load(path);
  ASSERT_EQ(again.getRecords().size(), 2u);
  EXPECT_EQ(again.find("a & b")->timesshown, 2);
  EXPECT_EQ(again.find("a & b")->runssincelastshown, 1);
  EXPECT_EQ(again.find("c")->runssincelastshown, 10000);

  // Missing numbers read 0; other children are skipped.
  SplashShownRecords loose =
      recordsFrom("<x/><splashshown name=\"n\"/><splashshown timesshown=\"2147483647\"/>");
  ASSERT_EQ(loose.getRecords().size(), 2u);
  EXPECT_EQ(loose.find("n")->timesshown, 0);
  loose.markShown("");
  EXPECT_EQ(loose.find("")->timesshown, 2147483647); // stays at the top of the range
  // A count that is no number reads 0 like a missing one; the rest is read.
  SplashShownRecords spoiled = recordsFrom(
      "<splashshown name=\"n\" timesshown=\"3\"/><splashshown runssincelastshown=\"q\" timesshown=\"nan\"/>");
  ASSERT_EQ(spoiled.getRecords().size(), 2u);
  EXPECT_EQ(spoiled.find("n")->timesshown, 3);
  EXPECT_EQ(spoiled.find("")->timesshown, 0);
  EXPECT_EQ(spoiled.find("")->runssincelastshown, 0);

  for (const char *damaged : {"", "<splashesshown><splashshown name=\"a\"", "\x89PNG garbage"}) {
    testsupport::writeFile(path, damaged);
    // The copy starts with two records, so an empty result shows that a failed load clears what
    // was held before.
    SplashShownRecords r = records;
    r.load(path);
    EXPECT_TRUE(r.getRecords().empty());
  }
}

// Records stand in order of age, oldest in front. Of 105 new names ad0 to ad4 fall out, so ad5
// leads the 100 that remain, and adding one more drops ad5 in turn.
TEST(SplashShownRecordsTest, OnlyTheNewestHundredAreKept) {
  SplashShownRecords records;
  std::vector<std::string> names;
  for (int i = 0; i < 105; ++i)
    names.push_back("ad" + std::to_string(i));
  records.noteNotChosen(names);
  ASSERT_EQ(records.getRecords().size(), SplashShownRecords::kMaxRecords);
  EXPECT_EQ(records.getRecords().front().name, "ad5");
  records.markShown("new");
  EXPECT_EQ(records.getRecords().size(), SplashShownRecords::kMaxRecords);
  EXPECT_EQ(records.getRecords().back().name, "new");
  EXPECT_EQ(records.find("ad5"), nullptr);
}

} // namespace
