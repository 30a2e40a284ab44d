// A plain static file server for the test: the page must work from any such server, so this
// one knows nothing of the game. Serves one directory on 127.0.0.1 at a free port. setOffline(true)
// cuts the network: every connection is dropped unanswered, as with no signal.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".json": "application/json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
  ".ttf": "font/ttf",
};

export function serve(root) {
  const base = path.resolve(root);
  let offline = false, served = 0, refused = 0;
  const server = http.createServer((req, res) => {
    if (offline) {
      ++refused;
      req.socket.destroy();
      return;
    }
    ++served;
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(base, "." + rel);
    // Nothing outside the served folder, and not the build tree kept beside the page.
    if (!file.startsWith(base + path.sep) || rel.split("/").some((p) => p.startsWith("."))) {
      res.writeHead(404).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-store",
      });
      res.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        close: () => new Promise((r) => {
          server.closeAllConnections();
          server.close(r);
        }),
        setOffline(on) {
          offline = on;
          if (on) server.closeAllConnections();
        },
        counts: () => ({ served, refused }),
      });
    });
  });
}
