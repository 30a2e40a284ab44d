// The content loader: every problem of a faulty content file is reported at once with its place,
// malformed JSON included, and the headless player refuses such content with status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/content.h"
#include "support/harness.h"

namespace corv {
namespace {

// Runs the loader on texts held in memory and keeps only its problems, each as one string of file,
// place and message, in the loader's own order. The content itself is dropped, so an empty result
// means that the loader had nothing to report. In the tests here the first file is the root one,
// and the others are reached through its include list.
std::vector<std::string> problems(const std::vector<SourceFile>& files) {
  std::vector<std::string> out;
  for (const auto& p : loadContentTexts(files, "t").problems) out.push_back(p.text());
  return out;
}

// Matches by substring, so a needle can leave out the end of a message or name just a place. The
// tests also use it the other way round, to show that a place is not mentioned in any line.
bool has(const std::vector<std::string>& v, const std::string& needle) {
  for (const auto& s : v)
    if (s.find(needle) != std::string::npos) return true;
  return false;
}

TEST(Content, ReportsEveryFaultWithItsPlace) {
  // absent.json is listed here but not handed to the loader below, which gives the unreadable
  // include its problem.
  const std::string top = R"({"frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "R",
    "include": ["a.json", "broken.json", "absent.json"]})";
  // Sound entries sit beside faulty ones: label y at 3 fits the 10 frames while x at 12 does not.
  // S lists itself as a child, the shortest possible cycle.
  const std::string a = R"({"clips": {
    "R": {"frames": 10, "labels": {"x": 12, "y": 3},
          "children": [{"class": "Nope", "from": 1, "to": 2}, {"class": "S", "from": 4, "to": 2}],
          "buttons": [{"name": "b", "from": 1, "to": 30, "rect": [0, 0, 1, 1]}],
          "actions": [{"frame": 3, "do": "gotoAndPlay", "to": "nolabel"}, {"frame": 4, "do": "dance"}]},
    "S": {"frames": 5, "children": [{"class": "S", "from": 1, "to": 1}], "colour": "#fff"}
  }})";
  // The comma after 3 is the syntax error. The text mentions only Q, so it cannot excuse the
  // missing class Nope in a.json.
  const std::string broken = "{\"clips\": {\"Q\": {\"frames\": 3,}}}";
  const auto p = problems({{"c/game.json", top}, {"c/a.json", a}, {"c/broken.json", broken}});
  const std::vector<std::string> expected = {
      "c/a.json: clips.R.labels.x: frame 12 is past the clip's 10 frames",
      "c/a.json: clips.R.children[1]: from 4 is after to 2",
      "c/a.json: clips.R.buttons[0]: to 30 is past the clip's 10 frames",
      "c/a.json: clips.R.actions[1].do: unknown action \"dance\"",
      "c/a.json: clips.R.actions[0].to: no label \"nolabel\" on R",
      "c/a.json: clips.S: unknown field \"colour\"",
      "c/a.json: clips.S.children[0]: clip S contains itself",
      "c/a.json: clips.R.children[0].class: no clip class \"Nope\"",
      "c/broken.json: not valid JSON at line 1",
      "c/game.json: include: cannot read included file \"absent.json\"",
  };
  // Only presence is checked, so neither the order of the problems nor an additional one fails
  // this test.
  for (const auto& e : expected) EXPECT_TRUE(has(p, e)) << "missing: " << e << "\nall: " << ::testing::PrintToString(p);
}

// An author saves a file with a syntax error: its error comes with its place and what the parser
// expected, and the names only that file defines are not listed again as missing elsewhere; a
// name no unreadable file mentions is still a problem, as are the other files' own faults.
TEST(Content, AFileThatIsNotJsonIsReportedWithoutItsFollowOns) {
  const std::string top = R"({"frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "R",
    "include": ["a.json", "b.json"]})";
  // T, B and boom are defined only in b.json, and Nowhere in no file. The clip gives its own
  // frames, 2, so label x at 9 can be judged even though its template cannot be read.
  const std::string a = R"({"clips": {"A": {"template": "T", "frames": 2, "labels": {"x": 9},
    "children": [{"class": "B", "from": 1, "to": 2}, {"class": "Nowhere", "from": 1, "to": 2}],
    "sounds": [{"frame": 1, "sound": "boom"}]}},
    "score": [{"clip": "B", "sound": "boom"}]})";
  // The stray comma is on the third line, and the brace after it is the 21st character there,
  // which is the place the expected message gives.
  const std::string b = "{\"templates\": {\"T\": {\"frames\": 2}},\n"
                        " \"clips\": {\"R\": {\"frames\": 3},\n"
                        "  \"B\": {\"frames\": 2,}},\n"
                        " \"sounds\": {\"boom\": {\"frames\": 2}}}";
  auto p = problems({{"c/game.json", top}, {"c/a.json", a}, {"c/b.json", b}});
  // Sorted because the whole list is compared next: one follow-on about T, B, boom or the root R
  // would make it differ.
  std::sort(p.begin(), p.end());
  EXPECT_EQ(p, (std::vector<std::string>{
                   "c/a.json: clips.A.children[1].class: no clip class \"Nowhere\"",
                   "c/a.json: clips.A.labels.x: frame 9 is past the clip's 2 frames",
                   "c/b.json: not valid JSON at line 3, column 21: unexpected '}'; expected string literal",
               }));

  // The same names are missing, and said so, once the file reads but no longer defines them.
  const std::string emptied = R"({"clips": {"Other": {"frames": 1}}})";
  // Now b.json parses and defines only Other, so nothing is held back any more.
  const auto q = problems({{"c/game.json", top}, {"c/a.json", a}, {"c/b.json", emptied}});
  for (const char* e : {"no clip class \"B\"", "no template named \"T\"", "no sound named \"boom\"",
                        "no clip class \"R\" for the root", "score[0].clip: no clip class \"B\""})
    EXPECT_TRUE(has(q, e)) << "missing: " << e << "\nall: " << ::testing::PrintToString(q);
}

