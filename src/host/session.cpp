#include "host/session.h"

#include <algorithm>
#include <string_view>

#include "record/keys.h"

namespace corv {

Session::Session(const Content& content, SessionSetup services) : content_(content), host_(std::move(services)) {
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
  game_ = makeGame(content_, *services_);
  stage_ = std::make_unique<Stage>(content_, game_->behaviours(), host_.trace);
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
  watchStore();
  return tapped;
}

bool Session::tapAt(float x, float y) {
  const DisplayList dl = display();
  const DisplayItem* b = dl.buttonAt(x, y);
  return b && tapItem(*b);
}

bool Session::tapItem(const DisplayItem& it) {
  const bool tapped = corv::tapItem(*stage_, ads_.get(), it);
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
  return shown < static_cast<uint64_t>(kNoticeSeconds * std::max(1, content_.frameRate)) ? kCannotSave : std::string_view();
}

namespace {

constexpr float kNoticePx = 22;
constexpr uint32_t kNoticeColor = 0x3a1e1e;

// The notice as a band of the top layer, at the first of a few places along the stage's middle
// line where it covers no button, caption or text of the stage; over the top edge when none is.
void addNotice(DisplayList& dl, std::string_view text) {
  const float lineW = textWidth(text, kNoticePx), lineH = kNoticePx * kLineHeight;
  const float w = std::min(dl.width - 16, lineW + 2 * kBandMargin), h = lineH + 2 * kBandPad;
  const float x = (dl.width - w) / 2;
  const float ys[] = {dl.height * 0.12f, dl.height * 0.42f, dl.height * 0.66f, 8};
  float at = ys[0];
  for (float y : ys) {
    const Rect r{x, y, w, h};
    const bool clear = std::none_of(dl.items.begin(), dl.items.end(), [&](const DisplayItem& it) {
      const bool solid = it.kind == DisplayItem::Kind::Button || it.kind == DisplayItem::Kind::Band ||
                         it.kind == DisplayItem::Kind::Text || it.kind == DisplayItem::Kind::Ad;
      return solid && meets(it.rect, r);
    });
    if (clear) {
      at = y;
      break;
    }
  }
  DisplayItem n;
  n.kind = DisplayItem::Kind::Band;
  n.top = true;
  n.text = text;
  n.rect = Rect{x, at, w, h};
  n.textBox = Rect{x + kBandMargin, at + kBandPad, w - 2 * kBandMargin, lineH};
  n.fontPx = kNoticePx;
  n.color = kNoticeColor;
  n.firstLine = static_cast<uint32_t>(dl.lines.size());
  n.lineCount = wrapText(text, kNoticePx, n.textBox.w, dl.lines);
  if (n.lineCount > 1) {
    n.textBox.h = static_cast<float>(n.lineCount) * lineH;
    n.rect.h = n.textBox.h + 2 * kBandPad;
  }
  dl.items.push_back(n);
}

}  // namespace

DisplayList Session::display() const {
  DisplayList dl;
  display(dl);
  return dl;
}

void Session::display(DisplayList& out) const {
  buildDisplayList(*stage_, ads_.get(), out);
  if (const std::string_view n = notice(); !n.empty()) addNotice(out, n);
}

namespace {
bool anyLive(const Clip& c) {
  if (!c.attached()) return false;
  for (const auto& b : c.buttons())
    if (!b.handlers.empty()) return true;
  for (const auto& child : c.children())
    if (anyLive(*child)) return true;
  return false;
}
}  // namespace

bool Session::anyTappable() const {
  if (ads_->showing()) return true;
  const Clip* root = stage_->rootOrNull();
  return root && anyLive(*root);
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

bool anyWaiting(const Clip& c) {
  if (!c.attached()) return false;
  const bool bonus = std::find(std::begin(kBonusClips), std::end(kBonusClips), c.cls().name) != std::end(kBonusClips);
  if (!bonus)
    for (const auto& b : c.buttons())
      if (!b.handlers.empty()) return true;
  for (const auto& child : c.children())
    if (anyWaiting(*child)) return true;
  return false;
}

}  // namespace

std::span<const std::string_view> Session::bonusClips() { return kBonusClips; }

bool Session::waitsForPlayer() const {
  if (ads_->showing()) return true;
  const Clip* root = stage_->rootOrNull();
  return root && anyWaiting(*root);
}

void Session::focus(bool gained) {
  stage_->deliver([&] { shell_.notifyFocus(gained); });
}

void Session::end() { host_.records.endRun(); }

void Session::restart() {
  end();
  frameBase_ += stage_->tick();
  build();
  start();
}

}  // namespace corv
