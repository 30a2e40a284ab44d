// Serves the packed web page (build-web/) as a phone should get it: the .br or .gz written beside
// a file when the browser accepts that encoding, the right types (wasm, manifest, SVG, fonts),
// and cache headers that let the files named by their content's hash stay a year in the browser
// while index.html, the service worker and the manifest are asked for afresh every time.
//
//   node scripts/serve-web.mjs DIR [PORT] [HOST]     (scripts/serve-web runs it)
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import crypto from "node:crypto";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ttf": "font/ttf",
  ".otf": "font/otf",
  ".woff2": "font/woff2",
  ".txt": "text/plain; charset=utf-8",
  ".bin": "application/octet-stream",
};
// What pack.mjs names by content hash: name.0123456789.ext
const HASHED = /\.[0-9a-f]{10}\.[a-z0-9]+$/;

export function cacheControl(rel) {
  if (HASHED.test(rel)) return "public, max-age=31536000, immutable";
  // The page, the worker and the manifest decide which version runs: never kept without asking.
  return "no-cache";
}

// The encodings the request accepts, best first, that have a file beside the original.
export function pickEncoding(acceptEncoding, file) {
  const accepted = new Map();
  for (const part of String(acceptEncoding || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    if (!name) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    accepted.set(name, q ? Number(q.slice(2)) : 1);
  }
  const ok = (e) => (accepted.get(e) ?? accepted.get("*") ?? 0) > 0;
  if (ok("br") && fs.existsSync(file + ".br")) return { encoding: "br", file: file + ".br" };
  if (ok("gzip") && fs.existsSync(file + ".gz")) return { encoding: "gzip", file: file + ".gz" };
  return { encoding: null, file };
}

export function serve(root, port = 8000, host = "127.0.0.1") {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(base, "." + rel);
    // Nothing outside the folder, no hidden files, and the compressed copies only by encoding.
    if (!file.startsWith(base + path.sep) || rel.split("/").some((p) => p.startsWith(".")) || /\.(br|gz)$/.test(rel)) {
      res.writeHead(404).end();
      return;
    }
    let stat;
    try {
      stat = fs.statSync(file);
    } catch {
      stat = null;
    }
    if (!stat || !stat.isFile()) {
      res.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" }).end("not found\n");
      return;
    }
    const chosen = pickEncoding(req.headers["accept-encoding"], file);
    const body = fs.readFileSync(chosen.file);
    const etag = '"' + crypto.createHash("sha1").update(body).digest("base64url").slice(0, 20) + (chosen.encoding ? "-" + chosen.encoding : "") + '"';
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": cacheControl(rel),
      "Vary": "Accept-Encoding",
      "ETag": etag,
      "X-Content-Type-Options": "nosniff",
    };
    if (chosen.encoding) headers["Content-Encoding"] = chosen.encoding;
    if (req.headers["if-none-match"] === etag) {
      res.writeHead(304, headers).end();
      return;
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const a = server.address();
      resolve({ url: `http://${host}:${a.port}/`, server, close: () => new Promise((r) => { server.closeAllConnections?.(); server.close(r); }) });
    });
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir, port = "8000", host = "127.0.0.1"] = process.argv.slice(2);
  if (!dir || !/^\d+$/.test(port)) {
    console.error("usage: node serve-web.mjs DIR [PORT] [HOST]");
    process.exit(2);
  }
  const s = await serve(dir, Number(port), host);
  console.log(`Corvantile on ${s.url}  (Ctrl-C stops)`);
}
