// The medals, one row each, in the order the record declares their flags. Every place that
// earns a medal names it by `Medal`; its key, banner label and icon come from its row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corv {

// In the order of kMedals' rows.
enum class Medal : uint8_t {
  Gapi,
  Pbt,
  Rpe,
  Rbh,
  MasterOfFails,
  Failpocalypse,
  Eb,
  Ff,
  Mulan,
  Butterfingers,
  Bee,
  Shoop,
  Kredit,
  Music,
  Biggoron,
  Banana,
  Winnar,
  Animal,
  Rofl,
};

struct MedalRow {
  Medal medal;
  std::string_view key;     // the medal's flag in the record
  std::string_view banner;  // the MedalBanner's label for it
  std::string_view icon;    // its MedalIcon on the medals screen
};

inline constexpr auto kMedals = std::to_array<MedalRow>({
    {Medal::Gapi, "gapiach", "GAPI", "MedalGAPI_96"},
    {Medal::Pbt, "pbtach", "PBT", "MedalPBT_97"},
    {Medal::Rpe, "rpeach", "RPE", "MedalRPE_98"},
    {Medal::Rbh, "rbhach", "RBH", "MedalRBH_99"},
    {Medal::MasterOfFails, "masterfailach", "masteroffails", "MedalMasterofFails_100"},
    {Medal::Failpocalypse, "failpoach", "failpocalypse", "MedalFailpocalypse_101"},
    {Medal::Eb, "ebach", "EB", "MedalEB_87"},
    {Medal::Ff, "ffach", "FF", "MedalFF_88"},
    {Medal::Mulan, "mulanach", "mulan", "MedalMulan_89"},
    {Medal::Butterfingers, "butterfingersach", "butterfingers", "MedalButter_90"},
    {Medal::Bee, "beeach", "bee", "MedalBeh_93"},
    {Medal::Shoop, "shoopach", "shoop", "MedalBragh_91"},
    {Medal::Kredit, "kreditach", "kredit", "MedalKredit_103"},
    {Medal::Music, "musicach", "music", "MedalMusic_104"},
    {Medal::Biggoron, "biggoronach", "biggoron", "MedalBGsword_102"},
    {Medal::Banana, "bananaach", "banana", "MedalGold_112"},
    {Medal::Winnar, "winnarach", "winnar", "MedalFake_114"},
    {Medal::Animal, "animalach", "animal", "MedalAnimal_111"},
    {Medal::Rofl, "roflach", "rofl", "MedalPun_113"},
});

namespace detail {
constexpr bool medalsInOrder() {
  for (size_t i = 0; i < kMedals.size(); ++i)
    if (static_cast<size_t>(kMedals[i].medal) != i) return false;
  return true;
}
}  // namespace detail
static_assert(detail::medalsInOrder(), "kMedals' rows follow the order of Medal");

constexpr const MedalRow& rowOf(Medal m) { return kMedals[static_cast<size_t>(m)]; }

}  // namespace corv
