// The web build's synth, the same C++ compiled to wasm and run under Node.js, renders a few cues
// to the very samples the native build writes with corvantile-run --render-sounds.
// Exits 77 (skipped) when the wasm synth is not built (scripts/build-web builds it).
import test from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const synthJs = process.env.CORVANTILE_SYNTH_JS;
const run = process.env.CORVANTILE_RUN;
if (!synthJs || !fs.existsSync(synthJs) || !run || !fs.existsSync(run)) {
  console.log("SKIPPED: the wasm synth or corvantile-run is not built");
  process.exit(77);
}

const require = createRequire(import.meta.url);
const synth = await require(synthJs)();

// The 16-bit samples of a WAV file that corvantile-run wrote.
function samplesOf(file) {
  const b = fs.readFileSync(file);
  const bytes = b.readUInt32LE(40);
  return new Int16Array(b.buffer.slice(b.byteOffset + 44, b.byteOffset + 44 + bytes));
}

test("a few cues, rendered by the wasm synth and the native one, are the same samples", () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "corv-synth-"));
  execFileSync(run, ["--render-sounds", dir], { stdio: ["ignore", "ignore", "inherit"] });
  const names = synth.names().split("\n").filter(Boolean);
  // Every kind of patch and effect: noise, glides, vibrato, echo, chords, a loop.
  const cues = ["uiClick", "pageFlip", "failSting", "stingZap", "stingBoom", "medalChime", "splashJingle", "titleTheme"];
  for (const name of cues) {
    assert.ok(names.includes(name), `${name} is a sound of the content`);
    const web = synth.render(name);
    const native = samplesOf(path.join(dir, name + ".wav"));
    assert.equal(web.length, native.length, `${name}: the same length`);
    let differ = 0, first = -1;
    for (let i = 0; i < web.length; ++i)
      if (web[i] !== native[i]) {
        if (first < 0) first = i;
        ++differ;
      }
    assert.equal(differ, 0, `${name}: ${differ} samples differ, the first at ${first}`);
    assert.ok(web.some((v) => Math.abs(v) > 1000), `${name} is not silent`);
  }
  fs.rmSync(dir, { recursive: true, force: true });
});
