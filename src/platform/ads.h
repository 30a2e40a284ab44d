// The interstitial advertising service. The game calls the public operations; each is traced
// as an `ad` event in the order the game makes them. Notifications reach the game's subscribed
// handlers only between frames, through the runtime's queue (runtime.h), never inside a frame script.
//
// Implementations: none (not supported), offline (the request fails at once), house (our own
// full-screen interstitial, delivered a fixed number of frames after the request so runs repeat
// exactly; closing it is the dismissal) and scripted (the headless player's script delivers).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace corv {

class NotificationQueue;
class TraceSink;

enum class AdNotification { FailedToReceive, Dismissed, Received };
const char* notificationName(AdNotification n);  // "failedToReceive", "dismissed", "received"

class AdService {
 public:
  // The received notification says whether the ad is an interstitial.
  using Handler = std::function<void(bool isInterstitial)>;
  virtual ~AdService() = default;
  void attach(TraceSink* trace, NotificationQueue* queue) {
    trace_ = trace;
    queue_ = queue;
  }

  bool isSupported();
  void initialize(const std::string& unitId);
  void subscribe(AdNotification n, Handler h);
  void requestInterstitial(const std::string& unitId, bool autoShow);
  bool isInterstitialReady();
  void showInterstitial();

  // Host side.
  virtual void onFrame() {}                      // one frame has been played
  virtual bool showing() const { return false; }  // an interstitial is on screen
  virtual void closeShown() {}                   // the player closed the shown interstitial
  // Delivers a notification to its subscribed handlers now (the scripted service, tests).
  void deliver(AdNotification n, bool isInterstitial = true);
  // Delivers it between frames.
  void post(AdNotification n, bool isInterstitial = true);

 protected:
  virtual bool doIsSupported() = 0;
  virtual void doRequest() {}
  virtual bool doIsReady() { return false; }
  virtual void doShow() {}

 private:
  TraceSink* trace_ = nullptr;
  NotificationQueue* queue_ = nullptr;
  Handler handlers_[3];
};

// mode: "none", "offline", "house" or "scripted". Returns null for an unknown mode.
std::unique_ptr<AdService> makeAdService(const std::string& mode);

// Frames between the house ad's request and its delivery.
inline constexpr int kHouseAdDelayFrames = 12;

}  // namespace corv
