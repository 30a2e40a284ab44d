// Pieces an artist saved in Inkscape: its files (tests/fixtures/inkscape, made by its make.sh) are
// taken as they are, the editor's own parts passed over and references inside the file resolved;
// what Inkscape writes outside the subset is refused by name with what to use instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/svg_check.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

// Feeds SVG text to checkSvg and compares the faults it lists with the expected wording. The text
// comes either from fixture files, loaded by read, or from short documents that svg wraps in a
// root element. Accepted input must give no fault at all, while refused input must give one exact
// message, looked up by hasFault. One test also loads the fixture's game.json through the content
// loader, so the same pieces are tried as a game would name them.
const fs::path kFixture = fs::path(CORVANTILE_SOURCE_DIR) / "tests/fixtures/inkscape";

// Binary mode keeps the bytes as they are on disk, line ends included. A file that cannot be
// opened gives an empty string instead of an error, so a mistyped name shows up only in the
// expectations that follow.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Puts each fault on its own line for a failure message, and says "none" so that an empty list is
// still visible there.
std::string faults(const SvgCheck& c) {
  std::string s;
  for (const auto& f : c.faults) s += "\n  " + f;
  return s.empty() ? "none" : s;
}

// Compares the whole message, so a change of wording in the checker must be made here as well.
// Further faults beside the expected one do not matter.
bool hasFault(const SvgCheck& c, const std::string& expected) {
  for (const auto& f : c.faults)
    if (f == expected) return true;
  return false;
}

// Each saved file is paired with the drawn piece it must match in size. Three variants of the gun
// share one original, so moving it or putting it in a layer may not change the width or height
// reported.
TEST(InkscapeSaves, EverySavedPieceIsTakenWithTheSizeOfTheDrawnOne) {
  const std::vector<std::pair<const char*, const char*>> saved = {
      {"saved/grapple-gun.svg", "drawn/grapple-gun.svg"},
      {"saved/grapple-gun-moved.svg", "drawn/grapple-gun.svg"},
      {"saved/grapple-gun-layered.svg", "drawn/grapple-gun.svg"},
      {"saved/board.svg", "drawn/board.svg"},
      {"saved/fail-backdrop.svg", "drawn/fail-backdrop.svg"},
  };
  for (const auto& [file, drawn] : saved) {
    SCOPED_TRACE(file);
    // Read once and kept, because the same bytes serve the marker search, the full check and the
    // header check.
    const std::string bytes = read(kFixture / "art" / file);
    // What makes these Inkscape's own saves, so the test keeps meaning what it says.
    EXPECT_NE(bytes.find("<sodipodi:namedview"), std::string::npos);
    // The expected size comes from checking the drawn file, not from numbers written here, so a
    // redrawn fixture needs no edit in this test.
    const SvgCheck c = checkSvg(bytes), original = checkSvg(read(kFixture / "art" / drawn));
    EXPECT_TRUE(c.faults.empty()) << faults(c);
    EXPECT_EQ(c.width, original.width);
    EXPECT_EQ(c.height, original.height);
    // The web player reads only the opening tag (the browser fetches the file itself).
    const SvgCheck header = checkSvg(std::string(svgHeader(bytes)) + "</svg>");
    // The closing tag added to the header makes it a complete document, so it can be checked by
    // itself and must give the width of the original.
    EXPECT_TRUE(header.faults.empty()) << faults(header);
    EXPECT_EQ(header.width, original.width);
  }
  // The board's wall is a gradient linking to the stops of another, the layered gun keeps RDF.
  EXPECT_NE(read(kFixture / "art/saved/board.svg").find("xlink:href=\"#wall\""), std::string::npos);
  // Shows that the layered file really holds metadata, without which its empty fault list would
  // prove nothing about passing metadata over.
  EXPECT_NE(read(kFixture / "art/saved/grapple-gun-layered.svg").find("<rdf:RDF>"), std::string::npos);

  // And as content: the loader reads every piece the fixture names without a problem.
  const LoadResult r = loadContentFile(kFixture / "game.json");
  // Problems are reported before the pointer is tested, so a load that yields no content still
  // says why.
  for (const auto& p : r.problems) ADD_FAILURE() << p.text();
  ASSERT_NE(r.content, nullptr);
  // The count belongs to the fixture's game.json and goes beyond the five saves listed above;
  // adding a piece there means changing it here.
  EXPECT_EQ(r.content->pieces.size(), 8u);
}

