// The real program in a real window, on an Xvfb server of the test's own: it comes up on the
// splash, the house ad and the title, draws what its display list says at any window size,
// takes taps at the buttons' screen positions, follows the window's focus with its sound, and stores the record
// when the window closes. Played from content on disk it reloads an edit where the player stands,
// and it writes what the player did as a script the headless player replays to the same state.
// Screenshots of the title, a fail screen and the reload's panel are kept in test-output/.
#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "platform/record.h"
#include "record/keys.h"
#include "support/headless.h"
#include "xscreen.h"

namespace corv {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using xtest::Child;
using xtest::Picture;
using xtest::Xvfb;

constexpr int kScreenW = 1280, kScreenH = 800;

struct Rect4 {
  int x = 0, y = 0, w = 0, h = 0;
  static Rect4 of(const json& a) { return {a[0].get<int>(), a[1].get<int>(), a[2].get<int>(), a[3].get<int>()}; }
  int cx() const { return x + w / 2; }
  int cy() const { return y + h / 2; }
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

uint32_t colour(const json& hex) { return static_cast<uint32_t>(std::stoul(hex.get<std::string>().substr(1), nullptr, 16)); }

bool near(uint32_t a, uint32_t b, int tol = 3) {
  for (int s : {16, 8, 0})
    if (std::abs(static_cast<int>((a >> s) & 0xff) - static_cast<int>((b >> s) & 0xff)) > tol) return false;
  return true;
}

// The share of a region's pixels that have the colour.
double share(const Picture& p, Rect4 r, uint32_t c) {
  long hit = 0, all = 0;
  for (int y = std::max(0, r.y); y < std::min(p.h, r.y + r.h); ++y)
    for (int x = std::max(0, r.x); x < std::min(p.w, r.x + r.w); ++x, ++all) hit += near(p.at(x, y), c);
  return all ? static_cast<double>(hit) / all : 0;
}

const json* find(const json& dump, const std::string& name) {
  for (const auto& it : dump["items"]) {
    const std::string path = it["path"];
    if (path == name || (path.size() > name.size() && path.compare(path.size() - name.size() - 1, std::string::npos, "/" + name) == 0))
      return &it;
  }
  return nullptr;
}

bool tappable(const json& dump, const std::string& name) {
  const json* b = find(dump, name);
  return b && (*b)["kind"] == "button" && !(*b)["handlers"].empty() && !(*b)["screen"].is_null();
}

std::string rootLabel(const json& dump) { return dump["items"][0]["label"]; }

bool hasSound(const json& dump, const std::string& name) {
  for (const auto& s : dump["sounds"])
    if (s == name) return true;
  return false;
}

fs::path outputDir() {
  fs::path d = fs::path(CORVANTILE_TEST_OUTPUT);
  fs::create_directories(d);
  return d;
}

// One run of build/corvantile on the test's display, with a save directory of its own.
class Game {
 public:
  Game(Xvfb& x, const std::string& name)
      : x_(x), dir_(outputDir() / ("desktop-" + name)) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "save");
    save_ = (dir_ / "save").string();
    dump_ = (dir_ / "dump.json").string();
    audio_ = (dir_ / "audio.f32").string();
  }
  // `recordSound` writes what the sound device plays to a file (SDL's disk driver).
  void start(const std::string& ads, bool recordSound, const std::vector<std::string>& more = {}) {
    std::vector<std::string> env = {"DISPLAY=" + x_.name(), "SDL_VIDEODRIVER=x11", "WAYLAND_DISPLAY="};
    // In sanitizer builds: the X and GL libraries that SDL loads and unloads itself leave
    // allocations behind at exit that no suppression can name, so leaks are not checked here.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
    if (recordSound) env.insert(env.end(), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio_});
    else env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<std::string> argv = {CORVANTILE_GAME, "--save-dir", save_, "--dev-dump", dump_, "--ads", ads};
    argv.insert(argv.end(), more.begin(), more.end());
    child_ = Child(argv, env, (dir_ / "game.log").string());
  }
  const std::string& save() const { return save_; }

  // The first dump that satisfies `ready`; fails the test (with the program's output) otherwise.
  json waitFor(const std::string& what, const std::function<bool(const json&)>& ready, std::chrono::seconds limit = 60s) {
    auto j = xtest::waitForJson(dump_, ready, limit, [&] { return child_.running(); });
    if (!j) {
      ADD_FAILURE() << "timed out or ended waiting for " << what << "\n" << log();
      throw std::runtime_error("wait failed");
    }
    return *j;
  }
  // Waits until the program has drawn `n` more frames than the dump shows.
  json framesLater(const json& from, int n) {
    const uint64_t f = from["frame"].get<uint64_t>() + static_cast<uint64_t>(n);
    return waitFor("frame " + std::to_string(f), [&](const json& d) { return d["frame"].get<uint64_t>() >= f; });
  }
  void tap(const json& dump, const std::string& name) {
    const json* b = find(dump, name);
    ASSERT_TRUE(b) << name << " not on screen";
    const Rect4 r = Rect4::of((*b)["screen"]);
    x_.click(r.cx(), r.cy());
  }
  std::optional<int> waitExit(std::chrono::seconds limit = 20s) { return child_.wait(limit); }
  void signal(int sig) { child_.signal(sig); }
  std::string log() const {
    std::ifstream f(dir_ / "game.log");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // Samples the sound device has written so far (mono float, as the program asks for).
  std::vector<float> sound() const {
    std::ifstream f(audio_, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<float> out(raw.size() / sizeof(float));
    std::memcpy(out.data(), raw.data(), out.size() * sizeof(float));
    return out;
  }
  fs::path dir() const { return dir_; }

 private:
  Xvfb& x_;
  fs::path dir_;
  std::string save_, dump_, audio_;
  Child child_;
};

class DesktopWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists("/usr/bin/Xvfb")) return;
    x_ = new Xvfb(kScreenW, kScreenH, (outputDir() / ("xvfb-" + std::to_string(getpid()) + ".log")).string());
  }
  static void TearDownTestSuite() {
    delete x_;
    x_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(fs::exists("/usr/bin/Xvfb")) << "Xvfb is missing: scripts/test installs it (Debian: xvfb)";
    ASSERT_TRUE(x_ && x_->ok()) << "Xvfb did not start; see test-output/xvfb-*.log";
  }
  static Xvfb* x_;
};
Xvfb* DesktopWindow::x_ = nullptr;

