// The hidden quest through the prison: the key, the leap that picks the way into the prison, the
// alternative prison that frees the police, the prison pictures that show it, and the flash drive
// with its button. Each clip reads the story flags afresh on every showing and only ever sets a
// flag to 1; none stores the record, so the flags reach the device with its next store.
#include <array>

#include "game.h"
#include "interactive/interactive.h"
#include "record/keys.h"

namespace corv {
namespace {

// Frames on which a clip only holds: the ends of the pickups and of the picture animations.
struct Hold {
  const char* cls;
  Frame frame;
};

constexpr auto kHolds = std::to_array<Hold>({
    {"BGS_Keymain_798", Frame{22}},
    {"BGS_Flashdrive_882", Frame{28}},
    {"asd_880", Frame{2}},
    {"DavePrisonB_856", Frame{2}},
    {"DavePrisonHack_866", Frame{56}},
    {"DavePrisonHack_866", Frame{57}},
    {"DavePrisonPGlove_872", Frame{56}},
    {"DavePrisonPGlove_872", Frame{57}},
});

}  // namespace

void bindCollectibles(Binder& b, Game& g) {
  for (const Hold& h : kHolds) b.clip(h.cls).onFrame(h.frame, [](Clip& self) { self.stop(); });
  auto is1 = [&g](std::string_view k) { return g.record().is(k, 1); };
  auto set1 = [&g](std::string_view k) { g.record().set(k, 1); };

  // The key: once taken, every later showing stands on its end frame with nothing to tap.
  auto key = b.clip("BGS_Keymain_798");
  key.onFrame(
      Frame{1},
      [is1](Clip& self) {
        if (is1(key::goronkey)) {
          self.gotoAndStop(Frame{22});
          return;
        }
        self.stop();
        self.addHandler("keyy", "keyyClicked");
      },
      Uses{{"keyy"}});
  key.handler(
      "keyyClicked",
      [set1](Clip& self) {
        set1(key::goronkey);
        self.gotoAndPlay(Frame{2});
      },
      Uses{{"keyy"}});

  auto drive = b.clip("BGS_Flashdrive_882");
  drive.onFrame(
      Frame{1},
      [](Clip& self) {
        self.stop();
        self.addHandler("fd", "fdClicked");
      },
      Uses{{"fd"}});
  drive.handler(
      "fdClicked",
      [set1](Clip& self) {
        self.gotoAndPlay(Frame{2});
        set1(key::flashdrive);
      },
      Uses{{"fd"}});

  // The holder offers the flash drive only between freeing the police and taking it.
  b.clip("asd_880").onFrame(Frame{1}, [is1](Clip& self) {
    if (is1(key::policefree) && !is1(key::flashdrive)) self.gotoAndStop(Frame{2});
    else self.stop();
  });

  auto button = b.clip("Flashdrive_951");
  button.onFrame(Frame{1}, [is1](Clip& self) {
    self.stop();
    if (is1(key::flashdrive)) self.gotoAndStop(Frame{2});
  });
  button.onFrame(
      Frame{2},
      [](Clip& self) {
        self.stop();
        self.addHandler("fdb", "fdbClicked");
      },
      Uses{{"fdb"}});
  button.handler(
      "fdbClicked", [target = b.label(kStoryTimeline, "cccpassword")](Clip& self) { self.root().gotoAndPlay(target); },
      Uses{{"fdb"}});

  // The side door into the prison opens only for a player with the key whose police are still
  // locked up; freeing them closes it for good.
  b.clip("LeapScene_843")
      .onFrame(Frame{376}, [is1, alt = b.label(kStoryTimeline, "bprisonalt"), trans = b.label(kStoryTimeline, "bprisontrans")](
                               Clip& self) {
        self.root().gotoAndPlay(is1(key::goronkey) && !is1(key::policefree) ? alt : trans);
      });
  b.clip("PrisonAlt_852").onFrame(Frame{161}, [set1, trans = b.label(kStoryTimeline, "bprisontrans")](Clip& self) {
    set1(key::policefree);
    self.root().gotoAndPlay(trans);
  });

  // The prison pictures: the freed state, or the locked-up state (played for the two animated ones).
  b.clip("DavePrisonB_856").onFrame(Frame{1}, [is1](Clip& self) {
    self.stop();
    if (is1(key::policefree)) self.gotoAndStop(Frame{2});
  });
  b.clip("DavePrisonHack_866").onFrame(Frame{1}, [is1](Clip& self) {
    if (is1(key::policefree)) self.gotoAndStop(Frame{57});
    else self.gotoAndPlay(Frame{2});
  });
  b.clip("DavePrisonPGlove_872").onFrame(Frame{1}, [is1](Clip& self) {
    if (is1(key::policefree)) self.gotoAndStop(Frame{57});
    else self.play();
  });

  // Nothing in the game reads this flag.
  b.clip("BGS_DaveFall_881").onFrame(Frame{39}, [set1](Clip& self) {
    set1(key::davefall);
    self.stop();
  });
}

}  // namespace corv
