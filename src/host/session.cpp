#include "host/session.h"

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
}

bool Session::tap(const std::string& path) { return tapPath(*stage_, ads_.get(), path); }

bool Session::tapAt(float x, float y) {
  const DisplayList dl = display();
  const DisplayItem* b = dl.buttonAt(x, y);
  return b && tapItem(*b);
}

bool Session::tapItem(const DisplayItem& it) { return corv::tapItem(*stage_, ads_.get(), it); }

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
