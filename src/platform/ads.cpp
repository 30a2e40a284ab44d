// The advertising service's traced operations and its four implementations.
#include "platform/ads.h"

#include "platform/runtime.h"
#include "platform/trace.h"

namespace corv {

const char* notificationName(AdNotification n) {
  switch (n) {
    case AdNotification::FailedToReceive: return "failedToReceive";
    case AdNotification::Dismissed: return "dismissed";
    case AdNotification::Received: return "received";
  }
  return "?";
}

namespace {
void traceCall(TraceSink* t, const char* call) {
  if (t) t->emit("ad", {{"call", call}});
}
void traceCall(TraceSink* t, const char* call, const TraceField& extra) {
  if (t) t->emit("ad", {{"call", call}, extra});
}
}  // namespace

bool AdService::isSupported() {
  traceCall(trace_, "isSupported");
  return doIsSupported();
}

void AdService::initialize(const std::string&) { traceCall(trace_, "initialize"); }

void AdService::subscribe(AdNotification n, Handler h) {
  traceCall(trace_, "subscribe", {"notification", notificationName(n)});
  handlers_[static_cast<int>(n)] = std::move(h);
}

void AdService::requestInterstitial(const std::string&, bool) {
  traceCall(trace_, "request");
  doRequest();
}

bool AdService::isInterstitialReady() {
  traceCall(trace_, "isReady");
  return doIsReady();
}

void AdService::showInterstitial() {
  traceCall(trace_, "show");
  doShow();
}

void AdService::deliver(AdNotification n, bool isInterstitial) {
  if (auto& h = handlers_[static_cast<int>(n)]) h(isInterstitial);
}

void AdService::post(AdNotification n, bool isInterstitial) {
  if (queue_) queue_->post([this, n, isInterstitial] { deliver(n, isInterstitial); });
  else deliver(n, isInterstitial);
}

namespace {

class NoAds final : public AdService {
  bool doIsSupported() override { return false; }
};

// Supported, but there is never an ad: the request fails as soon as the frame has finished.
class OfflineAds final : public AdService {
  bool doIsSupported() override { return true; }
  void doRequest() override { post(AdNotification::FailedToReceive); }
};

// Our own interstitial: it arrives a fixed number of frames after the request and stays on
// screen until the player closes it.
class HouseAds final : public AdService {
  bool doIsSupported() override { return true; }
  void doRequest() override { countdown_ = kHouseAdDelayFrames; }
  bool doIsReady() override { return ready_; }
  void doShow() override {
    if (!ready_) return;
    ready_ = false;
    showing_ = true;
  }
  void onFrame() override {
    if (countdown_ > 0 && --countdown_ == 0) {
      ready_ = true;
      post(AdNotification::Received, true);
    }
  }
  bool showing() const override { return showing_; }
  void closeShown() override {
    if (!showing_) return;
    showing_ = false;
    post(AdNotification::Dismissed);
  }
  int countdown_ = 0;
  bool ready_ = false;
  bool showing_ = false;
};

// Every notification comes from the headless player's script; an ad is never ready by itself.
class ScriptedAds final : public AdService {
  bool doIsSupported() override { return true; }
  void doShow() override { showing_ = true; }
  bool showing() const override { return showing_; }
  void closeShown() override { showing_ = false; }
  bool showing_ = false;
};

}  // namespace

std::unique_ptr<AdService> makeAdService(const std::string& mode) {
  if (mode == "none") return std::make_unique<NoAds>();
  if (mode == "offline") return std::make_unique<OfflineAds>();
  if (mode == "house") return std::make_unique<HouseAds>();
  if (mode == "scripted") return std::make_unique<ScriptedAds>();
  return nullptr;
}

}  // namespace corv
