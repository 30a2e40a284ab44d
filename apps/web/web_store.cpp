#include "web_store.h"

#include <emscripten.h>

#include <cstdlib>

#include "record_text.h"

namespace corv::web {
namespace {

// The browser side. Every call catches what localStorage throws (SecurityError when access is
// refused, QuotaExceededError when the quota is full or zero) and hands it back as text, so a
// JavaScript exception never unwinds through the game's frames.
//
// status: 0 no item, 1 the item's text is returned, 2 the storage threw and its error is returned.
EM_JS(char*, corv_storage_get, (const char* key, int* status), {
  let out;
  try {
    const text = window.localStorage.getItem(UTF8ToString(key));
    HEAP32[status >> 2] = text === null ? 0 : 1;
    if (text === null) return 0;
    out = text;
  } catch (e) {
    HEAP32[status >> 2] = 2;
    out = String((e && e.name) || e) + ": " + String((e && e.message) || "");
  }
  return allocateUTF8(out);
});

// Null when stored, else the error.
EM_JS(char*, corv_storage_set, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 0;
  } catch (e) {
    return allocateUTF8(String((e && e.name) || e) + ": " + String((e && e.message) || ""));
  }
});

// Copies the item to a key of its own and only then removes it. status 1: the new key is
// returned; 2: the error is returned and the item was left where it was.
EM_JS(char*, corv_storage_move_aside, (const char* key, int* status), {
  try {
    const name = UTF8ToString(key);
    const text = window.localStorage.getItem(name);
    let aside = name + ".unreadable-" + Date.now();
    for (let n = 2; window.localStorage.getItem(aside) !== null; ++n)
      aside = name + ".unreadable-" + Date.now() + "-" + n;
    if (text !== null) {
      window.localStorage.setItem(aside, text);
      window.localStorage.removeItem(name);
    }
    HEAP32[status >> 2] = 1;
    return allocateUTF8(aside);
  } catch (e) {
    HEAP32[status >> 2] = 2;
    return allocateUTF8(String((e && e.name) || e) + ": " + String((e && e.message) || ""));
  }
});

struct Got {
  int status = 0;
  std::string text;
};

std::string take(char* p) {
  if (!p) return {};
  std::string s(p);
  std::free(p);
  return s;
}

Got get(const std::string& key) {
  Got g;
  g.text = take(corv_storage_get(key.c_str(), &g.status));
  return g;
}

}  // namespace

std::optional<RecordValues> WebStore::readStored(const std::string& name) {
  const Got g = get(name);
  if (g.status != 1) return std::nullopt;
  return decodeRecord(g.text);
}

RecordValues WebStore::load(const std::string& name) {
  const Got g = get(name);
  if (g.status == 2) {
    logOnce("cannot read localStorage (" + g.text + "); playing from memory");
    refuseStores();
    return {};
  }
  if (g.status == 0) return {};
  if (auto v = decodeRecord(g.text)) return *v;
  int status = 0;
  const std::string aside = take(corv_storage_move_aside(name.c_str(), &status));
  if (status != 1) {
    blocked_.insert(name);
    logOnce("cannot read the stored record \"" + name + "\" nor move it aside (" + aside +
            "); playing from memory and leaving it as it is");
    return {};
  }
  devLog("cannot read the stored record \"" + name + "\"; kept it as \"" + aside + "\" and started a new record");
  return {};
}

bool WebStore::write(const std::string& name, const RecordValues& values) {
  if (blocked_.count(name)) return false;
  const std::string error = take(corv_storage_set(name.c_str(), encodeRecord(values).c_str()));
  if (error.empty()) return true;
  logOnce("localStorage refused the record \"" + name + "\" (" + error + ")");
  return false;
}

void WebStore::logOnce(const std::string& text) {
  if (logged_.insert(text).second) devLog(text);
}

}  // namespace corv::web