std::optional<RecordValues> storedRecord(const std::string& dir) {
  return makeSqliteStore(dir)->readStored("Corvantile");
}

// The picture agrees with the dump: the stage is letterboxed in the window, the button has its
// colour, the main clip's caption is drawn on its band, and wherever nothing drawn above the main
// clip lies, its own colour shows.
void expectPictureMatches(const Picture& shot, const json& dump, const std::string& mainPath, const std::string& buttonName) {
  const Rect4 win = Rect4::of(dump["window"]), stage = Rect4::of(dump["stage"]);
  const float sw = dump["stageSize"][0], sh = dump["stageSize"][1];
  const float scale = std::min(win.w / sw, win.h / sh);
  EXPECT_NEAR(stage.w, sw * scale, 1.5);
  EXPECT_NEAR(stage.h, sh * scale, 1.5);
  EXPECT_NEAR(stage.x - win.x, (win.w - stage.w) / 2.0, 1.5);
  EXPECT_NEAR(stage.y - win.y, (win.h - stage.h) / 2.0, 1.5);

  size_t mainIndex = 0;
  while (mainIndex < dump["items"].size() && dump["items"][mainIndex]["path"] != mainPath) ++mainIndex;
  ASSERT_LT(mainIndex, dump["items"].size()) << mainPath << " is not on screen";
  const json& main = dump["items"][mainIndex];
  // A clip under a solid picture that fills the stage is not drawn at all: it has no fill then.
  const bool hidden = main["fill"].is_null();
  const uint32_t fill = hidden ? 0 : colour(main["fill"]);
  constexpr uint32_t kBars = 0x0a0c10;
  if (stage.x > win.x + 4) {
    EXPECT_TRUE(near(shot.at(win.x + 2, win.cy()), kBars)) << "no bar beside the stage";
  }
  if (stage.y > win.y + 4) {
    EXPECT_TRUE(near(shot.at(win.cx(), win.y + 2), kBars)) << "no bar above the stage";
  }

  // The button's face: the strip along its top between its dark outline (4 stage units) and its
  // picture and label, which keep 8 units from the card's edge.
  const json* b = find(dump, buttonName);
  ASSERT_TRUE(b);
  const Rect4 card = Rect4::of((*b)["screen"]);
  const int top = card.y + static_cast<int>(std::ceil(5 * scale)), bottom = card.y + static_cast<int>(7.5f * scale);
  const int corner = static_cast<int>(std::ceil(20 * scale));
  const Rect4 strip{card.x + corner, top, card.w - 2 * corner, std::max(1, bottom - top)};
  EXPECT_GT(share(shot, strip, colour((*b)["fill"])), 0.95) << buttonName << " is not drawn in its colour";

  // The caption, on the main clip's band: a fair share of its box differs from the backing
  // beside it, and it lies on the stage. (The title has none: its name is part of its picture.)
  Rect4 cap{0, 0, 0, 0};
  if (const auto t = main.find("text"); t != main.end() && t->is_string() && !t->get<std::string>().empty()) {
    const json* capBand = nullptr;
    for (size_t i = mainIndex + 1; i < dump["items"].size() && !capBand; ++i)
      if (dump["items"][i]["kind"] == "band" && dump["items"][i]["path"] == mainPath) capBand = &dump["items"][i];
    ASSERT_TRUE(capBand && !(*capBand)["textScreen"].is_null()) << "no caption drawn";
    cap = Rect4::of((*capBand)["textScreen"]);
    EXPECT_TRUE(stage.contains(cap.x, cap.y) && stage.contains(cap.x + cap.w - 1, cap.y + cap.h - 1));
    const Rect4 backing = (*capBand)["screen"].is_null() ? cap : Rect4::of((*capBand)["screen"]);
    const uint32_t beside = shot.at(std::max(backing.x + 2, cap.x - 6), cap.cy());
    EXPECT_LT(share(shot, cap, beside), 0.97) << "the caption " << main["text"] << " is not drawn";
  }

  const Rect4 area = Rect4::of(main["screen"]);
  long free = 0, plain = 0;
  for (int y = area.y + 2; y < area.y + area.h - 8; y += 6)
    for (int x = area.x + 2; x < area.x + area.w - 2; x += 6) {
      bool covered = cap.contains(x, y);
      for (size_t i = mainIndex + 1; i < dump["items"].size() && !covered; ++i) {
        const json& it = dump["items"][i];
        if (!it["screen"].is_null()) {
          Rect4 r = Rect4::of(it["screen"]);
          if (it["kind"] == "button") r.h += r.h / 6 + 2;  // its edge lies just below the face
          covered = r.contains(x, y);
        }
        if (!covered && !it["textScreen"].is_null()) covered = Rect4::of(it["textScreen"]).contains(x, y);
      }
      if (covered) continue;
      ++free;
      plain += near(shot.at(x, y), fill);
    }
  if (hidden || free <= 100) {
    // Nothing of the clip's own shows: art above it must cover it.
    bool art = false;
    for (size_t i = mainIndex + 1; i < dump["items"].size(); ++i) {
      const json& it = dump["items"][i];
      if (it["kind"] == "art" && !it["screen"].is_null()) {
        const Rect4 r = Rect4::of(it["screen"]);
        art |= r.contains(area.x + 2, area.y + 2) && r.contains(area.x + area.w - 3, area.y + area.h - 3);
      }
    }
    EXPECT_TRUE(art) << mainPath << " is hidden, yet nothing covers it";
    return;
  }
  EXPECT_GT(static_cast<double>(plain) / free, 0.99) << "something is drawn where the list has nothing";
}

