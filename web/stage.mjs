// Stages the browser build: node web/stage.mjs REPO CMAKE_BUILD OUT. Copies the game's .js, .wasm and
// asset pack, packs the late files (CMAKE_BUILD/late-files.json: the race music, fetched after the first
// frame) into vexalune-late.data, renders the icons from the game's SVG icon, fills the page with the files' sizes and the
// service worker with the list of files and their content hash.
import { createHash } from "node:crypto";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, readFileSync, writeFileSync, rmSync, existsSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

const [repo, built, out] = process.argv.slice(2);
if (!repo || !built || !out) {
  console.error("usage: node web/stage.mjs REPO CMAKE_BUILD OUT");
  process.exit(2);
}
const web = join(repo, "web");
rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });

const game = ["vexalune.js", "vexalune.wasm", "vexalune.data"];
for (const f of game) copyFileSync(join(built, f), join(out, f));
for (const size of [192, 512]) {
  execFileSync("rsvg-convert", ["-w", String(size), "-h", String(size), "-o", join(out, `icon-${size}.png`),
                                join(repo, "packaging", "vexalune.svg")]);
}
// The late pack: the files one after another; the page learns each one's asset path and size.
const late = JSON.parse(readFileSync(join(built, "late-files.json"), "utf8")).map((f) => {
  const bytes = readFileSync(join(repo, "assets", f));
  return { path: "/assets/" + f, size: bytes.length, bytes };
});
writeFileSync(join(out, "vexalune-late.data"), Buffer.concat(late.map((f) => f.bytes)));
copyFileSync(join(web, "manifest.webmanifest"), join(out, "manifest.webmanifest"));

const sizes = {};
for (const f of game) sizes[f] = readFileSync(join(out, f)).length;
const page = readFileSync(join(web, "index.html"), "utf8")
  .replace("/*VX_FILES*/{}", JSON.stringify(sizes))
  .replace("/*VX_LATE*/[]", JSON.stringify(late.map((f) => ({ path: f.path, size: f.size }))));
writeFileSync(join(out, "index.html"), page);

// Every file the page needs, hashed together: a change to any of them is a new version.
const cached = ["index.html", "manifest.webmanifest", "icon-192.png", "icon-512.png", ...game, "vexalune-late.data"];
const hash = createHash("sha256");
for (const f of cached) hash.update(f).update("\0").update(readFileSync(join(out, f)));
const version = hash.digest("hex").slice(0, 16);
const worker = readFileSync(join(web, "sw.js"), "utf8")
  .replace("/*VX_VERSION*/", version)
  .replace("/*VX_CACHED*/[]", JSON.stringify(["./", ...cached]));
writeFileSync(join(out, "sw.js"), worker);
writeFileSync(join(out, "version.txt"), version + "\n");
// Each file also compressed ahead of time, as a web server sends it (web/serve.mjs serves these).
for (const f of [...cached, "sw.js"]) writeFileSync(join(out, f + ".gz"), gzipSync(readFileSync(join(out, f)), { level: 9 }));
if (!existsSync(join(out, "sw.js"))) process.exit(1);
console.log(`web: ${out} (version ${version})`);
