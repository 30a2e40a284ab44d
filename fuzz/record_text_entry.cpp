// The body of the record_text fuzz target: the web player's stored record text, as a browser's
// localStorage may hand it back (written by an older page, another tab, an extension, by hand).
#include "apps/web/record_text.h"
#include "fuzz/entries.h"

#include <cmath>

namespace corv::fuzz {

std::string recordText(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto values = web::decodeRecord(text);
  if (!values) return "";  // not a record: the store moves it aside, which the browser test covers
  for (const auto& [key, v] : *values)
    if (!std::isfinite(v)) return "a value that is not a finite number was read for \"" + key + "\"";
  // What was read is what the next store writes: it must read back as the same record, and
  // writing that again must give the same text.
  const std::string again = web::encodeRecord(*values);
  const auto reread = web::decodeRecord(again);
  if (!reread) return "the text written for a record read from storage cannot be read: " + again;
  if (*reread != *values) return "a record read, written and read again changed: " + again;
  if (web::encodeRecord(*reread) != again) return "writing the same record twice gave two texts";
  return "";
}

}  // namespace corv::fuzz