// Each file holds one feature outside the subset, and the expected text carries both the refusal
// and the editor's menu path that gets rid of it.
TEST(InkscapeSaves, WhatInkscapeWritesOutsideTheSubsetIsNamedWithWhatToUseInstead) {
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"clone.svg", "<use> is not drawn: unlink the clone (Edit > Clone > Unlink Clone)"},
      {"clip.svg", "<clipPath> is not drawn: cut the shapes themselves (Object > Clip > Release Clip, then Path > Intersection)"},
      {"mask.svg", "<mask> is not drawn: release the mask (Object > Mask > Release Mask) and fade with opacity or a gradient's stop-opacity"},
      {"pattern.svg", "<pattern> is not drawn: fill with a colour or a gradient (Object > Pattern > Pattern to Objects)"},
  };
  for (const auto& [file, expected] : refused) {
    SCOPED_TRACE(file);
    // Only the message for the feature itself is required, since a shape that refers to it may be
    // reported too, as the clip file shows below.
    const SvgCheck c = checkSvg(read(kFixture / "art/refused" / file));
    EXPECT_TRUE(hasFault(c, expected)) << faults(c);
  }
  // The shape that uses the clip or mask is named by its id, as the editor's XML view shows it.
  const SvgCheck clip = checkSvg(read(kFixture / "art/refused/clip.svg"));
  bool named = false;
  // The id is whatever the saved file carries, so only the start of the message and the part after
  // the id are matched. rfind at position 0 is a prefix test, and the |= keeps an earlier match.
  for (const auto& f : clip.faults) named |= f.rfind("<rect id=\"", 0) == 0 && f.find(": clip-path is not drawn alike") != std::string::npos;
  EXPECT_TRUE(named) << faults(clip);
}

// Wraps a fragment in a root that declares the SVG, xlink and inkscape namespaces, but not
// sodipodi or rdf. A case that needs another prefix passes it in ns, which must end in a space
// because viewBox follows it directly.
std::string svg(const std::string& inner, const std::string& ns = "") {
  return R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )~"
         R"~(xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" )~" +
         ns + R"~(viewBox="0 0 10 10">)~" + inner + "</svg>";
}

// A complete gradient with the id v, which the cases put before or after the element that refers
// to it.
const std::string kStops = R"~(<linearGradient id="v"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></linearGradient>)~";

