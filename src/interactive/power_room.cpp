// The power room: the power scene `MEPower` idles in two loops while the choices clip offers four
// switches; a switch's short animation ends on a trigger frame that sends the power scene to its
// outcome. The choices clip is placed only inside the idle loops, so it leaves the screen as the
// power scene jumps away and each tap takes effect once.
#include <array>

#include "game.h"
#include "interactive/interactive.h"
#include "record/award.h"

namespace corv {
namespace {

constexpr const char* kPower = "MEPowerScene_699";
constexpr const char* kChoices = "MEChoices_700";
constexpr const char* kDivert = "MEDivertScene_725";

struct Choice {
  const char* button;
  const char* handler;
  const char* label;  // played in the choices clip
};

constexpr auto kChoiceButtons = std::to_array<Choice>({
    {"botright", "botrightClicked", "frontright"},
    {"midright", "midrightClicked", "middleright"},
    {"topright", "toprightClicked", "topright"},
    {"midleft", "midleftClicked", "middleleft"},
});

struct Trigger {
  Frame frame;  // of the choices clip
  const char* powerLabel;
};

constexpr auto kTriggers = std::to_array<Trigger>({
    {Frame{19}, "nohelp"},
    {Frame{29}, "powerreroute"},
    {Frame{39}, "poweroff"},
    {Frame{54}, "animalnoise"},
});

struct IdleLoop {
  Frame end;  // of the power scene
  const char* label;
};

constexpr auto kLoops = std::to_array<IdleLoop>({{Frame{239}, "loopa"}, {Frame{502}, "loopb"}});

struct Leaving {
  Frame end;  // of the power scene
  const char* storyLabel;
};

constexpr auto kLeaving = std::to_array<Leaving>({
    {Frame{568}, "meoff"},
    {Frame{652}, "menohelp"},
    {Frame{738}, "mepowerreroute"},
});

constexpr Frame kAnimalMedal{275};
constexpr Frame kDivertEnds{513};

}  // namespace

void bindPowerRoom(Binder& b, Game& g) {
  b.requireChild(kStoryTimeline, "MEPower");

  auto choices = b.clip(kChoices);
  Uses all;
  for (const Choice& c : kChoiceButtons) all.buttons.emplace_back(c.button);
  choices.onFrame(
      Frame{1},
      [](Clip& self) {
        self.stop();
        for (const Choice& c : kChoiceButtons) self.addHandler(c.button, c.handler);
      },
      all);
  for (const Choice& c : kChoiceButtons)
    choices.handler(
        c.handler,
        [target = b.label(kChoices, c.label)](Clip& self) {
          for (const Choice& x : kChoiceButtons) self.removeHandler(x.button, x.handler);
          self.gotoAndPlay(target);
        },
        all);
  for (const Trigger& t : kTriggers)
    choices.onFrame(t.frame, [&g, target = b.label(kPower, t.powerLabel)](Clip&) {
      if (Clip* power = g.root().child("MEPower")) power->gotoAndPlay(target);
      else g.log("the power scene MEPower is not on screen");
    });

  auto power = b.clip(kPower);
  for (const IdleLoop& l : kLoops)
    power.onFrame(l.end, [target = b.label(kPower, l.label)](Clip& self) { self.gotoAndPlay(target); });
  power.onFrame(kAnimalMedal, [&g](Clip&) { awardMedal(g, Medal::Animal); });
  for (const Leaving& l : kLeaving)
    power.onFrame(l.end, [target = b.label(kStoryTimeline, l.storyLabel)](Clip& self) {
      self.stop();
      self.root().gotoAndPlay(target);
    });

  b.clip(kDivert).onFrame(kDivertEnds,
                          [afinal = b.label(kStoryTimeline, "afinal")](Clip& self) { self.root().gotoAndPlay(afinal); });
}

}  // namespace corv