TEST_F(DesktopWindow, ComesUpOnTheSplashThenTheHouseAdThenTheTitleKeepsItsShapeWhenResizedAndStoresOnClose) {
  Game game(*x_, "title");
  game.start("house", false);
  try {
    const json splash = game.waitFor("the splash", [](const json& d) { return find(d, "Sponsors_1") != nullptr; });
    // A long press on the stage away from every button, held over the splash, where nothing can
    // be tapped, hurries it; so does Space held, and the ad's close button brings play back to 1x
    // by itself.
    const Rect4 at = Rect4::of(splash["stage"]);
    x_->press(at.cx(), at.cy(), true);
    game.waitFor("hurry by a long press", [](const json& d) { return d["hurrying"] == true; });
    x_->press(at.cx(), at.cy(), false);
    game.waitFor("hurry let go", [](const json& d) { return d["hurrying"] == false; });
    x_->focusWindowAt(at.cx(), at.cy());
    x_->hold("space", true);
    game.waitFor("hurry by Space", [](const json& d) { return d["hurrying"] == true; });
    json ad = game.waitFor("the house ad", [](const json& d) { return tappable(d, "ad/close"); });
    EXPECT_EQ(game.framesLater(ad, 0)["hurrying"], false) << "back to 1x with a button to tap";
    x_->hold("space", false);
    EXPECT_FALSE(ad["items"].empty());
    const Picture adShot = x_->screenshot();
    const Rect4 close = Rect4::of((*find(ad, "ad/close"))["screen"]);
    EXPECT_GT(share(adShot, {close.x + close.w / 8, close.y + close.h / 3, close.w / 10, close.h / 3}, colour((*find(ad, "ad/close"))["fill"])), 0.9);
    EXPECT_EQ(rootLabel(ad), "adgo");  // play waits on the gate while the ad is up
    game.tap(ad, "ad/close");

    const json title = game.waitFor("the title", [](const json& d) { return rootLabel(d) == "title" && tappable(d, "playbutton"); });
    // Let a frame pass so the picture on screen is the one the dump describes.
    const json settled = game.framesLater(title, 2);
    const Picture shot = x_->screenshot();
    shot.savePng((outputDir() / "title.png").string());
    expectPictureMatches(shot, settled, "root", "playbutton");
    EXPECT_EQ(storedRecord(game.save()), std::nullopt) << "nothing is stored before the first store or the close";

    // A click on empty space does nothing.
    const Rect4 stage = Rect4::of(settled["stage"]);
    x_->click(stage.x + 10, stage.y + stage.h / 2);
    const json after = game.framesLater(settled, 6);
    EXPECT_EQ(rootLabel(after), "title");
    EXPECT_TRUE(tappable(after, "playbutton"));

    // Made square, the window keeps the stage's shape with bars above and below, and the play
    // button is tapped where it is now drawn.
    x_->resizeWindowAt(stage.cx(), stage.cy(), 100, 50, 700, 700);
    const json square = game.waitFor("the square window", [](const json& d) {
      return Rect4::of(d["window"]).w == 700 && Rect4::of(d["window"]).h == 700;
    });
    const json squareSettled = game.framesLater(square, 2);
    expectPictureMatches(x_->screenshot(), squareSettled, "root", "playbutton");
    game.tap(squareSettled, "playbutton");
    game.waitFor("the intro", [](const json& d) { return rootLabel(d) == "gamestart"; });

    // M mutes, a setting of the host kept beside the record, never in it.
    x_->focusWindowAt(300, 300);
    x_->key("m");
    game.waitFor("the mute", [](const json& d) { return d["muted"] == true; });
    // Esc asks rather than quits: play holds on the pause overlay, and its Quit ends the game.
    x_->key("Escape");
    const json paused = game.waitFor("the pause overlay", [](const json& d) { return d["paused"] == true; });
    std::this_thread::sleep_for(500ms);
    const json later = game.waitFor("a dump", [](const json&) { return true; });
    EXPECT_EQ(later["frame"], paused["frame"]) << "no frame ticks while paused";
    ASSERT_TRUE(paused["controls"].contains("quit"));
    const Rect4 quit = Rect4::of(paused["controls"]["quit"]);
    x_->click(quit.cx(), quit.cy());
    EXPECT_EQ(game.waitExit(), 0) << game.log();
  } catch (const std::runtime_error&) {
    return;
  }
  // Closing stored what the title seeded: every counter and flag, at 0.
  const auto stored = storedRecord(game.save());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), kSeededKeys.size());
  EXPECT_EQ(stored->at("totalfails"), 0);
  EXPECT_EQ(stored->at("gapiach"), 0);
  std::ifstream settings(game.save() + "/settings.json");
  const json kept = json::parse(settings, nullptr, false);
  EXPECT_EQ(kept, json({{"muted", true}}));
}

