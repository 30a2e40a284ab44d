// awardMedal and the banner's labels.
#include "record/award.h"

#include "game.h"

namespace corv {

void awardMedal(Game& g, Medal medal) {
  const std::string_view key = rowOf(medal).key, bannerLabel = rowOf(medal).banner;
  Record& r = g.record();
  if (!r.is(key, 0)) return;
  r.set(key, 1);
  g.services().records.store(r);
  auto it = g.bannerLabels.find(bannerLabel);
  Clip* banner = g.root().child("ach");
  // The medal is already set and stored by now, so a missing label or banner clip costs only the
  // animation.
  if (it == g.bannerLabels.end() || !banner) {
    g.log("no medal banner for \"" + std::string(bannerLabel) + "\"");
    return;
  }
  banner->gotoAndPlay(it->second);
  g.services().trace.emit("banner", {{"label", std::string(bannerLabel)}});
}

void bindMedalBanner(Binder& b, Game& g) {
  b.requireChild(kStoryTimeline, "ach");
  // awardMedal finds its frames only in this map; an award made before it is filled is still
  // recorded but shows no banner.
  for (const MedalRow& m : kMedals) g.bannerLabels.emplace(std::string(m.banner), b.label("MedalBanner", m.banner));
}

}  // namespace corv
