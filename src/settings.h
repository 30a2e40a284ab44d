// The game's built-in settings: the advertising unit and every web address a link button opens.
// The game reads no configuration; changing a setting is an edit here.
//
// We have no real pages yet: every address below is a placeholder on example.org, one distinct
// address per setting, so replacing them later is one edit.
#pragma once

#include <string_view>

namespace corv::settings {

inline constexpr std::string_view interstitialUnitId = "corvantile-interstitial-placeholder";

// Music-track pages of the credits, one per track.
inline constexpr std::string_view musicSkelvane = "https://example.org/corvantile/music/skelvane";
inline constexpr std::string_view musicGrim = "https://example.org/corvantile/music/grim";
inline constexpr std::string_view musicRelax = "https://example.org/corvantile/music/relax";
inline constexpr std::string_view musicElevator = "https://example.org/corvantile/music/elevator";
inline constexpr std::string_view musicPsycosis = "https://example.org/corvantile/music/psycosis";
inline constexpr std::string_view musicDanger = "https://example.org/corvantile/music/danger-all-tracks";
inline constexpr std::string_view musicWorld = "https://example.org/corvantile/music/world";
inline constexpr std::string_view musicBrainbite = "https://example.org/corvantile/music/brainbite";
inline constexpr std::string_view musicOnset = "https://example.org/corvantile/music/onset";
inline constexpr std::string_view musicLove = "https://example.org/corvantile/music/love";
inline constexpr std::string_view music2012 = "https://example.org/corvantile/music/2012";
inline constexpr std::string_view musicRevenge = "https://example.org/corvantile/music/revenge";
// The music page behind the ball-and-chain fail screen.
inline constexpr std::string_view musicKrank = "https://example.org/corvantile/music/krank";

// The title's link buttons.
inline constexpr std::string_view makerSocialPage = "https://example.org/corvantile/links/social";
inline constexpr std::string_view makerWebSite = "https://example.org/corvantile/links/site";
inline constexpr std::string_view storeOrvo = "https://example.org/corvantile/links/store-orvo";
inline constexpr std::string_view storePelk = "https://example.org/corvantile/links/store-pelk";

}  // namespace corv::settings