// The pause, sound and hurry buttons at a wide window (in the bars beside the stage) and at a
// 16:9 one (over the stage, shown when the pointer moves): on the title, the first choice and a
// fail screen, no control lies over a button or caption, and all three are there.
TEST_F(DesktopWindow, HostControlsNeverCoverAButtonOrCaptionOfAHeldScreen) {
  Game game(*x_, "controls");
  game.start("none", false);
  try {
    int nudge = 0;
    auto check = [&](const json& at, const char* screen) {
      for (const auto& size : {std::pair{1040, 480}, std::pair{568, 320}}) {
        const int w = size.first, h = size.second;
        SCOPED_TRACE(std::string(screen) + " at " + std::to_string(w) + "x" + std::to_string(h));
        const Rect4 stage = Rect4::of(at["stage"]);
        x_->resizeWindowAt(stage.cx(), stage.cy(), 100, 50, w, h);
        const json sized = game.waitFor("the window's size", [&](const json& d) {
          return Rect4::of(d["window"]).w == w && Rect4::of(d["window"]).h == h;
        });
        const Rect4 now = Rect4::of(sized["stage"]);
        x_->moveTo(now.x + now.w / 2 + (++nudge % 2), now.y + 4);
        const json d = game.waitFor("the controls shown", [&](const json& j) {
          return Rect4::of(j["window"]).w == w && j["controls"].size() == 3;
        });
        EXPECT_EQ(d["controlsOnDemand"], w == 568) << "beside the stage only where the window leaves a bar";
        const Rect4 win = Rect4::of(d["window"]);  // on the screen, as every rect of the dump
        for (const auto& [name, rect] : d["controls"].items()) {
          const Rect4 c = Rect4::of(rect);
          EXPECT_TRUE(c.x >= win.x && c.y >= win.y && c.x + c.w <= win.x + w && c.y + c.h <= win.y + h) << name << " off the window";
          for (const auto& it : d["items"]) {
            if ((it["kind"] != "button" && it["kind"] != "band") || it["screen"].is_null()) continue;
            const Rect4 r = Rect4::of(it["screen"]);
            EXPECT_FALSE(c.x < r.x + r.w && r.x < c.x + c.w && c.y < r.y + r.h && r.y < c.y + c.h)
                << name << " covers " << it["path"];
          }
        }
      }
    };
    const json title = game.waitFor("the title", [](const json& d) { return rootLabel(d) == "title" && tappable(d, "playbutton"); });
    check(title, "the title");
    json d = game.framesLater(title, 1);
    for (const char* b : {"playbutton", "skipbutton"}) {
      d = game.waitFor(b, [&](const json& j) { return tappable(j, b); });
      game.tap(d, b);
    }
    d = game.waitFor("the first choice", [](const json& j) { return tappable(j, "cannonball"); });
    check(d, "the first choice");
    d = game.waitFor("the first choice", [](const json& j) { return tappable(j, "cannonball"); });
    game.tap(d, "cannonball");
    d = game.waitFor("the next choice", [](const json& j) { return tappable(j, "laser"); }, 120s);
    game.tap(d, "laser");
    d = game.waitFor("the fail screen", [](const json& j) { return tappable(j, "retry"); }, 120s);
    check(d, "a fail screen");
    const Rect4 stage = Rect4::of(d["stage"]);
    x_->closeWindowAt(stage.cx(), stage.cy());
    EXPECT_EQ(game.waitExit(), 0) << game.log();
  } catch (const std::runtime_error&) {
  }
}

