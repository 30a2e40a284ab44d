// The two menu battles: one table of two rows and the one piece of code that runs a row. A battle
// holds on its menu until a command is tapped; a losing command's stretch ends on a held frame
// carrying its fail screen, the winning one passes the medal frame and leaves for "aftervg".
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game.h"
#include "interactive/interactive.h"
#include "record/award.h"

namespace corv {
namespace {

struct Command {
  const char* button;
  const char* handler;
  const char* label;    // where the command's stretch starts in the battle clip
  const char* outcome;  // the fail screen its stretch ends on, or nullptr for the win
};

// A losing stretch ends on a held frame: the frame its fail screen is placed on in the battle clip.
struct Battle {
  const char* cls;
  Frame menu;
  Frame medal;
  Medal earns;  // awarded on the medal frame
  Frame exit;
  std::array<Command, 4> commands;
};

constexpr auto kBattles = std::to_array<Battle>({
    {"EarthboundBattle_434", Frame{147}, Frame{1106}, Medal::Eb, Frame{1276},
     {{{"bash", "bashClicked", "bash", "FAILEBBash_451"},
       {"psi", "psiClicked", "psi", "FAILEBPSI_456"},
       {"goods", "goodsClicked", "goods", nullptr},
       {"defend", "defendClicked", "defend", "FAILEBDefend_452"}}}},
    {"FFVIScene_368", Frame{89}, Frame{1085}, Medal::Ff, Frame{1242},
     {{{"fight", "fightClicked", "fight", "FAILFFVIFight_402"},
       {"blitz", "blitzClicked", "blitz", "FAILFFVIBlitz_412"},
       {"tools", "toolsClicked", "tools", nullptr},
       {"magic", "magicClicked", "magic", "FAILFFVIMagic_421"}}}},
});

// The held frames of a battle: where each losing command's fail screen stands (the last frame of
// its first placement), in the order of the commands. A fail screen not placed is a problem.
std::vector<Frame> heldFrames(Binder& b, const Battle& battle) {
  std::vector<Frame> held;
  const ClipClass* cls = b.content().find(battle.cls);
  if (!cls) return held;
  for (const Command& c : battle.commands) {
    if (!c.outcome) continue;
    const auto p = std::find_if(cls->children.begin(), cls->children.end(),
                                [&](const Placement& k) { return k.className == c.outcome; });
    if (p != cls->children.end()) held.push_back(p->to);
    else
      b.problem(cls->file + ": clips." + cls->name + ".children",
                std::string("the stretch of \"") + c.label + "\" ends on " + c.outcome + ", which is not placed");
  }
  return held;
}

// A command's stretch runs from its label to the first scripted stop after it: a held frame for a
// losing command, which must carry that command's fail screen, and the medal frame for the win.
void checkStretches(Binder& b, const Battle& battle, const std::vector<Frame>& held) {
  const ClipClass* cls = b.content().find(battle.cls);
  if (!cls) return;
  const std::string where = cls->file + ": clips." + cls->name;
  for (const Command& c : battle.commands) {
    const auto start = cls->label(c.label);
    if (!start) continue;  // reported by the label lookup
    std::optional<Frame> end;
    for (Frame h : held)
      if (h >= *start && (!end || h < *end)) end = h;
    if (!c.outcome) {
      if (battle.medal < *start || (end && *end < battle.medal))
        b.problem(where + ".labels", std::string("the winning command \"") + c.label +
                                         "\" must run into the medal frame " + std::to_string(battle.medal.value) +
                                         " without passing a held frame");
      continue;
    }
    bool carries = false;
    if (end)
      for (const Placement& p : cls->children)
        if (p.className == c.outcome && p.covers(*end)) carries = true;
    if (!carries)
      b.problem(where + ".children", std::string("the stretch of \"") + c.label + "\" must end on a held frame carrying " +
                                         c.outcome);
  }
}

}  // namespace

void bindBattles(Binder& b, Game& g) {
  const Label aftervg = b.label(kStoryTimeline, "aftervg");
  auto hold = [](Clip& self) { self.stop(); };

  for (const Battle& battle : kBattles) {
    auto clip = b.clip(battle.cls);
    Uses menu;
    for (const Command& c : battle.commands) menu.buttons.emplace_back(c.button);
    clip.onFrame(
        battle.menu,
        [&battle](Clip& self) {
          self.stop();
          for (const Command& c : battle.commands) self.addHandler(c.button, c.handler);
        },
        menu);
    // The command buttons live only on the menu frame, so a command plays once per tap.
    for (const Command& c : battle.commands)
      clip.handler(c.handler, [target = b.label(battle.cls, c.label)](Clip& self) { self.gotoAndPlay(target); },
                   Uses{{c.button}});
    const std::vector<Frame> held = heldFrames(b, battle);
    for (Frame h : held) clip.onFrame(h, hold);
    clip.onFrame(battle.medal, [&g, &battle](Clip&) { awardMedal(g, battle.earns); });
    clip.onFrame(battle.exit, [aftervg](Clip& self) { self.root().gotoAndPlay(aftervg); });
    checkStretches(b, battle, held);
  }
  // The second battle's load bar (FFVILoadBar_372) is content only: it fills and stops. It moves
  // no battle, so nothing but a tap on the menu ever plays a command.
}

}  // namespace corv
