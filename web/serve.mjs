// Serves the browser build: node web/serve.mjs DIR HOST PORT. Files go gzip-compressed to browsers that
// take it (as a phone's web server would send them), with the types the browser checks (wasm, manifest).
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { gzipSync } from "node:zlib";
import { extname, join, normalize, sep } from "node:path";

const [dir, host = "127.0.0.1", portText = "8080"] = process.argv.slice(2);
if (!dir) {
  console.error("usage: node web/serve.mjs DIR [HOST] [PORT]");
  process.exit(2);
}
const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
};
const root = normalize(dir + sep);
// A file's gzip: the one web/stage.mjs wrote beside it when it is newer than the file, else made here once.
const zipped = new Map();
async function gzipOf(file, body) {
  try {
    const [st, gz] = await Promise.all([stat(file), stat(file + ".gz")]);
    if (gz.mtimeMs >= st.mtimeMs) return readFile(file + ".gz");
  } catch (e) {
    // no compressed copy beside it
  }
  let z = zipped.get(file);
  if (!z || !z.raw.equals(body)) { z = { raw: body, gz: gzipSync(body, { level: 9 }) }; zipped.set(file, z); }
  return z.gz;
}

const server = createServer(async (req, res) => {
  try {
    let path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (path.endsWith("/")) path += "index.html";
    const file = normalize(join(root, path));
    if (!file.startsWith(root)) { res.writeHead(403).end(); return; }
    const [body, info] = await Promise.all([readFile(file), stat(file)]);
    // Every answer is checked again with the server (a new build shows at once), and a file that has not
    // changed since the browser's copy is answered "not modified", with no body.
    const modified = new Date(Math.floor(info.mtimeMs / 1000) * 1000);
    const headers = { "Content-Type": types[extname(file)] || "application/octet-stream", "Cache-Control": "no-cache",
                      "Last-Modified": modified.toUTCString() };
    const since = Date.parse(req.headers["if-modified-since"] || "");
    if (!Number.isNaN(since) && since >= modified.getTime()) {
      res.writeHead(304, headers).end();
      return;
    }
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      const gz = await gzipOf(file, body);
      headers["Content-Encoding"] = "gzip";
      headers["Content-Length"] = gz.length;
      res.writeHead(200, headers).end(req.method === "HEAD" ? undefined : gz);
    } else {
      headers["Content-Length"] = body.length;
      res.writeHead(200, headers).end(req.method === "HEAD" ? undefined : body);
    }
  } catch (e) {
    res.writeHead(e.code === "ENOENT" || e.code === "EISDIR" ? 404 : 500).end();
  }
});
server.listen(Number(portText), host, () => {
  const { port } = server.address();
  console.log(`serving ${dir} at http://${host === "0.0.0.0" ? "<this machine's address>" : host}:${port}/`);
});
