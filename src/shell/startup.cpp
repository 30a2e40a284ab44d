// Start-up and the title: the splash, the focus handlers, the advertisement gate, the title with
// its three buttons, and the short stretches that hold the medals screen, the credits menu and
// the intro and lead back to the title.
#include <string>

#include "game.h"
#include "record/open_record.h"
#include "settings.h"
#include "story/labels.h"
#include "shell/shell.h"

namespace corv {
namespace {

struct TitleButton {
  const char* button;
  const char* handler;
  const char* target;
};

constexpr TitleButton kTitleButtons[] = {
    {"playbutton", "playbuttonClicked", "gamestart"},
    {"medalsbutton", "medalsbuttonClicked", "medals"},
    {"creditsbutton", "creditsbuttonClicked", "creditsmenu"},
};

}  // namespace

void bindStartup(Binder& b, Game& g) {
  const Label adgo = b.label(kStoryTimeline, "adgo");
  const Label title = b.label(kStoryTimeline, "title");
  const Label menu = b.label(kStoryTimeline, "menu");
  auto timeline = b.clip(kStoryTimeline);

  // Focus only sets the volume: nothing is paused, stored or jumped to.
  auto handleDeactivate = [&g] { g.stage().setVolume(0); };
  auto handleActivate = [&g] { g.stage().setVolume(1); };

  timeline.onFrame(Frame{1}, [&g, handleDeactivate, handleActivate](Clip& self) {
    self.stop();
    g.services().shell.subscribeDeactivate(handleDeactivate);
    g.services().shell.subscribeActivate(handleActivate);
  });
  // The splash moves play on by itself.
  b.clip("Sponsors_1").onFrame(Frame{156}, [adgo](Clip& self) { self.root().gotoAndPlay(adgo); });

  // The advertisement gate, in this order. Notifications arrive only after this script has
  // finished, so subscribing to "received" after the request loses nothing.
  timeline.onFrame(Frame{story::kAdGateFrame}, [&g, title, menu](Clip& self) {
    self.stop();
    AdService& ads = g.services().ads;
    if (!ads.isSupported()) {
      self.gotoAndPlay(menu);
      return;
    }
    const std::string unit(settings::interstitialUnitId);
    ads.initialize(unit);
    ads.subscribe(AdNotification::FailedToReceive, [&g, title](bool) { g.root().gotoAndPlay(title); });
    ads.subscribe(AdNotification::Dismissed, [&g, title](bool) { g.root().gotoAndPlay(title); });
    ads.requestInterstitial(unit, /*autoShow=*/false);
    ads.subscribe(AdNotification::Received, [&g](bool isInterstitial) {
      if (!isInterstitial) return;
      g.log("Interstitial has loaded");
      g.services().ads.showInterstitial();
    });
    if (ads.isInterstitialReady()) ads.showInterstitial();
  });

  // The title: all three steps run before any click can be handled, so a title button always
  // finds the record open.
  Uses titleButtons;
  for (const auto& t : kTitleButtons) titleButtons.buttons.emplace_back(t.button);
  timeline.onFrame(
      Frame{story::kTitleFrame},
      [&g](Clip& self) {
        self.stop();
        for (const auto& t : kTitleButtons) self.addHandler(t.button, t.handler);
        openAndSeedRecord(g);
      },
      titleButtons);
  // Each title button detaches all three handlers first, so one tap is one jump.
  for (const auto& t : kTitleButtons) {
    timeline.handler(
        t.handler,
        [target = b.label(kStoryTimeline, t.target)](Clip& self) {
          for (const auto& x : kTitleButtons) self.removeHandler(x.button, x.handler);
          self.gotoAndPlay(target);
        },
        titleButtons);
  }

  auto hold = [](Clip& self) { self.stop(); };
  auto backToTitle = [title](Clip& self) { self.gotoAndPlay(title); };
  timeline.onFrame(Frame{story::kMedalsFrame}, hold);
  timeline.onFrame(Frame{story::kMedalsExit}, backToTitle);
  timeline.onFrame(Frame{story::kCreditsFrame}, hold);
  timeline.onFrame(Frame{story::kCreditsExit}, backToTitle);
  timeline.onFrame(Frame{story::kIntroFrame}, hold);
  // The remaining labels of this stretch are sent by the medals screen and the credits menu.
  b.label(kStoryTimeline, "medalsexit");
  b.label(kStoryTimeline, "creditsdown");
}

}  // namespace corv
