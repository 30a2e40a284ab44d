// The hidden quest through the prison: the key, the leap that picks the way into the prison, the
// alternative prison that frees the police, the prison pictures that show it, and the flash drive
// with its button. Each clip reads the story flags afresh on every showing and only ever sets a
// flag to 1; none stores the record, so the flags reach the device with its next store.
#include <array>
#include <string_view>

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

// The story flags as the quest reads and writes them; copied into each script.
struct Flags {
  Game* g;
  bool is1(std::string_view k) const { return g->record().is(k, 1); }
  void set1(std::string_view k) const { g->record().set(k, 1); }
};

void bindKey(Binder& b, Flags f) {
  // The key: once taken, every later showing stands on its end frame with nothing to tap.
  auto pickup = b.clip("BGS_Keymain_798");
  pickup.onFrame(
      Frame{1},
      [f](Clip& self) {
        if (f.is1(key::goronkey)) {
          self.gotoAndStop(Frame{22});
          return;
        }
        self.stop();
        self.addHandler("keyy", "keyyClicked");
      },
      Uses{{"keyy"}});
  pickup.handler(
      "keyyClicked",
      [f](Clip& self) {
        f.set1(key::goronkey);
        self.gotoAndPlay(Frame{2});
      },
      Uses{{"keyy"}});
}

// The flash drive, its holder and the button that leads to the door code.
void bindFlashDrive(Binder& b, Flags f) {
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
      [f](Clip& self) {
        self.gotoAndPlay(Frame{2});
        f.set1(key::flashdrive);
      },
      Uses{{"fd"}});

  // The holder offers the flash drive only between freeing the police and taking it.
  b.clip("asd_880").onFrame(Frame{1}, [f](Clip& self) {
    if (f.is1(key::policefree) && !f.is1(key::flashdrive)) self.gotoAndStop(Frame{2});
    else self.stop();
  });

  auto button = b.clip("Flashdrive_951");
  button.onFrame(Frame{1}, [f](Clip& self) {
    self.stop();
    if (f.is1(key::flashdrive)) self.gotoAndStop(Frame{2});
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
}

void bindPrison(Binder& b, Flags f) {
  // The side door into the prison opens only for a player with the key whose police are still
  // locked up; freeing them closes it for good.
  b.clip("LeapScene_843")
      .onFrame(Frame{376}, [f, alt = b.label(kStoryTimeline, "bprisonalt"), trans = b.label(kStoryTimeline, "bprisontrans")](
                               Clip& self) {
        self.root().gotoAndPlay(f.is1(key::goronkey) && !f.is1(key::policefree) ? alt : trans);
      });
  b.clip("PrisonAlt_852").onFrame(Frame{161}, [f, trans = b.label(kStoryTimeline, "bprisontrans")](Clip& self) {
    f.set1(key::policefree);
    self.root().gotoAndPlay(trans);
  });

  // The prison pictures: the freed state, or the locked-up state (played for the two animated ones).
  b.clip("DavePrisonB_856").onFrame(Frame{1}, [f](Clip& self) {
    self.stop();
    if (f.is1(key::policefree)) self.gotoAndStop(Frame{2});
  });
  b.clip("DavePrisonHack_866").onFrame(Frame{1}, [f](Clip& self) {
    if (f.is1(key::policefree)) self.gotoAndStop(Frame{57});
    else self.gotoAndPlay(Frame{2});
  });
  b.clip("DavePrisonPGlove_872").onFrame(Frame{1}, [f](Clip& self) {
    if (f.is1(key::policefree)) self.gotoAndStop(Frame{57});
    else self.play();
  });

  // Nothing in the game reads this flag.
  b.clip("BGS_DaveFall_881").onFrame(Frame{39}, [f](Clip& self) {
    f.set1(key::davefall);
    self.stop();
  });
}

}  // namespace

void bindCollectibles(Binder& b, Game& g) {
  for (const Hold& h : kHolds) b.clip(h.cls).onFrame(h.frame, [](Clip& self) { self.stop(); });
  const Flags f{&g};
  bindKey(b, f);
  bindFlashDrive(b, f);
  bindPrison(b, f);
}

}  // namespace corv
