#include "host/session.h"

#include <algorithm>
#include <string_view>

#include "host/play_log.h"
#include "record/keys.h"

namespace corv {

Session::Session(const Content& content, SessionSetup services) : content_(&content), host_(std::move(services)) {
  build();
}

Session::~Session() = default;

void Session::build() {
  stage_.reset();
  game_.reset();
  shell_.clear();
  ads_ = makeAdService(host_.adsMode);
  if (!ads_) ads_ = makeAdService("offline");
  services_ = std::make_unique<Services>(
      Services{host_.records, *ads_, host_.browser, host_.random, host_.log, shell_, host_.trace});
  host_.records.attach(&host_.log, &host_.trace);
  game_ = makeGame(*content_, *services_);
  stage_ = std::make_unique<Stage>(*content_, game_->behaviours(), host_.trace);
  stage_->setLog(&host_.log);
  game_->attach(*stage_);
  ads_->attach(&host_.trace, stage_.get());
}

void Session::start() {
  if (host_.readRecordAhead) host_.records.readAhead(std::string(kRecordName));
  stage_->start();
}

void Session::step() {
  ads_->onFrame();
  stage_->advance();
  watchStore();
}

bool Session::tap(const std::string& path) {
  const bool tapped = tapPath(*stage_, ads_.get(), path);
  if (tapped && log_) log_->tap(frame(), path);
  watchStore();
  return tapped;
}

bool Session::tapAt(float x, float y) {
  const DisplayList dl = display();
  const DisplayItem* b = dl.buttonAt(x, y);
  return b && tapItem(*b);
}

bool Session::tapItem(const DisplayItem& it) {
  // Named before the tap, which may take the button off the stage.
  std::string path = log_ ? pathOf(it) : std::string();
  const bool tapped = corv::tapItem(*stage_, ads_.get(), it);
  if (tapped && log_) log_->tap(frame(), std::move(path));
  watchStore();
  return tapped;
}

// The record's device is looked at after every frame and tap (a store happens inside one), and
// only until it has refused once: the notice is said once a session.
void Session::watchStore() {
  if (!noticeFrom_ && host_.records.cannotSave()) noticeFrom_ = frame();
}

std::string_view Session::notice() const {
  if (!noticeFrom_) return {};
  const uint64_t shown = frame() - *noticeFrom_;
  return shown < static_cast<uint64_t>(kNoticeSeconds * std::max(1, content_->frameRate)) ? kCannotSave : std::string_view();
}

DisplayList Session::display() const {
  DisplayList dl;
  display(dl);
  return dl;
}

void Session::display(DisplayList& out) const {
  buildDisplayList(*stage_, ads_.get(), out, notice());
}

namespace {

// The clips whose buttons are bonuses: play goes on by itself while they are on screen, so a
// tap on them is never what play waits for.
constexpr std::string_view kBonusClips[] = {
    "Intro_120",                                            // the intro's skip
    "Butterfingers_518", "FirinLazerMoon_575", "GoldenBananaMain_748",
    "LOLROFLMEDALSSS_868", "ScoutBEEHH_545", "MedalMulan_693",  // the hidden gags and the letter puzzle
    "CreditsDummiesMusic_548", "CreditsFGunMusic_772", "CreditsPrototypeMusic1_999",
    "CreditsPrototypeMusic2_1000", "CreditsTankMusic1_542", "CreditsTankMusic2_574",  // music links
};

// Whether a shown clip has a button that answers a tap; with skipBonus, the bonus clips' buttons
// do not count.
bool anyLive(const Clip& c, bool skipBonus) {
  if (!c.attached()) return false;
  const bool bonus = skipBonus && std::find(std::begin(kBonusClips), std::end(kBonusClips), c.cls().name) != std::end(kBonusClips);
  if (!bonus)
    for (const auto& b : c.buttons())
      if (!b.handlers.empty()) return true;
  for (const auto& child : c.children())
    if (anyLive(*child, skipBonus)) return true;
  return false;
}

}  // namespace

std::span<const std::string_view> Session::bonusClips() { return kBonusClips; }

bool Session::anyTappable() const {
  if (ads_->showing()) return true;
  const Clip* root = stage_->rootOrNull();
  return root && anyLive(*root, false);
}

bool Session::waitsForPlayer() const {
  if (ads_->showing()) return true;
  const Clip* root = stage_->rootOrNull();
  return root && anyLive(*root, true);
}

void Session::focus(bool gained) {
  if (log_) log_->focus(frame(), gained);
  stage_->deliver([&] { shell_.notifyFocus(gained); });
}

void Session::end() { host_.records.endRun(); }

void Session::playOn(const Content& content) {
  content_ = &content;
  frameBase_ = 0;
  build();
}

void Session::restart() {
  if (log_) log_->restart(frame());
  end();
  frameBase_ += stage_->tick();
  build();
  start();
}

}  // namespace corv
