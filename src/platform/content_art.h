// The loader's art part: pieces read and checked once, rigs, the tracks of clips, the pictures
// of buttons, and the layout rules (caption bands, button rows, sizes) checked over the content.
// Used only by the content loader.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content.h"

namespace corv {

class ArtLoader {
 public:
  ArtLoader(Content& content, const ArtFiles* files, std::vector<Problem>& problems)
      : content_(content), files_(files), problems_(problems) {}

  void rig(const std::string& name, const nlohmann::json& body, const std::string& where);
  // The tracks of one source of a clip (its template's or its own), appended to `out`.
  void tracks(const nlohmann::json& arr, const std::string& where, int32_t frames, std::vector<ArtTrack>& out);
  const ArtPiece* piece(const nlohmann::json& v, const std::string& where);
  // Lays out the buttons of every class and checks the layout rules; call once every class is built.
  void layout();
  // Pieces under content/art/ that nothing names.
  std::vector<Problem> unused() const;

 private:
  void problem(std::string where, std::string message) { problems_.push_back({std::move(where), std::move(message)}); }
  bool track(const nlohmann::json& o, const std::string& where, int32_t frames, ArtTrack& t, const Rig* inRig,
             Rig* defining);
  // `where` is the place and the parts after it, put together only for a problem.
  std::optional<float> number(const nlohmann::json& v, std::string_view where, std::string_view a = {},
                              std::string_view b = {}, std::string_view c = {});
  void layoutRow(ClipClass& c, const std::vector<size_t>& members);
  void fitCardRow(ClipClass& c, const std::vector<size_t>& members);
  void checkCaptions();
  void wordsClear(const ClipClass& cls, float width, float height, float maxPx);

  Content& content_;
  const ArtFiles* files_;
  std::vector<Problem>& problems_;
};

}  // namespace corv