TEST_F(DesktopWindow, ClosingTheWindowRightAfterTheEraseLeavesTheEraseStored) {
  Game game(*x_, "erase");
  {
    auto store = makeSqliteStore(game.save());
    Record& r = store->open("Corvantile");
    for (const auto& [k, v] : {std::pair{"totalfails", 7}, {"uniquefails", 3}, {"laserfail", 1}, {"gapiach", 1}, {"goronkey", 1}})
      r.set(k, v);
    ASSERT_TRUE(store->store(r));
  }
  game.start("offline", false);
  try {
    const json title = game.waitFor("the title", [](const json& d) { return tappable(d, "deletemain"); });
    game.tap(title, "deletemain");
    const json ask = game.waitFor("the erase question", [](const json& d) { return tappable(d, "deleteyes"); });
    game.tap(ask, "deleteyes");
    const json done = game.waitFor("the erase notice", [](const json& d) {
      const json* c = find(d, "deletebutton");
      return c && (*c)["label"] == "deleted";
    });
    const Rect4 stage = Rect4::of(done["stage"]);
    x_->closeWindowAt(stage.cx(), stage.cy());
    EXPECT_EQ(game.waitExit(), 0) << game.log();
  } catch (const std::runtime_error&) {
    return;
  }
  const auto stored = storedRecord(game.save());
  ASSERT_TRUE(stored);
  for (const char* k : {"totalfails", "uniquefails", "laserfail", "gapiach", "goronkey"}) EXPECT_EQ(stored->at(k), 0) << k;
}

