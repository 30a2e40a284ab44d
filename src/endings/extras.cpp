// The title extras: the game's own credits and their way back, the earlier-titles panel that
// opens and closes, and the four link buttons inside it. None of them touches the record.
#include <string>

#include "endings/endings.h"
#include "game.h"
#include "settings.h"

namespace corv {
namespace {

struct Link {
  const char* button;
  const char* handler;
  std::string_view page;
};

constexpr Link kLinks[] = {
    {"twitter", "twitterbuttonClicked", settings::makerSocialPage},
    {"quillhaven", "quillhavenbuttonClicked", settings::makerWebSite},
    {"orvo", "orvoClicked", settings::storeOrvo},
    {"pelk", "pelkClicked", settings::storePelk},
};

constexpr const char* kPanel = "TitlePreviousMov_71";
constexpr int kPanelOpen = 9;
constexpr int kPanelClosing = 10;
constexpr int kPanelClosed = 15;

void bindCredits(Binder& b) {
  const Label creditsdown = b.label(kStoryTimeline, "creditsdown");
  auto credits = b.clip("MenuCredits_115");
  credits.onFrame(
      Frame{1}, [](Clip& self) { self.addHandler("returnmenu", "returnmenubuttonClicked"); },
      Uses{{"returnmenu"}});
  // The clip stays on screen through "creditsdown"; stopped, it cannot wrap to frame 1 and
  // register the handler again, so a second tap on the way back does nothing.
  credits.handler(
      "returnmenubuttonClicked",
      [creditsdown](Clip& self) {
        self.stop();
        self.removeHandler("returnmenu", "returnmenubuttonClicked");
        self.root().gotoAndPlay(creditsdown);
      },
      Uses{{"returnmenu"}});
}

// Closed on frame 1, opening 2..9, open on 9, closing 10..15. No handler is ever detached.
void bindPanel(Binder& b) {
  auto panel = b.clip(kPanel);
  panel.onFrame(
      Frame{1},
      [](Clip& self) {
        self.stop();
        self.addHandler("previousgames", "previousgamesClicked");
      },
      Uses{{"previousgames"}});
  panel.handler("previousgamesClicked", [](Clip& self) { self.gotoAndPlay(Frame{2}); }, Uses{{"previousgames"}});
  panel.onFrame(
      Frame{kPanelOpen},
      [](Clip& self) {
        self.stop();
        self.addHandler("previousgames2", "previousgames2Clicked");
      },
      Uses{{"previousgames2"}});
  panel.handler(
      "previousgames2Clicked", [](Clip& self) { self.gotoAndPlay(Frame{kPanelClosing}); }, Uses{{"previousgames2"}});
  panel.onFrame(Frame{kPanelClosed}, [](Clip& self) { self.gotoAndPlay(Frame{1}); });
}

void bindLinks(Binder& b, Game& g) {
  auto links = b.clip("moreshizz_73");
  Uses all;
  for (const Link& l : kLinks) all.buttons.emplace_back(l.button);
  links.onFrame(
      Frame{1},
      [](Clip& self) {
        for (const Link& l : kLinks) self.addHandler(l.button, l.handler);
      },
      all);
  // A link opens its page and nothing else.
  for (const Link& l : kLinks)
    links.handler(l.handler, [&g, page = l.page](Clip&) { g.openUrl(page); }, Uses{{l.button}});
}

}  // namespace

void bindTitleExtras(Binder& b, Game& g) {
  bindCredits(b);
  bindPanel(b);
  bindLinks(b, g);
}

}  // namespace corv
