// The system's Chromium through playwright-core, for the web tests and the web benchmarks alike:
// finding both, launching the browser as a phone's runs it, and a page at a size. Nothing here
// skips or exits on import; each caller says what a missing piece means to it (a test is skipped,
// a benchmark reports itself unavailable).
import fs from "node:fs";
import path from "node:path";

export function findOnPath(names) {
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const n of names) {
      const p = path.join(dir, n);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {
        // not here
      }
    }
  return null;
}

export const chromiumPath = process.env.CORVANTILE_CHROMIUM || findOnPath(["chromium", "chromium-browser"]);

// playwright-core from tests/web/node_modules (resolved from this file, so a benchmark elsewhere in
// the tree finds it too), or null when it is not installed.
let playwright;
async function chromiumDriver() {
  if (playwright === undefined) {
    try {
      playwright = (await import("playwright-core")).chromium;
    } catch {
      playwright = null;
    }
  }
  return playwright;
}

// Why the browser cannot be launched here, or null when it can.
export async function browserMissing() {
  if (!chromiumPath) return "no chromium on PATH (Debian package chromium)";
  if (!(await chromiumDriver())) return "playwright-core is not installed (npm ci in tests/web)";
  return null;
}

// The exit of a test that cannot run here: ctest counts 77 as skipped.
export function skip(why) {
  console.log("SKIPPED: " + why);
  process.exit(77);
}

// Whatever happens inside the browser, the run ends.
export function deadline(ms, what = "the web test") {
  setTimeout(() => {
    console.error(`${what} took too long; giving up`);
    process.exit(1);
  }, ms).unref();
}

// Chromium as a phone's browser runs it: Playwright turns the popup blocker off by default, so
// that default is dropped and a link that is not opened inside a tap's activation is blocked.
export async function launch() {
  const chromium = await chromiumDriver();
  if (!chromium || !chromiumPath) throw new Error(await browserMissing());
  return chromium.launch({
    executablePath: chromiumPath,
    // The sandbox cannot start as root; everyone else keeps it.
    chromiumSandbox: process.getuid?.() !== 0,
    ignoreDefaultArgs: ["--disable-popup-blocking"],
    args: ["--disable-background-networking", "--disable-component-update", "--no-first-run", "--disable-sync"],
  });
}

// A fresh context and page of that CSS size (one device px per CSS px unless said otherwise, and
// any other context options beside), with the page's errors collected in page.errors.
export async function pageAt(browser, width, height, options = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1, ...options });
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(e.message));
  return { context, page };
}
