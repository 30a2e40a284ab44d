// The story timeline's shape as the code knows it: the choice screens with their options, the
// special frames, the held frames and the one table of every label play is sent to, with where
// play goes from each. The story's scripts are bound from these rows and the story check walks
// the content against them.
#pragma once

#include <array>
#include <string_view>

namespace corv::story {

// Frames before this one are start-up, the title and the intro; the story proper begins here.
inline constexpr int kStoryRange = 203;

// Where play goes from a label or an option once it has played on from there: the scripted frame
// it plays into, or the held frame that carries a clip. Option labels say `option()`: their place
// is the outcome of their button in the choice-screen table.
struct Leads {
  enum class Kind { Frame, Held, Option };
  Kind kind = Kind::Frame;
  int frame = 0;               // Kind::Frame
  std::string_view clip = {};  // Kind::Held: the clip class standing on the held frame
};
constexpr Leads into(int frame) { return {Leads::Kind::Frame, frame}; }
constexpr Leads held(std::string_view clip) { return {Leads::Kind::Held, 0, clip}; }
constexpr Leads option() { return {Leads::Kind::Option}; }

struct Option {
  std::string_view button;   // empty in the unused slots of a screen with fewer than four
  std::string_view handler;
  std::string_view label;    // where a click sends play
  Leads outcome;             // where that stretch plays into
};

struct ChoiceScreen {
  int frame;
  std::string_view entry;
  int window;                 // timed screens: frames from the screen to its held frame; 0: it stops
  std::string_view timedOut;  // timed screens: the fail screen on that held frame
  std::array<Option, 4> options;
  constexpr bool timed() const { return window > 0; }
};

constexpr int untimed = 0;

// clang-format off
inline constexpr std::array<ChoiceScreen, 22> kChoiceScreens = {{
  {203, "mainchoice", untimed, {}, {{
    {"earpiece",   "earpieceClicked",   "earpiece",   held("EarpiecePemrodLand_599")},
    {"cannonball", "cannonballClicked", "cannonball", held("CannonballScene_169")},
    {"grapplegun", "grapplegunClicked", "grapplegun", into(3958)},  // path B
    {"stickyhand", "stickyhandClicked", "shand",      held("StickyHandScene_578")},
  }}},
  {320, "path1choice1", untimed, {}, {{
    {"laser",    "laserClicked",    "laser",    held("FAILLaser_213")},
    {"chair",    "chairClicked",    "chair",    held("ChairScene_234")},
    {"thruster", "thrusterClicked", "thruster", held("FAILThruster_233")},
  }}},
  {414, "boilerchoice", 87, "FAILTimed1_273", {{
    {"eject",  "ejectClicked",  "eject",  into(747)},  // the branch
    {"spikes", "spikesClicked", "spikes", held("FAILSpikes_277")},
    {"boost",  "boostClicked",  "boost",  held("FAILBoost_283")},
  }}},
  {1298, "hallwayrun", 66, "FAILTimed2_311", {{
    {"metalfist", "metalfistClicked", "metalfist", held("FAILMetalFist_312")},
    {"beans",     "beansClicked",     "beans",     into(2039)},  // on into "prisonc"
    {"warp",      "warpClicked",      "warp",      held("FAILWarp_321")},
  }}},
  {2039, "prisonc", untimed, {}, {{
    {"metalbend",  "metalbendClicked",  "metalbend",      held("FAILMetalBend_344")},
    {"rocketjump", "rocketjumpClicked", "rocketjump",     held("RocketJumpScene_356")},
    {"wtrousers",  "wtrousersClicked",  "technotrousers", held("FAILWrongTrousers_355")},
  }}},
  {2118, "vgbattles", untimed, {}, {{
    {"dirk", "dirkClicked", "ffvi",       held("FFVIScene_368")},
    {"yoyo", "yoyoClicked", "earthbound", held("EarthboundBattle_434")},
  }}},
  {2287, "ventroom", untimed, {}, {{
    {"glider",   "gliderClicked",   "glider",   held("GliderScene_478")},
    {"jetboots", "jetbootsClicked", "jetboots", held("FAILJetboots_474")},
    {"beefup",   "beefupClicked",   "beefup",   held("FAILBeefUp_477")},
  }}},
  {2317, "cfinal", untimed, {}, {{
    {"parachute", "parachuteClicked", "parachute", held("FAILParachute_517")},
    {"tank",      "tankClicked",      "tank",      held("TankScene_557")},
    {"dummies",   "dummiesClicked",   "dummies",   held("DummiesScene_521")},
    {"missile",   "missileClicked",   "missile",   held("FAILMissile_507")},
  }}},
  {2472, "dchoice", untimed, {}, {{
    {"ballnchain", "ballnchainClicked", "ballnchain", held("FAILBallnChain_597")},
    {"zpenergy",   "zpenergyClicked",   "zpenergy",   held("FAILZPEnergy_590")},
  }}},
  {2548, "topchoice", untimed, {}, {{
    {"c4",     "c4Clicked",     "c4",     held("FAILC4_610")},
    {"knock",  "knockClicked",  "knock",  held("FAILKnock_616")},
    {"acid",   "acidClicked",   "acid",   held("FAILAcid_620")},
    {"vacuum", "vacuumClicked", "vacuum", held("VaccuumScene_621")},
  }}},
  {2643, "boardroomchoice", untimed, {}, {{
    {"disguise", "disguiseClicked", "disguise", held("FAILDisguise_633")},
    {"glue",     "glueClicked",     "glue",     held("GlueScene_638")},
    {"transd",   "transdClicked",   "transd",   held("FAILTransD_637")},
  }}},
  {2967, "engineroom", untimed, {}, {{
    {"platform",   "platformClicked",   "platform",   held("FAILPlatform_651")},
    {"gravbubble", "gravbubbleClicked", "gravbubble", held("FAILGravBubble_655")},
    {"robohelper", "robohelperClicked", "robobuddy",  held("RoboBuddyScene_661")},
    {"charles",    "charlesClicked",    "charles",    held("FAILCharles_660")},
  }}},
  {3224, "rampchoice", untimed, {}, {{
    {"bonemelt",     "bonemeltClicked",     "bonemelt",     held("BoneMeltScene_682")},
    {"mindcontrol",  "mindcontrolClicked",  "mindcontrol",  held("FAILMindControl_675")},
    {"gatlinggun",   "gatlinggunClicked",   "gatlinggun",   held("FAILGatlingGun_678")},
    {"remoteaccess", "remoteaccessClicked", "remoteaccess", held("FAILRemoteAccess_681")},
  }}},
  {3430, "records", 185, "FAILRecordsTimed_690", {{
    {"ninjastar",  "ninjastarClicked",  "ninjastar",  held("FAILNinjaStar_692")},
    {"spook",      "spookClicked",      "spook",      held("SpookScene_697")},
    {"falconkick", "falconkickClicked", "falconkick", held("FAILFalconKick_696")},
  }}},
  {3731, "afinalchoice", untimed, {}, {{
    {"flashbang",   "flashbangClicked",   "flashbang",   held("FAILFlashbang_737")},
    {"sleepinggas", "sleepinggasClicked", "sleepinggas", held("FAILSleepingGas_742")},
    {"bananabomb",  "bananabombClicked",  "bananabomb",  held("FAILBananaBomb_747")},
    {"forcegun",    "forcegunClicked",    "forcegun",    held("ForceGunScene_751")},
  }}},
  {3958, "bfirstchoice", untimed, {}, {{
    {"joybuzzer",     "joybuzzerClicked",     "joybuzzer",     held("FAILJoyBuzzer_782")},
    {"expandingfoam", "expandingfoamClicked", "expandingfoam", held("FAILExpandingFoam_786")},
    {"wait",          "waitClicked",          "wait",          held("WaitScene_793")},
    {"bomb",          "bombClicked",          "bomb",          held("FAILBomb_792")},
  }}},
  {4099, "monitorroom", untimed, {}, {{
    {"computer", "computerClicked", "computer", held("FAILComputer_815")},
    {"elevator", "elevatorClicked", "elevator", held("FAILElevator_820")},
    {"compvent", "compventClicked", "compvent", held("VentScene_821")},
  }}},
  {4311, "b3choice", untimed, {}, {{
    {"leap",       "leapClicked",       "leap",       held("LeapScene_843")},
    {"teleporter", "teleporterClicked", "teleporter", held("FAILTeleporter_836")},
    {"stretch",    "stretchClicked",    "stretch",    held("FAILStretch_839")},
    {"pencil",     "pencilClicked",     "pencil",     held("FAILPencil_842")},
  }}},
  {4468, "prisonb", untimed, {}, {{
    {"wizard",     "wizardClicked",     "wizard",     held("FAILWizard_863")},
    {"hack",       "hackClicked",       "hack",       held("FAILHack_867")},
    {"paperizor",  "paperizorClicked",  "paperizor",  held("PaperizorScene_874")},
    {"powerglove", "powergloveClicked", "powerglove", held("FAILPowerGlove_873")},
  }}},
  {4551, "vault", untimed, {}, {{
    {"clawpack",    "clawpackClicked",    "clawpack",   held("FAILClawpack_893")},
    {"shrinkngrow", "shrinkngrowClicked", "shrinkgrow", held("ShrinkGrowScene_898")},
    {"gravgun",     "gravgunClicked",     "gravgun",    held("FAILGravgun_897")},
  }}},
  {4659, "wingchoice", untimed, {}, {{
    {"shell",      "shellClicked",      "shell",      held("FAILShell_915")},
    {"powerarmor", "powerarmorClicked", "powerarmor", held("PowerArmorScene_924")},
    {"propane",    "propaneClicked",    "propane",    held("FAILPropane_918")},
    {"umbrella",   "umbrellaClicked",   "umbrella",   held("FAILUmbrella_923")},
  }}},
  {4724, "bfinal", untimed, {}, {{
    {"lasercut",      "lasercutClicked", "llauncher", held("FAILLLauncher_965")},
    {"deb",           "debClicked",      "deb",       held("FAILDEB_974")},
    {"unknown",       "unknownClicked",  "unknown",   held("FAILUnknown_979")},
    {"prototypedisc", "prototypeClicked", "prototype", held("PrototypeScene_980")},
  }}},
}};
// clang-format on

// The special frames of the story range.
inline constexpr int kBranchFrame = 747;      // goronok decides: the biggoron sequence or the hallway
inline constexpr int kBiggoronEnd = 1059;     // the end of the biggoron sequence
inline constexpr int kMonitorRoom = 4099;     // a choice screen that also writes debug lines
inline constexpr int kDoorCodeScreen = 4765;  // where the door code is learned
inline constexpr std::array<int, 3> kSpecialFrames = {kBranchFrame, kBiggoronEnd, kDoorCodeScreen};

// Frames that only stop the timeline so the clip standing on them can play.
// clang-format off
inline constexpr std::array<int, 82> kHeldFrames = {
  213, 331, 337, 345, 501, 569, 700, 1364, 1523, 1721, 2046, 2055, 2067, 2126, 2134, 2296, 2304,
  2311, 2331, 2339, 2348, 2356, 2374, 2479, 2487, 2495, 2557, 2562, 2568, 2573, 2656, 2665, 2673,
  2679, 2976, 2984, 2994, 3001, 3234, 3244, 3253, 3264, 3615, 3617, 3626, 3635, 3643, 3652, 3660,
  3670, 3742, 3750, 3759, 3770, 3778, 3969, 3978, 3990, 3998, 4109, 4118, 4128, 4321, 4330, 4339,
  4346, 4352, 4478, 4485, 4491, 4500, 4557, 4565, 4574, 4668, 4674, 4682, 4690, 4732, 4741, 4747,
  4756,
};
// clang-format on

struct StoryLabel {
  std::string_view label;
  Leads leads;
};

// Every label of the story timeline that play is sent to, and where play goes from it.
// clang-format off
inline constexpr std::array<StoryLabel, 130> kStoryLabels = {{
  // start-up, the title and its screens, the intro
  {"adgo",        into(10)},   // the advertisement gate
  {"title",       into(18)},
  {"menu",        into(18)},
  {"gamestart",   into(110)},  // the intro
  {"medals",      into(32)},
  {"medalsexit",  into(39)},   // which jumps to "title"
  {"creditsmenu", into(51)},
  {"creditsdown", into(64)},   // which jumps to "title"
  {"maincstart",  into(203)},
  // the entries of the choice screens, and the power room
  {"mainchoice",      into(203)},
  {"path1choice1",    into(320)},
  {"boilerchoice",    into(414)},
  {"hallwayrun",      into(1298)},
  {"prisonc",         into(2039)},
  {"vgbattles",       into(2118)},
  {"ventroom",        into(2287)},
  {"cfinal",          into(2317)},
  {"dchoice",         into(2472)},
  {"topchoice",       into(2548)},
  {"boardroomchoice", into(2643)},
  {"engineroom",      into(2967)},
  {"rampchoice",      into(3224)},
  {"records",         into(3430)},
  {"powervent",       held("MEPowerScene_699")},
  {"afinalchoice",    into(3731)},
  {"bfirstchoice",    into(3958)},
  {"monitorroom",     into(4099)},
  {"b3choice",        into(4311)},
  {"prisonb",         into(4468)},
  {"vault",           into(4551)},
  {"wingchoice",      into(4659)},
  {"bfinal",          into(4724)},
  // the places scenes and set pieces hand play on to
  {"a1",               into(2548)},  // path A: "topchoice"
  {"path1start",       into(320)},
  {"shandtrans",       into(2472)},  // path D: "dchoice"
  {"biggoron",         into(kBiggoronEnd)},
  {"5cbegin",          into(2118)},
  {"aftervg",          into(2287)},
  {"boardroomstart",   into(2643)},
  {"codeenter",        held("CodeEnterScene_642")},
  {"enginetrans",      into(2967)},
  {"ramproomtrans",    into(3224)},
  {"meoff",            held("FAILMEOff_721")},
  {"menohelp",         held("FAILMENoHelp_724")},
  {"mepowerreroute",   held("MEDivertScene_725")},
  {"afinal",           into(3731)},
  {"acredits",         held("CreditsAPath_762")},
  {"monitorroomstart", into(4099)},
  {"b3trans",          into(4311)},
  {"bprisontrans",     into(4468)},
  {"bprisonalt",       held("PrisonAlt_852")},
  {"rubytrans",        into(4551)},
  {"airwingtrans",     into(4659)},
  {"ccc",              into(4724)},
  {"cccpassword",      into(kDoorCodeScreen)},
  // the options of the choice screens, in screen order
  {"earpiece", option()}, {"cannonball", option()}, {"grapplegun", option()}, {"shand", option()},
  {"laser", option()}, {"chair", option()}, {"thruster", option()},
  {"eject", option()}, {"spikes", option()}, {"boost", option()},
  {"metalfist", option()}, {"beans", option()}, {"warp", option()},
  {"metalbend", option()}, {"rocketjump", option()}, {"technotrousers", option()},
  {"ffvi", option()}, {"earthbound", option()},
  {"glider", option()}, {"jetboots", option()}, {"beefup", option()},
  {"parachute", option()}, {"tank", option()}, {"dummies", option()}, {"missile", option()},
  {"ballnchain", option()}, {"zpenergy", option()},
  {"c4", option()}, {"knock", option()}, {"acid", option()}, {"vacuum", option()},
  {"disguise", option()}, {"glue", option()}, {"transd", option()},
  {"platform", option()}, {"gravbubble", option()}, {"robobuddy", option()}, {"charles", option()},
  {"bonemelt", option()}, {"mindcontrol", option()}, {"gatlinggun", option()}, {"remoteaccess", option()},
  {"ninjastar", option()}, {"spook", option()}, {"falconkick", option()},
  {"flashbang", option()}, {"sleepinggas", option()}, {"bananabomb", option()}, {"forcegun", option()},
  {"joybuzzer", option()}, {"expandingfoam", option()}, {"wait", option()}, {"bomb", option()},
  {"computer", option()}, {"elevator", option()}, {"compvent", option()},
  {"leap", option()}, {"teleporter", option()}, {"stretch", option()}, {"pencil", option()},
  {"wizard", option()}, {"hack", option()}, {"paperizor", option()}, {"powerglove", option()},
  {"clawpack", option()}, {"shrinkgrow", option()}, {"gravgun", option()},
  {"shell", option()}, {"powerarmor", option()}, {"propane", option()}, {"umbrella", option()},
  {"llauncher", option()}, {"deb", option()}, {"unknown", option()}, {"prototype", option()},
}};
// clang-format on

// The option whose button sends play to `label`, or null.
const Option* optionSending(std::string_view label);
// The choice screen whose entry label is `label`, or null.
const ChoiceScreen* screenEnteredBy(std::string_view label);

}  // namespace corv::story
