// The one award operation and the table of the 19 medals, in the record's order. Every place in
// the game that earns a medal calls awardMedal with the medal's key and banner label.
#pragma once

#include <array>
#include <string_view>

namespace corv {

class Binder;
class Game;

struct Medal {
  std::string_view key;     // the medal's flag in the record
  std::string_view banner;  // the MedalBanner's label for it
  std::string_view icon;    // its MedalIcon on the medals screen
};

inline constexpr std::array<Medal, 19> kMedals = {{
    {"gapiach", "GAPI", "MedalGAPI_96"},
    {"pbtach", "PBT", "MedalPBT_97"},
    {"rpeach", "RPE", "MedalRPE_98"},
    {"rbhach", "RBH", "MedalRBH_99"},
    {"masterfailach", "masteroffails", "MedalMasterofFails_100"},
    {"failpoach", "failpocalypse", "MedalFailpocalypse_101"},
    {"ebach", "EB", "MedalEB_87"},
    {"ffach", "FF", "MedalFF_88"},
    {"mulanach", "mulan", "MedalMulan_89"},
    {"butterfingersach", "butterfingers", "MedalButter_90"},
    {"beeach", "bee", "MedalBeh_93"},
    {"shoopach", "shoop", "MedalBragh_91"},
    {"kreditach", "kredit", "MedalKredit_103"},
    {"musicach", "music", "MedalMusic_104"},
    {"biggoronach", "biggoron", "MedalBGsword_102"},
    {"bananaach", "banana", "MedalGold_112"},
    {"winnarach", "winnar", "MedalFake_114"},
    {"animalach", "animal", "MedalAnimal_111"},
    {"roflach", "rofl", "MedalPun_113"},
}};

// In this order: if the flag is not exactly 0, nothing; otherwise set it to 1, store the record
// at once, and send the banner `ach` to the medal's label. The banner keeps no queue: a later
// award cuts short a segment still playing.
void awardMedal(Game& g, std::string_view key, std::string_view bannerLabel);

// Resolves the banner's 19 labels and checks that the story timeline carries `ach`.
void bindMedalBanner(Binder& b, Game& g);

}  // namespace corv
