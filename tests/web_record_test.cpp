// The web player's record text: what it writes reads back as it was, and anything else in the
// localStorage item is unreadable (so the store moves it aside) rather than half-read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../apps/web/record_text.h"

namespace corv::web {
namespace {

TEST(WebRecordText, WhatIsWrittenReadsBackAsItWas) {
  const RecordValues values = {{"totalfails", 117}, {"uniquefails", 0}, {"acidfail", 1},
                               {"odd", 0.25},       {"big", 4294967296.0}, {"negative", -3}};
  const auto back = decodeRecord(encodeRecord(values));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, values);
  EXPECT_EQ(decodeRecord(encodeRecord({})), RecordValues{});
  // Whole numbers are written as such, as the documented form shows them.
  EXPECT_EQ(encodeRecord({{"totalfails", 3}}), R"({"format":1,"values":{"totalfails":3}})");
}

TEST(WebRecordText, ValuesJsonCannotHoldAreLeftOutRatherThanSpoilingTheRecord) {
  const RecordValues values = {{"a", 1}, {"nan", std::nan("")}, {"inf", std::numeric_limits<double>::infinity()}};
  const auto back = decodeRecord(encodeRecord(values));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, (RecordValues{{"a", 1}}));
}

TEST(WebRecordText, ReadsItsFormWithFieldsAddedLater) {
  const auto v = decodeRecord(R"({"format": 1, "values": {"laserfail": 1, "goronkey": 0}, "written": "2024-01-01"})");
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, (RecordValues{{"goronkey", 0}, {"laserfail", 1}}));
  // Any JSON in a field it does not know, and keys and numbers in every form JSON has.
  const auto w = decodeRecord(
      "\n {\"device\": {\"a\": [1, -2.5e-3, true, false, null, {\"b\": [[]]}], \"c\": \"\\\"\\u00e9\\ud83d\\ude00\"},\r\n"
      "  \"values\" : {\"\\u0061cid\\/x\": 1E2, \"t\\tab\": -0.5, \"big\": 18446744073709551616, \"\xc3\xa9\": 0},\t\"format\":1} ");
  ASSERT_TRUE(w);
  EXPECT_EQ(*w, (RecordValues{{"acid/x", 100}, {"t\tab", -0.5}, {"big", 18446744073709551616.0}, {"\xc3\xa9", 0}}));
  // And what it writes of such keys reads back the same.
  EXPECT_EQ(decodeRecord(encodeRecord(*w)), w);
}

TEST(WebRecordText, AnythingElseIsUnreadable) {
  for (const char* text : {
           "",
           "{",
           R"({"format": 1, "values": {"totalfails": 3)",
           "null",
           "[]",
           "17",
           R"({"values": {}})",
           R"({"format": 2, "values": {}})",
           R"({"format": "1", "values": {}})",
           R"({"format": 1.5, "values": {}})",
           R"({"format": 1})",
           R"({"format": 1, "values": []})",
           R"({"format": 1, "values": {"acidfail": "1"}})",
           R"({"format": 1, "values": {"acidfail": null}})",
           R"({"format": 1, "values": {"acidfail": true}})",
           R"({"format": 1, "values": {"acidfail": 1e999}})",
           R"({"format": 1, "values": {"acidfail": {"v": 1}}})",
           R"({"format": 1, "values": {}} x)",
           R"({"format": 1, "values": {}},)",
           R"({"format": 1, "values": {"a": 01}})",
           R"({"format": 1, "values": {"a": 1.}})",
           R"({"format": 1, "values": {"a": +1}})",
           R"({"format": 1, "values": {"\ud83d": 1}})",
           "{\"format\": 1, \"values\": {\"\xff\": 1}}",
           "{\"format\": 1, \"values\": {\"a\tb\": 1}}",
           R"({"format": 1, "values": {}, "x": [1, 2)",
           R"({"format": 1, "values": {}, "x": tru})",
       }) {
    EXPECT_FALSE(decodeRecord(text)) << text;
  }
}

}  // namespace
}  // namespace corv::web