// A signal that asks the program to end ends the window soon, with what the title seeded stored.
TEST_F(DesktopWindow, EachEndingSignalEndsTheWindowWithWhatWasPendingStored) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    Game game(*x_, "signal-" + std::to_string(sig));
    game.start("offline", false);
    try {
      game.waitFor("the title", [](const json& d) { return tappable(d, "playbutton"); });
      EXPECT_EQ(storedRecord(game.save()), std::nullopt);
      game.signal(sig);
      EXPECT_EQ(game.waitExit(), 128 + sig) << game.log();
    } catch (const std::runtime_error&) {
      return;
    }
    const auto stored = storedRecord(game.save());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at("totalfails"), 0);
  }
}

// The peak of what the sound device wrote from `from` on.
float peakFrom(const std::vector<float>& s, size_t from) {
  float p = 0;
  for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

TEST_F(DesktopWindow, SoundFollowsFocusTapsLandOnButtonsAndAFailScreenIsDrawn) {
  Game game(*x_, "fail");
  game.start("offline", true);
  try {
    json d = game.waitFor("the title", [](const json& j) { return tappable(j, "playbutton"); });
    const Rect4 stage = Rect4::of(d["stage"]);

    // Out of focus, the intro's music starts silent; focus back, it is heard.
    x_->focusNothing();
    d = game.waitFor("focus lost", [](const json& j) { return !j["active"].get<bool>() && j["volume"] == 0; });
    game.tap(d, "playbutton");
    d = game.waitFor("the intro's music", [](const json& j) { return hasSound(j, "introMusic"); });
    EXPECT_EQ(d["volume"], 0);
    // The device runs a little ahead of the picture: skip what it may have written before.
    size_t mark = game.sound().size() + 9600;
    game.framesLater(d, 15);
    EXPECT_GT(game.sound().size(), mark) << "the sound device wrote nothing";
    EXPECT_EQ(peakFrom(game.sound(), mark), 0.0f) << "sound is heard out of focus";

    x_->focusWindowAt(stage.cx(), stage.cy());
    d = game.waitFor("focus regained", [](const json& j) { return j["active"].get<bool>() && j["volume"] == 1; });
    mark = game.sound().size() + 9600;
    game.framesLater(d, 15);
    EXPECT_GT(peakFrom(game.sound(), mark), 0.01f) << "the intro's music is not heard in focus";

    // 102 frames of the intro's art first: a sanitizer build on a busy machine draws them slowly.
    d = game.waitFor("the skip button", [](const json& j) { return tappable(j, "skipbutton"); }, 150s);
    game.tap(d, "skipbutton");
    d = game.waitFor("the first choice", [](const json& j) {
      return rootLabel(j) == "mainchoice" && tappable(j, "cannonball") && tappable(j, "earpiece");
    });
    EXPECT_FALSE(hasSound(d, "introMusic"));

    // Two quick clicks on two choices: the first one's jump is the only one.
    const Rect4 a = Rect4::of((*find(d, "cannonball"))["screen"]), b = Rect4::of((*find(d, "earpiece"))["screen"]);
    x_->click(a.cx(), a.cy());
    x_->click(b.cx(), b.cy());
    d = game.framesLater(d, 12);
    EXPECT_EQ(rootLabel(d), "cannonball");

    d = game.waitFor("the laser choice", [](const json& j) { return tappable(j, "laser"); }, 120s);
    game.tap(d, "laser");
    d = game.waitFor("the fail screen, held", [](const json& j) {
      for (const auto& it : j["items"])
        if (it["kind"] == "clip" && it["drawKind"] == "fail") return it["frame"] == it["frames"] && tappable(j, "retry");
      return false;
    });
    d = game.framesLater(d, 2);
    const Picture shot = x_->screenshot();
    shot.savePng((outputDir() / "fail.png").string());
    std::string failPath;
    for (const auto& it : d["items"])
      if (it["kind"] == "clip" && it["drawKind"] == "fail") failPath = it["path"];
    expectPictureMatches(shot, d, failPath, "retry");

    // Retry, choose the chair and close the window during its scene.
    game.tap(d, "retry");
    d = game.waitFor("the laser choice again", [](const json& j) { return tappable(j, "chair"); });
    game.tap(d, "chair");
    d = game.waitFor("the chair scene", [](const json& j) { return rootLabel(j) == "chair"; });
    x_->closeWindowAt(stage.cx(), stage.cy());
    EXPECT_EQ(game.waitExit(), 0) << game.log();
  } catch (const std::runtime_error&) {
    return;
  }
  const auto stored = storedRecord(game.save());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->at("totalfails"), 1);
  EXPECT_EQ(stored->at("laserfail"), 1);
  if (!HasFailure()) fs::remove(game.dir() / "audio.f32");  // large, and only needed to look into a failure
}