// Covers the ways one element can point at another: a paint by url() and a gradient by href or
// xlink:href. A reference is accepted only when its target is a gradient in the same document, and
// the order of declaration makes no difference.
TEST(InkscapeSaves, ReferencesInsideTheFileResolveAndNoOtherDo) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string fault;  // empty: the file is taken
  };
  // The raw strings need the ~ delimiter because values such as url(#v) followed by a quote would
  // end a plain raw string early.
  const std::vector<Case> cases = {
      {"a paint naming a gradient", svg(kStops + R"~(<rect fill="url(#v)" style="stroke:url('#v')"/>)~"), ""},
      {"a gradient linking by xlink:href", svg(kStops + R"~(<linearGradient id="w" xlink:href="#v" x1="0" x2="1"/><rect fill="url(#w)"/>)~"), ""},
      {"a gradient linking by href", svg(kStops + R"~(<radialGradient id="w" href="#v"/><rect fill="url(#w)"/>)~"), ""},
      {"a link declared before what it names", svg(R"~(<linearGradient id="w" xlink:href="#v"/>)~" + kStops), ""},
      {"plain values of the properties that need care", svg(R"~(<rect style="filter:none;mix-blend-mode:normal;paint-order:normal" clip-path="none"/>)~"), ""},
      {"a paint naming nothing", svg(R"~(<rect id="r" fill="url(#gone)"/>)~"), "<rect id=\"r\">: fill: url(#gone) names nothing in the file"},
      {"a paint naming a shape", svg(R"~(<rect id="r" fill="url(#s)"/><circle id="s"/>)~"), "<rect id=\"r\">: fill: url(#s) names a <circle>, not a gradient"},
      {"a link to nothing", svg(R"~(<linearGradient id="w" xlink:href="#gone"/>)~"), "<linearGradient id=\"w\">: href=\"#gone\" names nothing in the file"},
      {"a link to a shape", svg(R"~(<linearGradient id="w" xlink:href="#r"/><rect id="r"/>)~"), "<linearGradient id=\"w\">: href=\"#r\" names a <rect>, not a gradient"},
      {"links in a circle", svg(R"~(<linearGradient id="a" xlink:href="#b"/><linearGradient id="b" xlink:href="#a"/>)~"), "<linearGradient id=\"a\">: its gradients link round in a circle"},
      {"a link that leaves the file", svg(R"~(<linearGradient id="w" xlink:href="other.svg#v"/>)~"), "<linearGradient id=\"w\">: xlink:href: a reference outside the file is not allowed"},
      {"a link from a shape", svg(R"~(<path xlink:href="#v"/>)~" + kStops), "a reference (xlink:href) is not allowed"},
      {"a paint from another file", svg(R"~(<rect style="fill:url(other.svg#v)"/>)~"), "fill: a reference outside the file is not allowed"},
      // Only the stops come through a link alike; the rest must be the linking gradient's own.
      {"a link that would inherit its units",
       svg(R"~(<linearGradient id="v" gradientUnits="userSpaceOnUse"><stop offset="0"/></linearGradient><linearGradient id="w" xlink:href="#v"/>)~"),
       "<linearGradient id=\"w\">: it takes gradientUnits from #v by its link; give it its own (only the stops are taken from a linked gradient alike)"},
      {"a gradient with two links", svg(kStops + R"~(<linearGradient id="w" href="#v" xlink:href="#v"/>)~"),
       "<linearGradient id=\"w\">: it links twice (href and xlink:href); keep xlink:href"},
      {"an id given twice", svg(R"~(<rect id="a"/><circle id="a"/>)~"), "the id \"a\" is given twice (front ends differ on which one a reference takes)"},
      {"a blur in a style", svg(R"~(<rect id="r" style="fill:#fff;filter:url(#f)"/>)~"), "<rect id=\"r\">: style: filter is not drawn alike: remove the filter (Filters > Remove Filters)"},
      {"a stroke painted under the fill", svg(R"~(<path style="paint-order:stroke fill markers"/>)~"),
       "<path>: style: paint-order is not drawn alike: keep the stroke over the fill, or put a copy of the shape beneath for the outline"},
      {"a filter primitive", svg(R"~(<filter id="f"><feGaussianBlur stdDeviation="2"/></filter>)~"), "<feGaussianBlur> is not drawn: remove the filter (Filters > Remove Filters)"},
      {"an outside style sheet", "<?xml-stylesheet href=\"a.css\"?>" + svg(""), "a style sheet is not drawn (give each shape its own fill and stroke)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SvgCheck r = checkSvg(c.bytes);
    // An empty expectation means the list must be empty; otherwise the one message must be among
    // those found. The else is sound without braces because the gtest macros are written to stand
    // in an if.
    if (c.fault.empty()) EXPECT_TRUE(r.faults.empty()) << faults(r);
    else EXPECT_TRUE(hasFault(r, c.fault)) << faults(r);
  }
  // A chain of links longer than a rasteriser follows.
  std::string chain = kStops;
  // g0 links to v and each later gradient to the one before it, so g39 needs 40 links to reach the
  // stops, well past the limit of 32. Gradients near the start, such as g5 with 6 links, stay
  // inside it.
  for (int i = 0; i < 40; ++i)
    chain += "<linearGradient id=\"g" + std::to_string(i) + "\" xlink:href=\"#" + (i ? "g" + std::to_string(i - 1) : "v") + "\"/>";
  // The fault is looked for on the last gradient, whose chain is the longest.
  EXPECT_TRUE(hasFault(checkSvg(svg(chain)), "<linearGradient id=\"g39\">: it links through more than 32 gradients"))
      << faults(checkSvg(svg(chain)));
}

// The prefix alone decides nothing: it has to be declared, and bound to the editor's own
// namespace. Being passed over also does not excuse an element from the other rules, as the event
// attribute on an inkscape element shows.
TEST(InkscapeSaves, TheEditorsPartsArePassedOverOnlyUnderTheEditorsOwnNames) {
  // Declares the two prefixes used by the metadata case; the space at the end keeps them apart
  // from viewBox.
  const std::string rdf = R"~(xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns:dc="http://purl.org/dc/elements/1.1/" )~";
  struct Case {
    const char* what;
    std::string bytes;
    std::string fault;
  };
  // The sodipodi named view appears twice, accepted when ns declares its prefix and refused when
  // nothing does.
  const std::vector<Case> cases = {
      {"a named view with its pages", svg(R"~(<sodipodi:namedview inkscape:zoom="1"><inkscape:page x="0"/></sodipodi:namedview>)~",
                                          R"~(xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd" )~"),
       ""},
      {"metadata with its words", svg(R"~(<metadata><rdf:RDF><dc:title>Gun</dc:title></rdf:RDF></metadata>)~", rdf), ""},
      {"a layer and the editor's attributes", svg(R"~(<g inkscape:groupmode="layer" inkscape:label="Gun"><path inkscape:original-d="M0 0" d="M0 0"/></g>)~"), ""},
      {"a prefix nobody declared", svg(R"~(<sodipodi:namedview/>)~"),
       "<sodipodi:namedview>: the prefix sodipodi is not declared (xmlns:sodipodi)"},
      // Under another namespace the editor's name would be drawn as SVG by a browser.
      {"the editor's prefix on SVG's namespace",
       R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:inkscape="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><inkscape:image/></svg>)~",
       "xmlns:inkscape names another namespace than the editor's"},
      {"a shape hidden in the metadata", svg(R"~(<metadata><rect width="5" height="5"/></metadata>)~"),
       "<rect> inside <metadata> is not drawn alike (keep shapes out of it)"},
      {"text of a shape outside a title", svg(R"~(<g>words</g>)~"), "text outside a title is not drawn"},
      {"an event in the editor's element", svg(R"~(<inkscape:thing onclick="x()"/>)~"), "an event attribute (onclick) is not allowed"},
      {"an inner SVG on another namespace", svg(R"~(<g xmlns="http://example.com/ns"/>)~"), "xmlns names another namespace than SVG's; drop it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SvgCheck r = checkSvg(c.bytes);
    // The document is printed with the faults because it is put together here and has no file to
    // open.
    if (c.fault.empty()) EXPECT_TRUE(r.faults.empty()) << faults(r) << "\n" << c.bytes;
    else EXPECT_TRUE(hasFault(r, c.fault)) << faults(r) << "\n" << c.bytes;
  }
}

}  // namespace
}  // namespace corv
