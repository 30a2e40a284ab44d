// The music links in the endings' credits: the first click anywhere awards the music medal and
// stores it before its page opens; every later click on any link only opens its page, one new
// window per click; a track shared by several clips opens one address from each.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game.h"
#include "record/keys.h"
#include "settings.h"
#include "support/harness.h"

namespace corv::test {
namespace {

using Play = corv::test::Run;

struct Link {
  const char* clip;
  const char* button;
  std::string_view page;
};

// The 17 links, grouped by the ending whose credits carry them (the story label that plays it).
struct Credits {
  const char* ending;
  std::vector<Link> links;
};

const std::vector<Credits>& allCredits() {
  namespace s = settings;
  static const std::vector<Credits> credits = {
      {"tank",
       {{"CreditsTankMusic1_542", "musicskelvane", s::musicSkelvane},
        {"CreditsTankMusic1_542", "musicgrim", s::musicGrim},
        {"CreditsTankMusic1_542", "musicelevator", s::musicElevator},
        {"CreditsTankMusic2_574", "musicpsycosis", s::musicPsycosis},
        {"CreditsTankMusic2_574", "musicdanger", s::musicDanger},
        {"CreditsTankMusic2_574", "musicworld", s::musicWorld}}},
      {"acredits",
       {{"CreditsFGunMusic_772", "musicskelvane", s::musicSkelvane},
        {"CreditsFGunMusic_772", "musicgrim", s::musicGrim},
        {"CreditsFGunMusic_772", "musicrelax", s::musicRelax}}},
      {"dummies",
       {{"CreditsDummiesMusic_548", "musicpsycosis", s::musicPsycosis},
        {"CreditsDummiesMusic_548", "musicdanger", s::musicDanger},
        {"CreditsDummiesMusic_548", "musicbrainbite", s::musicBrainbite}}},
      {"prototype",
       {{"CreditsPrototypeMusic1_999", "musicskelvane", s::musicSkelvane},
        {"CreditsPrototypeMusic1_999", "musiconset", s::musicOnset},
        {"CreditsPrototypeMusic1_999", "musiclove", s::musicLove},
        {"CreditsPrototypeMusic2_1000", "music2012", s::music2012},
        {"CreditsPrototypeMusic2_1000", "musicrevenge", s::musicRevenge}}},
  };
  return credits;
}

std::vector<std::string> kinds(const Play& run) {
  std::vector<std::string> out;
  for (const auto& e : run.trace.events) {
    const std::string k = e["event"];
    if (k == "store" || k == "open" || k == "log") out.push_back(k);
    if (k == "jump") out.push_back("jump " + std::string(e["clip"]));
    if (k == "banner") out.push_back("banner " + std::string(e["label"]));
  }
  return out;
}

// Taps one link on screen and returns what it did.
std::vector<std::string> click(Play& run, const Link& l) {
  run.untilTappable(l.button, 2500);
  const std::string path = run.pathOf(l.button);
  EXPECT_NE(path.find(l.clip), std::string::npos) << path;
  run.trace.clear();
  run.tap(l.button);
  return kinds(run);
}

TEST(CreditsMusic, FirstClickAwardsThenEveryLinkOnlyOpensItsPage) {
  Play run;
  run.toTitle();
  std::map<std::string, std::set<std::string>> pagesOfButton;
  std::set<std::string> pages;
  bool first = true;
  for (const Credits& c : allCredits()) {
    SCOPED_TRACE(c.ending);
    run.jump(c.ending);
    for (const Link& l : c.links) {
      SCOPED_TRACE(std::string(l.clip) + " " + l.button);
      const auto did = click(run, l);
      if (first) {
        // Awarded and stored before the page opens.
        EXPECT_EQ(did, (std::vector<std::string>{"store", "jump root/ach", "banner music", "open"}));
        EXPECT_EQ(run.store->readStored(std::string(kRecordName))->at("musicach"), 1.0);
        first = false;
      } else {
        EXPECT_EQ(did, std::vector<std::string>{"open"});
      }
      ASSERT_FALSE(run.browser.opened.empty());
      EXPECT_EQ(run.browser.opened.back(), l.page);
      pagesOfButton[l.button].insert(run.browser.opened.back());
      pages.insert(run.browser.opened.back());
      // A second click is a second window.
      const size_t windows = run.browser.opened.size();
      run.tap(l.button);
      EXPECT_EQ(run.browser.opened.size(), windows + 1);
      EXPECT_EQ(run.browser.opened.back(), l.page);
    }
  }
  EXPECT_EQ(pages.size(), 12u) << "one address per track";
  for (const auto& [button, opened] : pagesOfButton) EXPECT_EQ(opened.size(), 1u) << button;
  EXPECT_EQ(run.record().get("musicach"), 1.0);
}

// The music button of the ball-and-chain fail screen opens its page but is not a credits link.
TEST(CreditsMusic, TheFailScreenMusicButtonNeverAwardsTheMedal) {
  Play run;
  run.toTitle();
  run.jump("ballnchain");
  run.untilTappable("musickrank", 600);
  for (int i = 0; i < 2; ++i) run.tap("musickrank");
  EXPECT_EQ(run.record().get("musicach"), 0.0);
  for (const auto& e : run.trace.of("banner")) EXPECT_NE(e["label"], "music");
  EXPECT_EQ(run.browser.opened, (std::vector<std::string>{std::string(settings::musicKrank),
                                                          std::string(settings::musicKrank)}));
  // The credits still award it at their first click.
  const Link& firstLink = allCredits()[0].links[0];
  run.jump(allCredits()[0].ending);
  EXPECT_EQ(click(run, firstLink), (std::vector<std::string>{"store", "jump root/ach", "banner music", "open"}));
}

}  // namespace
}  // namespace corv::test
