// The fail screens, one row each, in the order the record declares their flags. Read by the
// fail-screen code and by the story check (for the step-back and retry labels).
#pragma once

#include <array>
#include <string_view>

#include "platform/frame.h"

namespace corv {

// Holds, as compile-time data, everything that sets one fail screen apart from the next, so the
// code that plays them can be the same for all rows. The literals in kFailScreens pass through
// detail::fail, which fills in the usual timing and gives FailScreenRow values. A row's two labels
// are names on the story timeline, the pair waysBackTargets takes to resolve Step back and Retry.
// The number of rows matters too: a run that fails on every screen ends with uniquefails equal to
// kFailScreens.size(), so adding or removing a row moves the goal of the first milestone medal.
// The second milestone depends on kFailpocalypseFails alone.
enum class FailExtra {
  None,
  // Awards "winnar" on frame 1, before counting, and carries the fifth button `musickrank`.
  WinnarAndMusicLink,
};

// The string views own nothing; the rows below point them at literals, which live as long as the
// program, and a row built from a temporary string would dangle. `counting` comes before `hold` in
// every row, so the buttons already work while the clip is still playing towards its stop: with 9
// and 25, a tap can leave the screen from frame 9 on, and by then the failure has been counted.
// The four views share one type, so the compiler accepts `stepBack` and `retry` swapped; check
// their order by eye.
struct FailScreenRow {
  std::string_view cls;       // the clip class
  std::string_view key;       // its flag in the record
  std::string_view stepBack;  // story label of the decision before the failed one
  std::string_view retry;     // story label of the decision that failed
  Frame counting;             // buttons active, failure counted, record stored
  Frame hold;                 // stops and waits for a button
  FailExtra extra = FailExtra::None;
};

namespace detail {
// Takes plain ints and wraps them in Frame, which keeps the rows short. The defaults give counting
// on frame 9 and hold on frame 25. Arguments are positional, so a row that needs only `extra` must
// still spell out both frames, as FAILBallnChain_597 does with 9, 25, and one with a later hold
// repeats the 9, as FAILDEB_974 does with 9, 34. Changing a default shifts every row that leaves
// it out but not those that write the number themselves.
constexpr FailScreenRow fail(std::string_view cls, std::string_view key, std::string_view stepBack,
                             std::string_view retry, int counting = 9, int hold = 25,
                             FailExtra extra = FailExtra::None) {
  return {cls, key, stepBack, retry, Frame{counting}, Frame{hold}, extra};
}
}  // namespace detail

// Rows with the same `retry` also have the same `stepBack`, and a `stepBack` other than mainchoice
// is itself the `retry` of other rows, so the labels chain back through a path. FAILSpikes_277
// retries boilerchoice and steps back to path1choice1, which is where FAILLaser_213 retries; that
// row steps back to mainchoice, where the chain ends. Renaming a story label means changing it in
// both columns, and in kEndings if it appears there. There are 60 rows, so failing once on each
// gives a total of 60, and 40 repeated failures are still needed to reach kFailpocalypseFails.
inline constexpr auto kFailScreens = std::to_array<FailScreenRow>({
    //            class                      key                  step back          retry
    detail::fail("FAILLaser_213",          "laserfail",         "mainchoice",      "path1choice1"),
    detail::fail("FAILThruster_233",       "thrusterfail",      "mainchoice",      "path1choice1"),
    detail::fail("FAILTimed1_273",         "timed1fail",        "path1choice1",    "boilerchoice"),
    detail::fail("FAILSpikes_277",         "spikesfail",        "path1choice1",    "boilerchoice"),
    detail::fail("FAILBoost_283",          "boostfail",         "path1choice1",    "boilerchoice"),
    detail::fail("FAILTimed2_311",         "timed2fail",        "boilerchoice",    "hallwayrun"),
    detail::fail("FAILMetalFist_312",      "metalfistfail",     "boilerchoice",    "hallwayrun"),
    detail::fail("FAILWarp_321",           "warpfail",          "boilerchoice",    "hallwayrun"),
    detail::fail("FAILMetalBend_344",      "metalbendfail",     "hallwayrun",      "prisonc"),
    detail::fail("FAILWrongTrousers_355",  "wrongtrousersfail", "hallwayrun",      "prisonc"),
    detail::fail("FAILFFVIFight_402",      "ffattack",          "prisonc",         "vgbattles"),
    detail::fail("FAILFFVIBlitz_412",      "ffblitz",           "prisonc",         "vgbattles"),
    detail::fail("FAILFFVIMagic_421",      "ffmagic",           "prisonc",         "vgbattles"),
    detail::fail("FAILEBBash_451",         "ebbash",            "prisonc",         "vgbattles"),
    detail::fail("FAILEBPSI_456",          "ebpsi",             "prisonc",         "vgbattles"),
    detail::fail("FAILEBDefend_452",       "ebdefend",          "prisonc",         "vgbattles"),
    detail::fail("FAILJetboots_474",       "jetbootsfail",      "vgbattles",       "ventroom"),
    detail::fail("FAILBeefUp_477",         "beefupfail",        "vgbattles",       "ventroom"),
    detail::fail("FAILMissile_507",        "missilefail",       "ventroom",        "cfinal"),
    detail::fail("FAILParachute_517",      "parachutefail",     "ventroom",        "cfinal"),
    detail::fail("FAILZPEnergy_590",       "zpefail",           "mainchoice",      "dchoice"),
    detail::fail("FAILBallnChain_597",     "ballnchainfail",    "mainchoice",      "dchoice", 9, 25,
                 FailExtra::WinnarAndMusicLink),
    detail::fail("FAILC4_610",             "c4fail",            "mainchoice",      "topchoice"),
    detail::fail("FAILKnock_616",          "knockfail",         "mainchoice",      "topchoice"),
    detail::fail("FAILAcid_620",           "acidfail",          "mainchoice",      "topchoice"),
    detail::fail("FAILDisguise_633",       "disguisefail",      "topchoice",       "boardroomchoice"),
    detail::fail("FAILTransD_637",         "transdfail",        "topchoice",       "boardroomchoice"),
    detail::fail("FAILPlatform_651",       "platformfail",      "boardroomchoice", "engineroom"),
    detail::fail("FAILGravBubble_655",     "gravbubblefail",    "boardroomchoice", "engineroom"),
    detail::fail("FAILCharles_660",        "charlesfail",       "boardroomchoice", "engineroom"),
    detail::fail("FAILMindControl_675",    "mindcontrolfail",   "engineroom",      "rampchoice"),
    detail::fail("FAILGatlingGun_678",     "gatlinggunfail",    "engineroom",      "rampchoice"),
    detail::fail("FAILRemoteAccess_681",   "remoteaccessfail",  "engineroom",      "rampchoice"),
    detail::fail("FAILRecordsTimed_690",   "timed3fail",        "rampchoice",      "records"),
    detail::fail("FAILFalconKick_696",     "falconkickfail",    "rampchoice",      "records"),
    detail::fail("FAILNinjaStar_692",      "ninjastarfail",     "rampchoice",      "records"),
    detail::fail("FAILMEOff_721",          "meoff",             "records",         "powervent"),
    detail::fail("FAILMENoHelp_724",       "menohelp",          "records",         "powervent"),
    detail::fail("FAILFlashbang_737",      "flashbangfail",     "powervent",       "afinalchoice"),
    detail::fail("FAILBananaBomb_747",     "bananafail",        "powervent",       "afinalchoice"),
    detail::fail("FAILSleepingGas_742",    "sleepinggasfail",   "powervent",       "afinalchoice"),
    detail::fail("FAILJoyBuzzer_782",      "joybuzzerfail",     "mainchoice",      "bfirstchoice"),
    detail::fail("FAILExpandingFoam_786",  "expandingfoamfail", "mainchoice",      "bfirstchoice"),
    detail::fail("FAILBomb_792",           "bombfail",          "mainchoice",      "bfirstchoice"),
    detail::fail("FAILComputer_815",       "computerfail",      "bfirstchoice",    "monitorroom"),
    detail::fail("FAILElevator_820",       "elevatorfail",      "bfirstchoice",    "monitorroom"),
    detail::fail("FAILTeleporter_836",     "teleporterfail",    "monitorroom",     "b3choice"),
    detail::fail("FAILStretch_839",        "stretchfail",       "monitorroom",     "b3choice"),
    detail::fail("FAILPencil_842",         "pencilfail",        "monitorroom",     "b3choice"),
    detail::fail("FAILWizard_863",         "wizardfail",        "b3choice",        "prisonb"),
    detail::fail("FAILHack_867",           "hackfail",          "b3choice",        "prisonb"),
    detail::fail("FAILPowerGlove_873",     "powerglovefail",    "b3choice",        "prisonb"),
    detail::fail("FAILClawpack_893",       "clawpackfail",      "prisonb",         "vault"),
    detail::fail("FAILGravgun_897",        "gravgunfail",       "prisonb",         "vault"),
    detail::fail("FAILShell_915",          "shellfail",         "vault",           "wingchoice"),
    detail::fail("FAILPropane_918",        "propanefail",       "vault",           "wingchoice"),
    detail::fail("FAILUmbrella_923",       "umbrellafail",      "vault",           "wingchoice"),
    detail::fail("FAILDEB_974",            "debfail",           "wingchoice",      "bfinal", 9, 34),
    detail::fail("FAILLLauncher_965",      "llauncherfail",     "wingchoice",      "bfinal"),
    detail::fail("FAILUnknown_979",        "unknownfail",       "wingchoice",      "bfinal", 39, 65),
});

// The failures counted in all that earn the second milestone medal (the first comes with every
// screen failed once).
inline constexpr int kFailpocalypseFails = 100;

// Runs only the milestone checks on its first frame; placed on the title frame.
inline constexpr std::string_view kFailMilestoneClip = "FAILBG_214";

}  // namespace corv
