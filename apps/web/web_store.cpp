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
//
// A lone surrogate has no UTF-8 form: it is made U+FFFD before the text is handed over (the
// conversion would join it with the character after it).
EM_JS(void, corv_define_well_formed, (), {
  globalThis.corvWellFormed = (t) => {
    if (t.toWellFormed) return t.toWellFormed();
    let out = "";
    for (let i = 0; i < t.length; ++i) {
      const c = t.charCodeAt(i);
      if (c >= 0xd800 && c <= 0xdbff && i + 1 < t.length && (t.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
        out += t[i] + t[i + 1];
        ++i;
      } else {
        out += (c & 0xf800) === 0xd800 ? String.fromCharCode(0xfffd) : t[i];
      }
    }
    return out;
  };
});
EM_JS(char*, corv_storage_get, (const char* key, int* status), {
  let out;
  try {
    const text = window.localStorage.getItem(UTF8ToString(key));
    HEAP32[status >> 2] = text === null ? 0 : 1;
    if (text === null) return 0;
    out = corvWellFormed(text);
  } catch (e) {
    HEAP32[status >> 2] = 2;
    out = String((e && e.name) || e) + ": " + String((e && e.message) || "");
  }
  return allocateUTF8(out);
});

// A record text the strict reader refuses, read by the browser's own JSON reader: every value
// that is a finite number is kept (keys made well-formed), the others are counted in *lost. Null
// when the text is not a record at all (not JSON, another format, no values).
EM_JS(char*, corv_record_salvage, (const char* text, int* lost), {
  try {
    const j = JSON.parse(UTF8ToString(text));
    const ok = (o) => o !== null && typeof o === "object" && !Array.isArray(o);
    if (!ok(j) || j.format !== 1 || !ok(j.values)) return 0;
    const values = {};
    let dropped = 0;
    for (const k of Object.keys(j.values)) {
      const v = j.values[k];
      const key = corvWellFormed(k);
      if (typeof v === "number" && Number.isFinite(v)) values[key] = v;
      else ++dropped;
    }
    HEAP32[lost >> 2] = dropped;
    return allocateUTF8(JSON.stringify({format: 1, values}));
  } catch (e) {
    return 0;
  }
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
  static const bool defined = (corv_define_well_formed(), true);
  (void)defined;
  Got g;
  g.text = take(corv_storage_get(key.c_str(), &g.status));
  return g;
}

// What can be read of a text the strict reader refused; *lost counts the values left out.
std::optional<RecordValues> salvage(const std::string& text, int* lost) {
  *lost = 0;
  corv_define_well_formed();
  const std::string clean = take(corv_record_salvage(text.c_str(), lost));
  if (clean.empty()) return std::nullopt;
  return decodeRecord(clean);
}

}  // namespace

std::optional<RecordValues> WebStore::readStored(const std::string& name) {
  const Got g = get(name);
  if (g.status != 1) return std::nullopt;
  if (auto v = decodeRecord(g.text)) return v;
  int lost = 0;
  return salvage(g.text, &lost);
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
  // One value that cannot be read never costs the rest: what can be read is played on and stored
  // at the next store, and the text as it was is kept aside all the same.
  int lost = 0;
  const std::optional<RecordValues> kept = salvage(g.text, &lost);
  int status = 0;
  const std::string aside = take(corv_storage_move_aside(name.c_str(), &status));
  if (status != 1) {
    blocked_.insert(name);
    logOnce("cannot read the stored record \"" + name + "\" nor move it aside (" + aside +
            "); playing from memory and leaving it as it is");
    return kept ? *kept : RecordValues{};
  }
  if (kept) {
    devLog("cannot read every value of the stored record \"" + name + "\"; kept it as \"" + aside + "\" and play on the " +
           std::to_string(kept->size()) + " values that could be read (" + std::to_string(lost) + " left out)");
    storeAfterLoad();
    return *kept;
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
