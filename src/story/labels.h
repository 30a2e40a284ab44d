// The story timeline's shape as the code knows it: the choice screens with their options, the
// special frames, the other places play is sent to, and from these the one table of every label
// play is sent to with where play goes from each, and the clips of the held frames. The story's
// scripts are bound from these rows and the story check walks the content against them.
//
// Frames come from the content wherever it names them: a choice screen is the frame of its entry
// label, a held frame the frame its clip is placed on. They are found once, when the game is
// bound (StoryFrames below). Numbers stay only for the few frames the story fixes that no label
// names: the start-up stretch and the special frames.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace corv {
struct ClipClass;
}

namespace corv::story {

// Where play goes from a label or an option once it has played on from there: a scripted frame
// that no label names, the choice screen that a label enters, or the held frame that carries a
// clip. Option labels say `option()`: their place is the outcome of their button in the
// choice-screen table.
struct Leads {
  enum class Kind { Frame, Screen, Held, Option };
  Kind kind = Kind::Frame;
  int frame = 0;                 // Kind::Frame
  std::string_view clip = {};    // Kind::Held: the clip class standing on the held frame
  std::string_view screen = {};  // Kind::Screen: the entry label of the choice screen
};
constexpr Leads into(int frame) { return {Leads::Kind::Frame, frame}; }
constexpr Leads screen(std::string_view entry) { return {Leads::Kind::Screen, 0, {}, entry}; }
constexpr Leads held(std::string_view clip) { return {Leads::Kind::Held, 0, clip}; }
constexpr Leads option() { return {Leads::Kind::Option}; }

// The special frames of the story range: scripted frames that no label names.
inline constexpr int kBranchFrame = 747;      // goronok decides: the biggoron sequence or the hallway
inline constexpr int kBiggoronEnd = 1059;     // the end of the biggoron sequence
inline constexpr int kDoorCodeScreen = 4765;  // where the door code is learned
inline constexpr std::array kSpecialFrames = {kBranchFrame, kBiggoronEnd, kDoorCodeScreen};

// The scripted frames of start-up and the title stretch, which no label names.
inline constexpr int kAdGateFrame = 10;     // the advertisement gate
inline constexpr int kTitleFrame = 18;      // the title: buttons, and the record opened
inline constexpr int kMedalsFrame = 32;     // holds the medals screen
inline constexpr int kMedalsExit = 39;      // back to the title after "medalsexit"
inline constexpr int kCreditsFrame = 51;    // holds the credits menu
inline constexpr int kCreditsExit = 64;     // back to the title after "creditsdown"
inline constexpr int kIntroFrame = 110;     // holds the intro

struct Option {
  std::string_view button;   // empty in the unused slots of a screen with fewer than four
  std::string_view handler;
  std::string_view label;    // where a click sends play
  Leads outcome;             // where that stretch plays into
};

// A choice screen stands on the frame of its entry label. A timed screen lets play run on from
// there to the held frame of its timed-out fail screen; its options work until then.
struct ChoiceScreen {
  std::string_view entry;
  std::string_view timedOut;  // timed screens: the fail screen play runs into; empty: it stops
  std::array<Option, 4> options;
  constexpr bool timed() const { return !timedOut.empty(); }
};

constexpr std::string_view untimed = {};

// clang-format off
inline constexpr auto kChoiceScreens = std::to_array<ChoiceScreen>({
  {"mainchoice", untimed, {{
    {"earpiece",   "earpieceClicked",   "earpiece",   held("EarpiecePemrodLand_599")},
    {"cannonball", "cannonballClicked", "cannonball", held("CannonballScene_169")},
    {"grapplegun", "grapplegunClicked", "grapplegun", screen("bfirstchoice")},  // path B
    {"stickyhand", "stickyhandClicked", "shand",      held("StickyHandScene_578")},
  }}},
  {"path1choice1", untimed, {{
    {"laser",    "laserClicked",    "laser",    held("FAILLaser_213")},
    {"chair",    "chairClicked",    "chair",    held("ChairScene_234")},
    {"thruster", "thrusterClicked", "thruster", held("FAILThruster_233")},
  }}},
  {"boilerchoice", "FAILTimed1_273", {{
    {"eject",  "ejectClicked",  "eject",  into(kBranchFrame)},
    {"spikes", "spikesClicked", "spikes", held("FAILSpikes_277")},
    {"boost",  "boostClicked",  "boost",  held("FAILBoost_283")},
  }}},
  {"hallwayrun", "FAILTimed2_311", {{
    {"metalfist", "metalfistClicked", "metalfist", held("FAILMetalFist_312")},
    {"beans",     "beansClicked",     "beans",     screen("prisonc")},
    {"warp",      "warpClicked",      "warp",      held("FAILWarp_321")},
  }}},
  {"prisonc", untimed, {{
    {"metalbend",  "metalbendClicked",  "metalbend",      held("FAILMetalBend_344")},
    {"rocketjump", "rocketjumpClicked", "rocketjump",     held("RocketJumpScene_356")},
    {"wtrousers",  "wtrousersClicked",  "technotrousers", held("FAILWrongTrousers_355")},
  }}},
  {"vgbattles", untimed, {{
    {"dirk", "dirkClicked", "ffvi",       held("FFVIScene_368")},
    {"yoyo", "yoyoClicked", "earthbound", held("EarthboundBattle_434")},
  }}},
  {"ventroom", untimed, {{
    {"glider",   "gliderClicked",   "glider",   held("GliderScene_478")},
    {"jetboots", "jetbootsClicked", "jetboots", held("FAILJetboots_474")},
    {"beefup",   "beefupClicked",   "beefup",   held("FAILBeefUp_477")},
  }}},
  {"cfinal", untimed, {{
    {"parachute", "parachuteClicked", "parachute", held("FAILParachute_517")},
    {"tank",      "tankClicked",      "tank",      held("TankScene_557")},
    {"dummies",   "dummiesClicked",   "dummies",   held("DummiesScene_521")},
    {"missile",   "missileClicked",   "missile",   held("FAILMissile_507")},
  }}},
  {"dchoice", untimed, {{
    {"ballnchain", "ballnchainClicked", "ballnchain", held("FAILBallnChain_597")},
    {"zpenergy",   "zpenergyClicked",   "zpenergy",   held("FAILZPEnergy_590")},
  }}},
  {"topchoice", untimed, {{
    {"c4",     "c4Clicked",     "c4",     held("FAILC4_610")},
    {"knock",  "knockClicked",  "knock",  held("FAILKnock_616")},
    {"acid",   "acidClicked",   "acid",   held("FAILAcid_620")},
    {"vacuum", "vacuumClicked", "vacuum", held("VaccuumScene_621")},
  }}},
  {"boardroomchoice", untimed, {{
    {"disguise", "disguiseClicked", "disguise", held("FAILDisguise_633")},
    {"glue",     "glueClicked",     "glue",     held("GlueScene_638")},
    {"transd",   "transdClicked",   "transd",   held("FAILTransD_637")},
  }}},
  {"engineroom", untimed, {{
    {"platform",   "platformClicked",   "platform",   held("FAILPlatform_651")},
    {"gravbubble", "gravbubbleClicked", "gravbubble", held("FAILGravBubble_655")},
    {"robohelper", "robohelperClicked", "robobuddy",  held("RoboBuddyScene_661")},
    {"charles",    "charlesClicked",    "charles",    held("FAILCharles_660")},
  }}},
  {"rampchoice", untimed, {{
    {"bonemelt",     "bonemeltClicked",     "bonemelt",     held("BoneMeltScene_682")},
    {"mindcontrol",  "mindcontrolClicked",  "mindcontrol",  held("FAILMindControl_675")},
    {"gatlinggun",   "gatlinggunClicked",   "gatlinggun",   held("FAILGatlingGun_678")},
    {"remoteaccess", "remoteaccessClicked", "remoteaccess", held("FAILRemoteAccess_681")},
  }}},
  {"records", "FAILRecordsTimed_690", {{
    {"ninjastar",  "ninjastarClicked",  "ninjastar",  held("FAILNinjaStar_692")},
    {"spook",      "spookClicked",      "spook",      held("SpookScene_697")},
    {"falconkick", "falconkickClicked", "falconkick", held("FAILFalconKick_696")},
  }}},
  {"afinalchoice", untimed, {{
    {"flashbang",   "flashbangClicked",   "flashbang",   held("FAILFlashbang_737")},
    {"sleepinggas", "sleepinggasClicked", "sleepinggas", held("FAILSleepingGas_742")},
    {"bananabomb",  "bananabombClicked",  "bananabomb",  held("FAILBananaBomb_747")},
    {"forcegun",    "forcegunClicked",    "forcegun",    held("ForceGunScene_751")},
  }}},
  {"bfirstchoice", untimed, {{
    {"joybuzzer",     "joybuzzerClicked",     "joybuzzer",     held("FAILJoyBuzzer_782")},
    {"expandingfoam", "expandingfoamClicked", "expandingfoam", held("FAILExpandingFoam_786")},
    {"wait",          "waitClicked",          "wait",          held("WaitScene_793")},
    {"bomb",          "bombClicked",          "bomb",          held("FAILBomb_792")},
  }}},
  {"monitorroom", untimed, {{
    {"computer", "computerClicked", "computer", held("FAILComputer_815")},
    {"elevator", "elevatorClicked", "elevator", held("FAILElevator_820")},
    {"compvent", "compventClicked", "compvent", held("VentScene_821")},
  }}},
  {"b3choice", untimed, {{
    {"leap",       "leapClicked",       "leap",       held("LeapScene_843")},
    {"teleporter", "teleporterClicked", "teleporter", held("FAILTeleporter_836")},
    {"stretch",    "stretchClicked",    "stretch",    held("FAILStretch_839")},
    {"pencil",     "pencilClicked",     "pencil",     held("FAILPencil_842")},
  }}},
  {"prisonb", untimed, {{
    {"wizard",     "wizardClicked",     "wizard",     held("FAILWizard_863")},
    {"hack",       "hackClicked",       "hack",       held("FAILHack_867")},
    {"paperizor",  "paperizorClicked",  "paperizor",  held("PaperizorScene_874")},
    {"powerglove", "powergloveClicked", "powerglove", held("FAILPowerGlove_873")},
  }}},
  {"vault", untimed, {{
    {"clawpack",    "clawpackClicked",    "clawpack",   held("FAILClawpack_893")},
    {"shrinkngrow", "shrinkngrowClicked", "shrinkgrow", held("ShrinkGrowScene_898")},
    {"gravgun",     "gravgunClicked",     "gravgun",    held("FAILGravgun_897")},
  }}},
  {"wingchoice", untimed, {{
    {"shell",      "shellClicked",      "shell",      held("FAILShell_915")},
    {"powerarmor", "powerarmorClicked", "powerarmor", held("PowerArmorScene_924")},
    {"propane",    "propaneClicked",    "propane",    held("FAILPropane_918")},
    {"umbrella",   "umbrellaClicked",   "umbrella",   held("FAILUmbrella_923")},
  }}},
  {"bfinal", untimed, {{
    {"lasercut",      "lasercutClicked", "llauncher", held("FAILLLauncher_965")},
    {"deb",           "debClicked",      "deb",       held("FAILDEB_974")},
    {"unknown",       "unknownClicked",  "unknown",   held("FAILUnknown_979")},
    {"prototypedisc", "prototypeClicked", "prototype", held("PrototypeScene_980")},
  }}},
});
// clang-format on

struct StoryLabel {
  std::string_view label;
  Leads leads;
};

// The labels of the story timeline that play is sent to, other than the choice screens' entries
// and options, and where play goes from each.
// clang-format off
inline constexpr auto kPlaceLabels = std::to_array<StoryLabel>({
  // start-up, the title and its screens, the intro
  {"adgo",        into(kAdGateFrame)},
  {"title",       into(kTitleFrame)},
  {"menu",        into(kTitleFrame)},
  {"gamestart",   into(kIntroFrame)},
  {"medals",      into(kMedalsFrame)},
  {"medalsexit",  into(kMedalsExit)},     // which jumps to "title"
  {"creditsmenu", into(kCreditsFrame)},
  {"creditsdown", into(kCreditsExit)},    // which jumps to "title"
  {"maincstart",  screen("mainchoice")},
  // the places scenes and set pieces hand play on to, and the power room
  {"powervent",        held("MEPowerScene_699")},
  {"a1",               screen("topchoice")},  // path A
  {"path1start",       screen("path1choice1")},
  {"shandtrans",       screen("dchoice")},  // path D
  {"biggoron",         into(kBiggoronEnd)},
  {"5cbegin",          screen("vgbattles")},
  {"aftervg",          screen("ventroom")},
  {"boardroomstart",   screen("boardroomchoice")},
  {"codeenter",        held("CodeEnterScene_642")},
  {"enginetrans",      screen("engineroom")},
  {"ramproomtrans",    screen("rampchoice")},
  {"meoff",            held("FAILMEOff_721")},
  {"menohelp",         held("FAILMENoHelp_724")},
  {"mepowerreroute",   held("MEDivertScene_725")},
  {"afinal",           screen("afinalchoice")},
  {"acredits",         held("CreditsAPath_762")},
  {"monitorroomstart", screen("monitorroom")},
  {"b3trans",          screen("b3choice")},
  {"bprisontrans",     screen("prisonb")},
  {"bprisonalt",       held("PrisonAlt_852")},
  {"rubytrans",        screen("vault")},
  {"airwingtrans",     screen("wingchoice")},
  {"ccc",              screen("bfinal")},
  {"cccpassword",      into(kDoorCodeScreen)},
});
// clang-format on

namespace detail {
constexpr size_t optionCount() {
  size_t n = 0;
  for (const auto& s : kChoiceScreens)
    for (const auto& o : s.options) n += !o.button.empty();
  return n;
}
}  // namespace detail

// Every label of the story timeline that play is sent to: the places above, the entries of the
// choice screens (each leading into its own screen), then their options in screen order (each
// leading where its button's outcome says).
inline constexpr auto kStoryLabels = [] {
  std::array<StoryLabel, kPlaceLabels.size() + kChoiceScreens.size() + detail::optionCount()> out{};
  size_t i = 0;
  for (const auto& l : kPlaceLabels) out[i++] = l;
  for (const auto& s : kChoiceScreens) out[i++] = {s.entry, screen(s.entry)};
  for (const auto& s : kChoiceScreens)
    for (const auto& o : s.options)
      if (!o.button.empty()) out[i++] = {o.label, option()};
  return out;
}();

namespace detail {
template <class Each>
constexpr void eachHeldClip(Each each) {
  for (const auto& s : kChoiceScreens) {
    if (s.timed()) each(s.timedOut);
    for (const auto& o : s.options)
      if (!o.button.empty() && o.outcome.kind == Leads::Kind::Held) each(o.outcome.clip);
  }
  for (const auto& l : kStoryLabels)
    if (l.leads.kind == Leads::Kind::Held) each(l.leads.clip);
}
constexpr size_t heldClipCount() {
  size_t n = 0;
  eachHeldClip([&n](std::string_view) { ++n; });
  return n;
}
}  // namespace detail

// The clips standing on the held frames, each once: every held() of the tables above and every
// timed screen's fail screen. Their frames are where the content places them.
inline constexpr auto kHeldClips = [] {
  std::array<std::string_view, detail::heldClipCount()> out{};
  size_t i = 0;
  detail::eachHeldClip([&](std::string_view clip) { out[i++] = clip; });
  return out;
}();

// The story's frames as the content places them, found once when the game is bound. A frame is
// 0 where the content lacks the label or the placement; binding reports those.
struct StoryFrames {
  std::array<int, kChoiceScreens.size()> screens{};  // at each screen's entry label
  std::array<int, kHeldClips.size()> held{};         // the frame each of kHeldClips stands on

  int screen(const ChoiceScreen& s) const { return screens[static_cast<size_t>(&s - kChoiceScreens.data())]; }
  // The frame of the choice screen entered by `entry`; 0 if it is none or unplaced.
  int screen(std::string_view entry) const;
  // The held frame carrying `clip`; 0 if it is none or unplaced.
  int heldOf(std::string_view clip) const;
  // The frame where play from a label or option with these leads must first stop or move on.
  int where(const Leads& leads) const;
  // Every placed held frame, ascending.
  std::vector<int> heldFrames() const;
  bool isHeld(int frame) const;
};

// Reads the frames off the story timeline's labels and placements. A held clip placed more than
// once stands for the first of its placements; its held frame is the last frame it stands on.
StoryFrames findFrames(const ClipClass& story);

// The option whose button sends play to `label`, or null.
const Option* optionSending(std::string_view label);
// The choice screen whose entry label is `label`, or null.
const ChoiceScreen* screenEnteredBy(std::string_view label);

}  // namespace corv::story