TEST(Content, JsonErrorsNameTheirLineColumnAndWhatWasExpected) {
  // Columns count from 1 and point at the character that broke the parse: in the second case the
  // brace after "tru" is the 22nd on its line. For the string left open, column 21 is one past the
  // 20 characters of the text.
  const std::pair<const char*, const char*> cases[] = {
      {"", "line 1, column 1: unexpected end of input; expected '[', '{', or a literal"},
      {"{\"clips\": {\n  \"A\": {\"frames\": tru}}}", "line 2, column 22: invalid literal"},
      {"{\"clips\": {}}\n}", "line 2, column 1: unexpected '}'; expected end of input"},
      {"{\"clips\": {\"A\": \"x}}", "line 1, column 21: invalid string: missing closing quote"},
  };
  for (const auto& [text, says] : cases) {
    const auto p = problems({{"c/game.json", text}});
    // Exactly one problem: an unreadable root file must not also be blamed for lacking a frame
    // rate or a root. The assert also keeps p[0] from being read out of an empty list.
    ASSERT_EQ(p.size(), 1u) << ::testing::PrintToString(p);
    EXPECT_EQ(p[0], std::string("c/game.json: not valid JSON at ") + says);
  }
}

TEST(Content, NumbersOutOfRangeAndFieldsOfTheWrongTypeAreProblemsWithTheirPlace) {
  struct Case {
    const char* frameRate;
    const char* clip;
    const char* expected;
  };
  // The large values catch narrowing. 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits,
  // and 4294967320 would become 24, a valid frame rate. 2147483647 still fits an int, so it meets
  // the frame limit instead. 1e999 fits no double, so it is refused while parsing, at the number's
  // first character.
  const Case cases[] = {
      {"24", R"({"frames": 2147483647})", "c/game.json: clips.R.frames: a clip has at most 100000 frames"},
      {"24", R"({"frames": 4294967297})", "c/game.json: clips.R.frames: frames 4294967297 is out of range"},
      {"4294967320", R"({"frames": 3})", "c/game.json: frameRate: frameRate 4294967320 is out of range"},
      {"24", R"({"frames": 3, "labels": {"a": 18446744073709551615}})",
       "c/game.json: clips.R.labels.a: frame 18446744073709551615 is past the clip's 3 frames"},
      {"24", R"({"frames": 3, "labels": {"a": 1e999}})",
       "c/game.json: not valid JSON at line 1, column 113: a number is out of range"},
      {"24", "{\"frames\": 3,\n  \"labels\": {\"a\": -2e400}}",
       "c/game.json: not valid JSON at line 2, column 19: a number is out of range"},
      // Fields of the wrong type are problems too, not exceptions out of the loader.
      {"24", R"({"frames": 3, "children": [{"class": "R2", "from": 1, "to": 2, "top": "yes"}]}, "R2": {"frames": 1})",
       "c/game.json: clips.R.children[0].top: top must be true or false"},
      {"24", R"({"frames": 3}}, "sounds": {"s": {"frames": 2, "loop": 1})",
       "c/game.json: sounds.s.loop: loop must be true or false"},
  };
  for (const auto& c : cases) {
    // The clip text is pasted in after "R": and followed by two closing braces. That lets a case
    // add a second clip, or close the clips early and open a sounds object which those braces then
    // close.
    const std::string top = std::string(R"({"frameRate": )") + c.frameRate +
                            R"(, "stage": {"width": 9, "height": 9}, "root": "R", "clips": {"R": )" + c.clip + "}}";
    const auto p = problems({{"c/game.json", top}});
    EXPECT_TRUE(has(p, c.expected)) << "missing: " << c.expected << "\nall: " << ::testing::PrintToString(p);
  }
}

