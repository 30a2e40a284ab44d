// The music links in the endings' credits: each button opens its track's page, and the first
// click anywhere earns the music medal. The medal is stored before the page opens, so it
// survives the game going to the background as the browser comes up.
#include <string>
#include <vector>

#include "endings/endings.h"
#include "game.h"
#include "record/award.h"
#include "settings.h"

namespace corv {
namespace {

struct Track {
  const char* button;  // its handler is the button's name followed by "Clicked"
  std::string_view page;
};

// One address per track, shared by every clip that carries its button.
constexpr Track kTracks[] = {
    {"musicskelvane", settings::musicSkelvane}, {"musicgrim", settings::musicGrim},
    {"musicrelax", settings::musicRelax},       {"musicelevator", settings::musicElevator},
    {"musicpsycosis", settings::musicPsycosis}, {"musicdanger", settings::musicDanger},
    {"musicworld", settings::musicWorld},       {"musicbrainbite", settings::musicBrainbite},
    {"musiconset", settings::musicOnset},       {"musiclove", settings::musicLove},
    {"music2012", settings::music2012},         {"musicrevenge", settings::musicRevenge},
};

struct MusicClip {
  const char* clip;
  std::vector<std::string> buttons;  // in the order their handlers are registered
};

const std::vector<MusicClip>& musicClips() {
  static const std::vector<MusicClip> clips = {
      {"CreditsFGunMusic_772", {"musicskelvane", "musicgrim", "musicrelax"}},
      {"CreditsTankMusic1_542", {"musicskelvane", "musicgrim", "musicelevator"}},
      {"CreditsTankMusic2_574", {"musicpsycosis", "musicdanger", "musicworld"}},
      {"CreditsDummiesMusic_548", {"musicpsycosis", "musicdanger", "musicbrainbite"}},
      {"CreditsPrototypeMusic1_999", {"musicskelvane", "musiconset", "musiclove"}},
      {"CreditsPrototypeMusic2_1000", {"music2012", "musicrevenge"}},
  };
  return clips;
}

const Track* track(std::string_view button) {
  for (const Track& t : kTracks)
    if (button == t.button) return &t;
  return nullptr;
}

}  // namespace

void bindCreditsMusic(Binder& b, Game& g) {
  for (const MusicClip& mc : musicClips()) {
    auto clip = b.clip(mc.clip);
    // Never detached: the links work as long as the clip is on screen.
    clip.onFrame(
        Frame{1},
        [&mc](Clip& self) {
          for (const auto& button : mc.buttons) self.addHandler(button, button + "Clicked");
        },
        Uses{mc.buttons});
    for (const auto& button : mc.buttons) {
      const Track* t = track(button);
      if (!t) {
        b.problem(b.content().topFile, "no page is set for the music button \"" + button + "\"");
        continue;
      }
      clip.handler(
          button + "Clicked",
          [&g, page = t->page](Clip&) {
            awardMedal(g, Medal::Music);
            g.openUrl(page);
          },
          Uses{{button}});
    }
  }
}

}  // namespace corv
