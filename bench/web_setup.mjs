// What the web benchmarks share: their options (--json FILE, --site DIR), writing the result, the
// built page and the system's Chromium (through tests/web/browser.mjs). Where something is missing
// a benchmark writes {"available": false, "why": ...} and ends without failing.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { browserMissing, launch } from "../tests/web/browser.mjs";
export { pageAt } from "../tests/web/browser.mjs";
import { serve } from "../tests/web/static-server.mjs";

export { serve };
export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

const argv = process.argv.slice(2);
export const opt = (name, d) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : d);
const jsonOut = opt("--json", null);
export const site = path.resolve(opt("--site", path.join(root, "build-web")));

export function write(o) {
  const text = JSON.stringify(o) + "\n";
  if (jsonOut) fs.writeFileSync(jsonOut, text);
  else process.stdout.write(text);
}

export function unavailable(why) {
  write({ available: false, why });
  process.exit(0);
}

// The browser, once the built page and Chromium are known to be there.
export async function browserForSite() {
  if (!fs.existsSync(path.join(site, "index.html"))) unavailable(`the web page is not built in ${site}`);
  const missing = await browserMissing();
  if (missing) unavailable(missing);
  return launch();
}

// Taps the button of that name once it is on screen with a handler; false if it is not within ms.
export const tapWhenLive = (page, name, ms) =>
  page.waitForFunction((n) => {
    const b = window.corvantile.display().items.find((i) => i.kind === "button" && i.path.endsWith("/" + n) && i.handlers.length);
    return b ? window.corvantile.tapHandle(b.handle) : false;
  }, name, { timeout: ms, polling: 30 }).then(() => true, () => false);