bool shows(const json& dump, const std::string& text) {
  for (const auto& it : dump["items"])
    if (it.contains("text") && it["text"] == text) return true;
  return false;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the one `from` in the file with `to`, as an editor's save would.
void replaceIn(const fs::path& p, const std::string& from, const std::string& to) {
  std::string text = readAll(p);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

TEST_F(DesktopWindow, ContentEditedOnDiskIsReloadedWhereThePlayerStandsAndAnEditThatDoesNotLoadIsShown) {
  Game game(*x_, "reload");
  const fs::path content = game.dir() / "content";
  fs::copy(fs::path(CORVANTILE_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  const std::string before = "This cannot be undone.", after = "Cannot be undone, ever.";
  game.start("offline", false, {"--content", (content / "game.json").string()});
  try {
    json d = game.waitFor("the title", [](const json& j) { return tappable(j, "deletemain"); });
    game.tap(d, "deletemain");
    d = game.waitFor("the erase question", [&](const json& j) { return tappable(j, "deleteyes") && shows(j, before); });
    const Rect4 stage = Rect4::of(d["stage"]);
    x_->focusWindowAt(stage.cx(), stage.cy());
    x_->key("Escape");
    const json paused = game.waitFor("the pause", [](const json& j) { return j["paused"] == true; });
    EXPECT_EQ(paused["reloads"], 0);

    // Saved while paused: the next picture has the new caption at the very frame and label.
    replaceIn(content / "title.json", "\"caption\": \"" + before + "\"", "\"caption\": \"" + after + "\"");
    d = game.waitFor("the reload", [](const json& j) { return j["reloads"] == 1; }, 20s);
    EXPECT_TRUE(shows(d, after));
    EXPECT_FALSE(shows(d, before));
    EXPECT_EQ(d["frame"], paused["frame"]);
    EXPECT_EQ(rootLabel(d), rootLabel(paused));
    EXPECT_TRUE(tappable(d, "deleteyes"));
    EXPECT_EQ(d["paused"], true);
    ASSERT_EQ(d["panel"].size(), 1u);
    EXPECT_NE(d["panel"][0].get<std::string>().find("reloaded"), std::string::npos);
    EXPECT_EQ(storedRecord(game.save()), std::nullopt) << "the replay stored what play never did";

    // An edit that does not load: the last good content plays on, with the problem and its place
    // on the panel, until a save that loads.
    x_->key("Escape");
    game.waitFor("play again", [](const json& j) { return j["paused"] == false; });
    replaceIn(content / "title.json", "\"caption\": \"" + after + "\",", "\"caption\": \"" + after + "\",,");
    d = game.waitFor("the problem shown", [](const json& j) {
      return j["panel"].size() >= 2 && j["panel"][1].get<std::string>().rfind("title.json: not valid JSON at line", 0) == 0;
    }, 20s);
    game.framesLater(d, 2);
    x_->screenshot().savePng((outputDir() / "reload-problem.png").string());
    d = game.framesLater(d, 6);
    EXPECT_EQ(d["reloads"], 1);
    EXPECT_TRUE(shows(d, after));
    EXPECT_TRUE(tappable(d, "deleteyes"));

    replaceIn(content / "title.json", "\"caption\": \"" + after + "\",,", "\"caption\": \"" + before + "\",");
    d = game.waitFor("the good save", [](const json& j) { return j["reloads"] == 2; }, 20s);
    EXPECT_TRUE(shows(d, before));
    EXPECT_EQ(d["panel"].size(), 1u) << "the problems stay up after a save that loads";
    // F5 reloads by hand.
    x_->key("F5");
    d = game.waitFor("the reload by hand", [](const json& j) { return j["reloads"] == 3; }, 20s);
    EXPECT_TRUE(tappable(d, "deleteyes"));
    x_->closeWindowAt(stage.cx(), stage.cy());
    EXPECT_EQ(game.waitExit(), 0) << game.log();
  } catch (const std::runtime_error&) {
    return;
  }
  const auto stored = storedRecord(game.save());
  ASSERT_TRUE(stored) << "closing stores what the title seeded";
  EXPECT_EQ(stored->size(), 81u);
}

// The headless player's last state line for a script, run as the script's opening comment says.
json replayedState(const fs::path& script, const std::string& saveDir) {
  const std::string text = readAll(script);
  const std::string lead = "#   corvantile-run ", end = " THIS-FILE\n";
  const size_t a = text.find(lead), b = text.find(end, a);
  EXPECT_TRUE(a != std::string::npos && b != std::string::npos) << text.substr(0, 300);
  if (a == std::string::npos || b == std::string::npos) return {};
  const std::string command = std::string(CORVANTILE_RUN) + " " + text.substr(a + lead.size(), b - a - lead.size()) +
                              " --save-dir " + saveDir + " " + script.string();
  return test::lastStateLine(command);
}

TEST_F(DesktopWindow, WhatThePlayerDidIsWrittenAsAScriptThatReplaysToTheSameFrameLabelAndRecord) {
  Game game(*x_, "script");
  const fs::path script = game.dir() / "played.script";
  game.start("house", false, {"--record-script", script.string()});
  try {
    json d = game.waitFor("the house ad", [](const json& j) { return tappable(j, "ad/close"); });
    game.tap(d, "ad/close");
    d = game.waitFor("the title", [](const json& j) { return tappable(j, "playbutton"); });
    const Rect4 stage = Rect4::of(d["stage"]);
    game.tap(d, "playbutton");
    // Focus lost and found again on the way: the volume follows it in the replay too.
    x_->focusNothing();
    d = game.waitFor("focus lost", [](const json& j) { return !j["active"].get<bool>(); });
    game.framesLater(d, 3);
    x_->focusWindowAt(stage.cx(), stage.cy());
    d = game.waitFor("the skip button", [](const json& j) { return j["active"].get<bool>() && tappable(j, "skipbutton"); }, 150s);
    game.tap(d, "skipbutton");
    d = game.waitFor("the first choice", [](const json& j) { return tappable(j, "cannonball"); });
    game.tap(d, "cannonball");
    d = game.waitFor("the laser choice", [](const json& j) { return tappable(j, "laser"); }, 120s);
    game.tap(d, "laser");
    d = game.waitFor("the fail screen", [](const json& j) { return tappable(j, "retry"); }, 60s);
    x_->key("Escape");
    const json paused = game.waitFor("the pause", [](const json& j) { return j["paused"] == true; });
    // F6 saves it so far; the script says where it ends.
    x_->key("F6");
    game.waitFor("the note", [](const json& j) {
      return !j["panel"].empty() && j["panel"][0].get<std::string>().find("saved") != std::string::npos;
    });
    const std::string f6 = readAll(script);
    EXPECT_NE(f6.find("\nstate\n"), std::string::npos) << f6;
    const auto storedThen = storedRecord(game.save());
    ASSERT_TRUE(storedThen) << "the fail screen stored the record";
    ASSERT_TRUE(paused["controls"].contains("quit"));
    const Rect4 quit = Rect4::of(paused["controls"]["quit"]);
    x_->click(quit.cx(), quit.cy());
    EXPECT_EQ(game.waitExit(), 0) << game.log();
    EXPECT_EQ(readAll(script), f6) << "nothing was played after F6, so the script written at the end is the same";

    const fs::path replaySave = game.dir() / "replay-save";
    const json state = replayedState(script, replaySave.string());
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["frame"], paused["frame"]);
    EXPECT_EQ(state["root"]["label"], rootLabel(paused));
    EXPECT_EQ(state["root"]["frame"], paused["items"][0]["frame"]);
    EXPECT_EQ(state["stored"], test::recordJson(*storedThen));
    const auto storedAtClose = storedRecord(game.save());
    ASSERT_TRUE(storedAtClose);
    EXPECT_EQ(state["record"], test::recordJson(*storedAtClose));
    EXPECT_EQ(state["record"]["totalfails"], 1);
    EXPECT_EQ(state["volume"], paused["volume"]);
  } catch (const std::runtime_error&) {
    return;
  }
}

}  // namespace
}  // namespace corv
