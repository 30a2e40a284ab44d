// The web painter's page on its own with a fixture's art, laid out as the web build lays out the
// game's files (paint.js, fonts/ and art/ side by side): for the tests that paint the library's
// display lists in the browser.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");

export const FONT = process.env.CORVANTILE_WEB_FONT || "/usr/share/fonts-comic-neue/woff/ComicNeue-Bold.woff";

// A new folder under the system's temporary one holding the page and `fixture`'s art/, and each
// folder of `extra` that exists under its name there ({ golden: dir }); the caller removes it.
export function paintSite(prefix, fixture, extra = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  fs.copyFileSync(path.join(here, "paint-page.html"), path.join(dir, "index.html"));
  fs.copyFileSync(path.join(repo, "apps", "web", "paint.js"), path.join(dir, "paint.js"));
  fs.mkdirSync(path.join(dir, "fonts"));
  fs.copyFileSync(FONT, path.join(dir, "fonts", "ComicNeue-Bold.woff"));
  fs.cpSync(path.join(fixture, "art"), path.join(dir, "art"), { recursive: true });
  for (const [name, from] of Object.entries(extra))
    if (fs.existsSync(from)) fs.cpSync(from, path.join(dir, name), { recursive: true });
  return dir;
}