// A character the caption font lacks would show as an empty box: every text the stage shows is
// checked, each refusal with its place and the character; the font's own punctuation passes.
TEST(Content, ACharacterTheCaptionFontLacksIsRefusedWithItsPlace) {
  const std::string top = R"({"frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "R", "clips": {"R": {
    "frames": 3, "caption": "Wait… — it’s “fine”, café",
    "captions": [{"from": 2, "to": 3, "text": "Press ✕ to clear"}],
    "buttons": [{"name": "go", "from": 1, "to": 3, "text": "Go →", "rect": [0, 300, 200, 100]},
                {"name": "ok", "from": 1, "to": 3, "text": "OK ×", "rect": [300, 300, 200, 100]}],
    "texts": [{"name": "score", "from": 1, "to": 3, "text": "★ 3", "rect": [0, 0, 300, 60]}]}}})";
  const auto p = problems({{"c/game.json", top}});
  for (const char* expected :
       {"c/game.json: clips.R.captions[0]: \"✕\" (U+2715) is not in the caption font",
        "c/game.json: clips.R.buttons[0].text: \"→\" (U+2192) is not in the caption font",
        "c/game.json: clips.R.texts[0].text: \"★\" (U+2605) is not in the caption font"})
    EXPECT_TRUE(has(p, expected)) << "missing: " << expected << "\nall: " << ::testing::PrintToString(p);
  // The colon matters: without it the needle would also match the refusal of captions[0].
  EXPECT_FALSE(has(p, "clips.R.caption:")) << ::testing::PrintToString(p);
  EXPECT_FALSE(has(p, "buttons[1]")) << ::testing::PrintToString(p);
}

TEST(Content, TemplatesGiveDefaultsAndEndMeansTheClipsLastFrame) {
  const std::string top = R"({"frameRate": 24, "stage": {"width": 100, "height": 100}, "root": "A",
    "templates": {"T": {"frames": 25, "kind": "fail",
                        "buttons": [{"name": "retry", "from": 1, "to": "end", "rect": [0, 0, 80, 80]}]}},
    "clips": {"A": {"template": "T"},
              "B": {"template": "T", "frames": 65,
                    "buttons": [{"name": "extra", "from": 2, "to": 3, "rect": [0, 0, 80, 80]}]}}})";
  auto c = test::fixture({top});
  ASSERT_TRUE(c);
  // "end" is resolved for each clip after the template is merged: the same button ends at 25 in A,
  // which takes the template's length, and at 65 in B, which sets its own.
  EXPECT_EQ(c->find("A")->buttons.at(0).to, Frame{25});
  EXPECT_EQ(c->find("B")->buttons.at(0).to, Frame{65});
  // The button lists are joined, not replaced, with the template's first: B has retry at 0 and
  // then extra.
  EXPECT_EQ(c->find("B")->buttons.size(), 2u);
  EXPECT_EQ(c->find("B")->kind, "fail");
}

TEST(Content, TheBuiltInContentLoadsAndBindsWithoutProblems) {
  const Content& c = test::builtIn();
  EXPECT_EQ(c.frameRate, 24);
  test::Run run;  // binding problems fail the test inside Run
  EXPECT_TRUE(run.session->problems().empty());
}

TEST(Content, TheHeadlessPlayerRefusesFaultyContentWithStatusTwoBeforeAnyFrame) {
  const auto dir = std::filesystem::temp_directory_path() / "corvantile-content-test";
  std::filesystem::create_directories(dir);
  // Three independent faults in one file, to show that the player reports them together. The
  // temporary stream closes at the end of the statement, so the text is on disk before the player
  // starts.
  std::ofstream(dir / "game.json") << R"({"frameRate": 0, "stage": {"width": 1}, "root": "Nothing"})";
  std::ofstream(dir / "script.txt") << "frames 1\n";
  // Only standard output is captured, so the problems looked for below must be printed there.
  const std::string cmd = std::string(CORVANTILE_RUN) + " --content " + (dir / "game.json").string() + " " +
                          (dir / "script.txt").string() + " > " + (dir / "out.jsonl").string();
  const int status = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code itself, so the code has to be extracted
  // before it is compared with 2.
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream out(dir / "out.jsonl");
  std::vector<std::string> lines;
  for (std::string l; std::getline(out, l);) lines.push_back(l);
  EXPECT_TRUE(has(lines, "frameRate must be 1 to 240"));
  EXPECT_TRUE(has(lines, "stage must be"));
  // The output lines are JSON, so the quotes inside the message arrive with a backslash before
  // each, and the needle has to contain those backslashes.
  EXPECT_TRUE(has(lines, "no clip class \\\"Nothing\\\" for the root"));
  EXPECT_FALSE(has(lines, "\"event\":\"jump\""));
}

}  // namespace
}  // namespace corv
