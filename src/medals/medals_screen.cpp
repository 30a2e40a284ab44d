// The medals screen: two pages with the failure counters and the medal icons. It only reads
// the record. Each icon decides once, when its page creates it, whether it shows earned.
#include <string>

#include "game.h"
#include "record/award.h"
#include "medals/medals.h"
#include "record/keys.h"

namespace corv {
namespace {

constexpr const char* kScreen = "MedalsScreen_85";
// The one icon that keeps moving once earned: no stop on its frame 2, so it plays to its last
// frame, wraps to frame 1 and is sent on to frame 2 again by the same test.
constexpr std::string_view kLoopingIcon = "MedalBragh_91";

struct ScreenButton {
  const char* button;
  const char* handler;
};
constexpr ScreenButton kReturn{"returnmenu", "returnmenubuttonClicked"};
constexpr ScreenButton kRight{"rightarrow", "rightarrowbuttonClicked"};
constexpr ScreenButton kLeft{"leftarrow", "leftarrowbuttonClicked"};

std::string counter(Game& g, std::string_view key) {
  // The title seeds both counters before its medals button works.
  return plainNumber(g.record().get(key).value_or(0));
}

}  // namespace

void bindMedalsScreen(Binder& b, Game& g) {
  const Label medalsexit = b.label(kStoryTimeline, "medalsexit");
  auto screen = b.clip(kScreen);

  screen.onFrame(
      Frame{1},
      [&g](Clip& self) {
        self.stop();
        self.addHandler(kReturn.button, kReturn.handler);
        self.addHandler(kRight.button, kRight.handler);
        self.setText("total", counter(g, key::totalfails));
        self.setText("unique", counter(g, key::uniquefails));
      },
      Uses{{kReturn.button, kRight.button}, {"total", "unique"}});
  screen.onFrame(
      Frame{2},
      [](Clip& self) {
        self.stop();
        self.addHandler(kLeft.button, kLeft.handler);
      },
      Uses{{kLeft.button}});

  screen.handler(
      kRight.handler,
      [](Clip& self) {
        self.removeHandler(kRight.button, kRight.handler);
        self.gotoAndStop(Frame{2});
      },
      Uses{{kRight.button}});
  // Page 1's script runs again on the way back, so the counters are read anew.
  screen.handler(
      kLeft.handler,
      [](Clip& self) {
        self.removeHandler(kLeft.button, kLeft.handler);
        self.gotoAndStop(Frame{1});
      },
      Uses{{kLeft.button}});
  screen.handler(
      kReturn.handler,
      [medalsexit](Clip& self) {
        self.removeHandler(kReturn.button, kReturn.handler);
        self.removeHandler(kRight.button, kRight.handler);
        self.root().gotoAndPlay(medalsexit);
      },
      Uses{{kReturn.button, kRight.button}});

  for (const MedalRow& m : kMedals) {
    auto icon = b.clip(m.icon);
    // Exactly 1 is earned; anything else the record may hold shows not earned.
    icon.onFrame(Frame{1}, [&g, key = m.key](Clip& self) {
      self.stop();
      if (g.record().is(key, 1)) self.gotoAndPlay(Frame{2});
    });
    if (m.icon != kLoopingIcon) icon.onFrame(Frame{2}, [](Clip& self) { self.stop(); });
  }
}

}  // namespace corv
