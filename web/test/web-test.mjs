// The browser test of the web build (scripts/web-test): headless Chromium plays build/web as a phone
// (412x915 CSS pixels at 2.625, touch, a phone's user agent) and a tablet (768x1024) would.
//   node web/test/web-test.mjs --web DIR --desktop EXE [--shots DIR] [--figures] [--only NAME]
// Each check prints "ok NAME" or "FAIL NAME: why"; the last line is "web-test: N passed, N failed".
// --figures measures instead: transfer size of a cold load, time to the first frame, the page's race
// benchmark and the wasm heap after 10 races (figures only, nothing asserted).
import { spawn, execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

const argv = process.argv.slice(2);
const opt = (name, def) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : def);
const webDir = opt("--web");
const desktopExe = opt("--desktop", "");
const shots = opt("--shots", "");
const only = opt("--only", "");
const figuresMode = argv.includes("--figures");
const chromium = opt("--chromium", "/usr/bin/chromium");
if (!webDir) {
  console.error("usage: node web/test/web-test.mjs --web DIR [--desktop EXE] [--shots DIR] [--figures]");
  process.exit(2);
}
if (shots) mkdirSync(shots, { recursive: true });

const PHONE = {
  name: "phone",
  viewport: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
  userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
             "Chrome/126.0.0.0 Mobile Safari/537.36",
};
const TABLET = {
  name: "tablet",
  viewport: { width: 768, height: 1024, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
  userAgent: "Mozilla/5.0 (Linux; Android 14; Tablet) AppleWebKit/537.36 (KHTML, like Gecko) " +
             "Chrome/126.0.0.0 Safari/537.36",
};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const results = [];
function check(name, ok, why = "") {
  results.push({ name, ok });
  console.log(ok ? `ok ${name}` : `FAIL ${name}: ${why}`);
  return ok;
}

// The build, served gzip-compressed on a free port of 127.0.0.1.
async function startServer() {
  const server = spawn(process.execPath, [new URL("../serve.mjs", import.meta.url).pathname, webDir, "127.0.0.1", "0"],
                       { stdio: ["ignore", "pipe", "inherit"] });
  const port = await new Promise((resolve, reject) => {
    let text = "";
    server.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/:(\d+)\//);
      if (m) resolve(Number(m[1]));
    });
    server.on("exit", (code) => reject(new Error(`server exited ${code}`)));
    setTimeout(() => reject(new Error("server did not start")), 10000);
  });
  return { server, base: `http://127.0.0.1:${port}/` };
}

const browserArgs = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
                     "--disable-background-timer-throttling", "--disable-renderer-backgrounding"];
// Chromium's sandbox cannot start for root; everyone else keeps it.
if (process.getuid && process.getuid() === 0) browserArgs.push("--no-sandbox");

// A page of a fresh browser context (its own IndexedDB and service worker) or of `context`, watched:
// its console errors, page errors and failed requests are collected.
async function openPage(browser, device, context) {
  const ctx = context || (await browser.createBrowserContext());
  const page = await ctx.newPage();
  await page.emulate({ viewport: device.viewport, userAgent: device.userAgent });
  const watch = { errors: [], failed: [] };
  page.on("console", (m) => { if (m.type() === "error") watch.errors.push(m.text()); });
  page.on("pageerror", (e) => watch.errors.push("page error: " + e.message));
  page.on("requestfailed", (r) => watch.failed.push(r.url() + " " + (r.failure() || {}).errorText));
  return { ctx, page, watch };
}

async function waitFor(page, fn, timeoutMs, arg) {
  await page.waitForFunction(fn, { timeout: timeoutMs, polling: 100 }, arg);
}

// Trace events of the page so far, parsed.
async function traceOf(page) {
  const lines = await page.evaluate(() => window.vx.trace);
  return lines.map((l) => JSON.parse(l));
}

async function savedProgress(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._vx_saved_progress())));
}

// What a screenshot shows, read back in the page: how many distinct colours, and the box of the pixels
// of the start button's orange (CSS pixels).
async function lookAt(page, file) {
  const png = await page.screenshot(file ? { path: file } : {});
  return page.evaluate(async (b64) => {
    const blob = await (await fetch("data:image/png;base64," + b64)).blob();
    const bmp = await createImageBitmap(blob);
    const c = new OffscreenCanvas(bmp.width, bmp.height);
    const g = c.getContext("2d");
    g.drawImage(bmp, 0, 0);
    const { data, width, height } = g.getImageData(0, 0, bmp.width, bmp.height);
    const colours = new Set();
    // Rows of the lower half where the button's face (a saturated orange-yellow) spans a quarter of the
    // width: the button, not the racer's stripes.
    let minX = width, minY = height, maxX = -1, maxY = -1, n = 0;
    for (let y = 0; y < height; y += 2) {
      let rowMin = width, rowMax = -1, rowN = 0;
      for (let x = 0; x < width; x += 2) {
        const i = (y * width + x) * 4, r = data[i], gr = data[i + 1], bl = data[i + 2];
        colours.add((r >> 3) << 10 | (gr >> 3) << 5 | (bl >> 3));
        if (y > height / 2 && r > 230 && gr > 140 && gr < 215 && bl < 90) {
          rowN++;
          rowMin = Math.min(rowMin, x);
          rowMax = Math.max(rowMax, x);
        }
      }
      if (rowN * 2 > width / 4) {
        n += rowN;
        minX = Math.min(minX, rowMin); maxX = Math.max(maxX, rowMax); minY = Math.min(minY, y); maxY = Math.max(maxY, y);
      }
    }
    const s = width / window.innerWidth;
    return { colours: colours.size, orange: n,
             button: n ? { x: (minX + maxX) / 2 / s, y: (minY + maxY) / 2 / s, w: (maxX - minX) / s } : null };
  }, Buffer.from(png).toString("base64"));
}

async function loadHome(browser, device, url, context) {
  const p = await openPage(browser, device, context);
  await p.page.goto(url);
  await waitFor(p.page, () => window.vx && window.vx.firstFrameMs !== null, 60000);
  await sleep(1500);  // the home screen's entrance animations settle
  return p;
}

// A hidden page pauses the game as a phone's app in the background; its return is the app's "activate".
async function testHiddenPage(page) {
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  const lastFrame = async () => (await traceOf(page)).reduce((f, e) => Math.max(f, e.f || 0), 0);
  const activations = async () => (await traceOf(page)).filter((e) => e.ev === "analytics" && e.name === "activate").length;
  const before = await activations();
  await setHidden(true);
  await sleep(300);
  const hiddenAt = await lastFrame();
  await sleep(1500);
  check("phone: a hidden page stands still", (await lastFrame()) === hiddenAt, `frame ${hiddenAt} -> ${await lastFrame()}`);
  await setHidden(false);
  await sleep(1000);
  // Back in the race, the game holds it on its pause screen (as a phone app back from the background).
  const paused = (await traceOf(page)).some((e) => e.ev === "window" && e.op === "open" && e.class === "PauseView");
  check("phone: the page's return is an activate and shows the pause screen",
        (await activations()) === before + 1 && paused, `activate events ${before} -> ${await activations()}, ` +
        `pause screen ${paused}`);
}

// The page loads with no error, its bar fills, the home screen shows with its button; a touch on the
// button starts the race and a touch jumps.
async function testHomeAndTouch(browser, device, base) {
  const tag = device.name;
  const p = await loadHome(browser, device, base + "?trace=1");
  const { page, watch } = p;
  const load = await page.evaluate(() => ({ ...window.vx.load,
    bar: document.getElementById("bar").getAttribute("aria-valuenow"),
    hidden: document.getElementById("loading").classList.contains("done") }));
  check(`${tag}: the bar reaches the end`, load.total > 0 && load.received === load.total && load.bar === "100",
        JSON.stringify(load));
  check(`${tag}: the loading screen gives way to the game`, load.hidden);
  const look = await lookAt(page, shots && join(shots, `${tag}-home.png`));
  check(`${tag}: the home screen is drawn`, look.colours > 200, `${look.colours} colours`);
  check(`${tag}: the start button is on the screen`, look.button !== null && look.button.w > 100,
        JSON.stringify(look.button));
  if (look.button) {
    console.log(`${tag}: start button found at ${look.button.x.toFixed(0)},${look.button.y.toFixed(0)} (CSS px)`);
    await page.touchscreen.tap(look.button.x, look.button.y);
    const started = await page.waitForFunction(() => window.vx.trace.some((l) => l.includes('"ev":"state"') &&
        l.includes('"from":"Ready"') && l.includes('"to":"Run"') && l.includes('"racer":0')), { timeout: 20000 })
      .then(() => true, () => false);
    check(`${tag}: a touch on TAP TO START starts the race`, started);
    await sleep(1200);
    await page.touchscreen.tap(device.viewport.width / 2, device.viewport.height / 2);
    const jumped = await page.waitForFunction(() => window.vx.trace.some((l) => l.includes('"ev":"state"') &&
        l.includes('"to":"Jump"') && l.includes('"racer":0')), { timeout: 10000 }).then(() => true, () => false);
    check(`${tag}: a touch jumps`, jumped);
    if (shots && device === PHONE) {
      await sleep(2500);
      await page.screenshot({ path: join(shots, `${tag}-race.png`) });
    }
    // Last: the game's return from the background opens its pause screen.
    if (device === PHONE) await testHiddenPage(page);
  }
  check(`${tag}: no console error`, watch.errors.length === 0, watch.errors.slice(0, 3).join(" | "));
  await p.ctx.close();
}

// An autoplayed race reaches the result screen; a reload keeps what it saved; a reload with the network
// cut loads from the service worker and plays.
async function testRaceSaveOffline(browser, base) {
  const p = await loadHome(browser, PHONE, base + "?autoplay=1&seed=3&trace=1");
  const { page, watch, ctx } = p;
  const before = await savedProgress(page);
  const result = await page.waitForFunction(() => window.vx.trace.some((l) => l.includes('"ev":"window"') &&
      l.includes('"op":"open"') && l.includes('"class":"GameResultView"')), { timeout: 180000 })
    .then(() => true, () => false);
  check("phone: an autoplayed race opens the result screen", result);
  await sleep(1500);
  if (shots) await page.screenshot({ path: join(shots, "phone-result.png") });
  const after = await savedProgress(page);
  check("phone: the race moved the player on a level",
        (after.LatelyLevelIndex || 0) === (before.LatelyLevelIndex || 1) + 1,
        `LatelyLevelIndex ${before.LatelyLevelIndex} -> ${after.LatelyLevelIndex}`);
  // The last write has reached IndexedDB once no hand-over is under way and nothing changed since.
  await waitFor(page, () => Module.vxPending === 0 && Module.vxIssued === Module.vxCommitted, 10000);
  await sleep(500);
  await page.goto(base + "?trace=1");
  await waitFor(page, () => window.vx && window.vx.firstFrameMs !== null, 60000);
  const reloaded = await savedProgress(page);
  check("phone: a reload keeps Money and LatelyLevelIndex",
        reloaded.Money === after.Money && reloaded.LatelyLevelIndex === after.LatelyLevelIndex &&
        after.Money !== undefined,
        `saved ${JSON.stringify({ m: after.Money, l: after.LatelyLevelIndex })} reloaded ` +
        JSON.stringify({ m: reloaded.Money, l: reloaded.LatelyLevelIndex }));
  check("phone: no console error in the race", watch.errors.length === 0, watch.errors.slice(0, 3).join(" | "));

  // Offline: the service worker controls the page once it has cached the build.
  const controlled = await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
                                                { timeout: 30000 }).then(() => true, () => false);
  check("phone: the service worker controls the page", controlled);
  await page.setOfflineMode(true);
  watch.errors.length = 0;
  await page.goto(base + "?trace=1");
  const offline = await page.waitForFunction(() => window.vx && window.vx.firstFrameMs !== null, { timeout: 60000 })
    .then(() => true, () => false);
  check("phone: with the network cut the game loads from the service worker", offline);
  if (offline) {
    await sleep(1500);
    const look = await lookAt(page);
    if (look.button) await page.touchscreen.tap(look.button.x, look.button.y);
    const plays = await page.waitForFunction(() => window.vx.trace.some((l) => l.includes('"ev":"state"') &&
        l.includes('"to":"Run"')), { timeout: 20000 }).then(() => true, () => false);
    check("phone: offline, a touch starts the race", plays);
    const stored = await savedProgress(page);
    check("phone: offline, the saved progress is there", stored.LatelyLevelIndex === after.LatelyLevelIndex,
          JSON.stringify(stored.LatelyLevelIndex));
    const late = await page.waitForFunction(() => window.vx.lateMs !== null, { timeout: 20000 })
      .then(() => true, () => false);
    check("phone: offline, the race music comes from the service worker", late);
  }
  check("phone: no console error offline", watch.errors.length === 0, watch.errors.slice(0, 3).join(" | "));
  await page.setOfflineMode(false);
  await ctx.close();
}

// A race that starts before the race music (the late pack) arrived plays without it and with no error,
// and its tune starts once the pack is there. The page's request for the pack is held back until the
// race runs (past the service worker, which would answer it from its own fetch).
async function testRaceBeforeLateMusic(browser, base) {
  const p = await openPage(browser, PHONE);
  const { page, watch, ctx } = p;
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  const held = [];
  page.on("request", (r) => { if (r.url().endsWith("/vexalune-late.data")) held.push(r); else r.continue(); });
  await page.goto(base + "?autoplay=1&seed=3&trace=1");
  const runs = await page.waitForFunction(() => window.vx && window.vx.trace.some((l) =>
      l.includes('"ev":"state"') && l.includes('"to":"Run"')), { timeout: 120000 }).then(() => true, () => false);
  check("late music: the race starts while the race music is held back", runs && held.length === 1,
        `race runs ${runs}, late requests held ${held.length}`);
  const raceTune = (l) => l.includes('"ev":"music"') && /"key":"BGM:bg[1-4]"/.test(l);
  await sleep(1000);
  const early = (await page.evaluate(() => window.vx.trace)).filter(raceTune);
  check("late music: no race tune before it arrived", early.length === 0, early.join(" | "));
  held.forEach((r) => r.continue());
  const plays = await page.waitForFunction(() => window.vx.trace.some((l) => l.includes('"ev":"music"') &&
      /"key":"BGM:bg[1-4]"/.test(l)), { timeout: 30000, polling: 100 }).then(() => true, () => false);
  check("late music: the race tune plays once the pack is there", plays);
  check("late music: no console error", watch.errors.length === 0, watch.errors.slice(0, 3).join(" | "));
  await ctx.close();
}

// A page closed right after a write: the page goes away in the task after the frame that wrote (the
// game hands the write to IndexedDB before that frame ends), and the next page finds it.
async function testClosedRightAfterWrite(browser, base) {
  const ctx = await browser.createBrowserContext();
  const first = await openPage(browser, PHONE, ctx);
  await first.page.evaluateOnNewDocument(() => {
    window.vxOnTrace = (line) => {
      if (!line.includes('"ev":"store"')) return;
      window.vxOnTrace = null;
      window.name = line;  // kept across the navigation below
      setTimeout(() => location.replace("about:blank#closed"), 0);
    };
  });
  await first.page.goto(base + "?autoplay=1&seed=5&trace=1");
  await first.page.waitForFunction(() => location.hash === "#closed", { timeout: 120000, polling: 50 });
  const written = JSON.parse(await first.page.evaluate(() => window.name));
  await first.page.close();
  const second = await openPage(browser, PHONE, ctx);
  await second.page.goto(base + "?trace=1");
  await waitFor(second.page, () => window.vx && window.vx.firstFrameMs !== null, 60000);
  const saved = await savedProgress(second.page);
  check("phone: a tab closed right after a write keeps it", saved[written.key] === written.value,
        `${written.key}: wrote ${written.value}, found ${saved[written.key]}`);
  await ctx.close();
}

// A storage quota error: one clear line, the game goes on, and what was stored before stays stored.
async function testQuota(browser, base) {
  const p = await openPage(browser, PHONE);
  const { page, watch, ctx } = p;
  await page.goto(base + "?autoplay=1&seed=3&trace=1");
  await waitFor(page, () => window.vx && window.vx.firstFrameMs !== null, 60000);
  // The race's start has been stored: the files IndexedDB holds are the ones in memory.
  await waitFor(page, () => window.vx.trace.some((l) => l.includes('"ev":"store"')), 60000);
  await waitFor(page, () => Module.vxPending === 0 && Module.vxIssued === Module.vxCommitted, 10000);
  const stored = await savedProgress(page);
  const cdp = await page.createCDPSession();
  await cdp.send("Storage.overrideQuotaForOrigin", { origin: new URL(base).origin, quotaSize: 1 });
  const framesAt = async () => (await traceOf(page)).reduce((f, e) => Math.max(f, e.f || 0), 0);
  const refused = await page.waitForFunction(() => Module.vxFailing, { timeout: 180000 }).then(() => true, () => false);
  check("phone: a write over the storage quota is refused", refused);
  const lines = watch.errors.filter((e) => e.includes("could not be stored"));
  check("phone: the refusal is one clear line", lines.length === 1 && watch.errors.length === 1,
        watch.errors.slice(0, 3).join(" | "));
  const before = await framesAt();
  await sleep(2000);
  check("phone: the game goes on after the refusal", (await framesAt()) > before + 10);
  await page.goto(base + "?trace=1");
  await waitFor(page, () => window.vx && window.vx.firstFrameMs !== null, 60000);
  const reloaded = await savedProgress(page);
  check("phone: what was stored before the refusal is kept", JSON.stringify(reloaded) === JSON.stringify(stored),
        `stored ${JSON.stringify(stored)} reloaded ${JSON.stringify(reloaded)}`);
  await cdp.send("Storage.overrideQuotaForOrigin", { origin: new URL(base).origin });
  await ctx.close();
}

// The same seed and input as the desktop's headless run: the page's own headless run (the virtual
// clock) finishes on the same frame with the same rank.
async function testSameRaceAsDesktop(browser, base) {
  if (!desktopExe) {
    check("the same race as the desktop build", false, "no --desktop EXE given");
    return;
  }
  const dir = mkdtempSync(join(tmpdir(), "vx-web-test-"));
  const trace = join(dir, "desktop.jsonl");
  // A run that cannot finish its race still ends (--seconds), and a stuck one is stopped.
  execFileSync(desktopExe, ["--headless", "--autoplay", "--seed", "3", "--races", "1", "--seconds", "600",
                            "--trace", trace, "--data-dir", join(dir, "save")],
               { stdio: ["ignore", "ignore", "inherit"], env: { ...process.env, VX_HEADLESS: "1" }, timeout: 600000 });
  const desktop = readFileSync(trace, "utf8").trim().split("\n").map((l) => JSON.parse(l));
  rmSync(dir, { recursive: true, force: true });
  const p = await openPage(browser, PHONE);
  await p.page.goto(base + "?headless=1&autoplay=1&seed=3&races=1&seconds=600&trace=1");
  await waitFor(p.page, () => window.vx && window.vx.quitCode !== null, 240000);
  const web = await traceOf(p.page);
  const finishOf = (events) => events.find((e) => e.ev === "finish" && e.racer === 0);
  const d = finishOf(desktop), w = finishOf(web);
  check("the page's headless race finishes as the desktop's (frame and rank)",
        d && w && d.f === w.f && d.rank === w.rank,
        `desktop ${JSON.stringify(d && { f: d.f, rank: d.rank })} web ${JSON.stringify(w && { f: w.f, rank: w.rank })}`);
  // How close the two traces are: events alike apart from the real time, log lines left out (the page
  // has no sound device to open and says so).
  const strip = (e) => { const { rt, ...rest } = e; return JSON.stringify(rest); };
  const events = (list) => list.filter((e) => e.ev !== "log").map(strip);
  const de = events(desktop), we = events(web);
  let same = 0;
  const n = Math.min(de.length, we.length);
  while (same < n && de[same] === we[same]) same++;
  const differ = same < n ? `first difference at event ${same + 1}: desktop ${de[same].slice(0, 200)} web ` +
                            we[same].slice(0, 200) : "no difference";
  console.log(`trace: ${same} of ${de.length} desktop / ${we.length} web events alike from the start; ${differ}`);
  // Without the sound events (the page's headless run has no sound device to mix on).
  const quiet = (list) => list.filter((e) => e.ev !== "log" && e.ev !== "sound" && e.ev !== "music").map(strip);
  const dq = quiet(desktop), wq = quiet(web);
  let alike = 0;
  while (alike < Math.min(dq.length, wq.length) && dq[alike] === wq[alike]) alike++;
  console.log(`trace without sound: ${alike} of ${dq.length} desktop / ${wq.length} web events alike from the start`);
  await p.ctx.close();
}

async function figures(browser, base) {
  // Transfer size and the time to the first frame of a cold load (a fresh context: no cache, no worker).
  const p = await openPage(browser, PHONE);
  const cdp = await p.page.createCDPSession();
  await cdp.send("Network.enable");
  let transferred = 0, lateBytes = 0;
  const urls = new Map(), each = [];
  cdp.on("Network.requestWillBeSent", (e) => urls.set(e.requestId, e.request.url));
  cdp.on("Network.loadingFinished", (e) => {
    const url = urls.get(e.requestId) || "";
    each.push(`${url.slice(url.lastIndexOf("/") + 1) || "page"} ${e.encodedDataLength}`);
    if (url.endsWith("/vexalune-late.data")) lateBytes += e.encodedDataLength;
    else transferred += e.encodedDataLength;
  });
  await p.page.goto(base);
  await waitFor(p.page, () => window.vx && window.vx.firstFrameMs !== null, 60000);
  const ff = await p.page.evaluate(() => window.vx.firstFrameMs);
  const times = await p.page.evaluate(() => window.vx.times);
  await waitFor(p.page, () => window.vx.lateMs !== null, 60000);
  const lateMs = await p.page.evaluate(() => window.vx.lateMs);
  await sleep(300);
  console.log(`figure: cold load transfer before the first home frame ${(transferred / 1e6).toFixed(2)} MB ` +
              `(${transferred} bytes, gzip; service worker's own fetches not counted)`);
  // The late pack usually reaches the page through the service worker, whose own fetches the page does
  // not see: the whole set counts it at the size the server sends.
  const lateServed = statSync(join(webDir, "vexalune-late.data.gz")).size;
  console.log(`figure: with the late pack (race music, after the first frame) ` +
              `${((transferred + lateServed) / 1e6).toFixed(2)} MB (late pack ${lateServed} bytes gzip as served; ` +
              `the page itself received ${lateBytes}; in the game at ${lateMs.toFixed(0)} ms)`);
  console.log(`figure: files ${each.join(", ")}`);
  console.log(`figure: navigation start to the first home frame ${ff.toFixed(0)} ms (downloaded at ` +
              `${times.downloaded.toFixed(0)} ms, wasm ready at ${times.instantiated.toFixed(0)} ms, main at ` +
              `${times.main.toFixed(0)} ms)`);
  await p.ctx.close();
  // The page's race benchmark.
  const b = await openPage(browser, PHONE);
  await b.page.goto(base + "?bench=1");
  await waitFor(b.page, () => window.vx && window.vx.bench !== null, 600000);
  const bench = await b.page.evaluate(() => window.vx.bench);
  console.log(`figure: page benchmark headless race ${bench.x_real_time.toFixed(2)}x real time ` +
              `(${bench.race_seconds.toFixed(1)} s races, ${bench.wall_seconds.toFixed(2)} s wall for 3)`);
  await b.ctx.close();
  // The wasm heap after 10 autoplayed races on the virtual clock.
  const h = await openPage(browser, PHONE);
  await h.page.goto(base + "?headless=1&autoplay=1&seed=1&races=10&trace=1&trace-every=1000");
  await waitFor(h.page, () => window.vx && window.vx.quitCode !== null, 1200000);
  const heap = await h.page.evaluate(() => Module.HEAP8.length);
  const finished = (await traceOf(h.page)).filter((e) => e.ev === "finish" && e.racer === 0).length;
  console.log(`figure: wasm heap after ${finished} races ${(heap / 1048576).toFixed(1)} MiB`);
  await h.ctx.close();
}

const { server, base } = await startServer();
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: browserArgs,
                                         protocolTimeout: 1200000 });
try {
  if (figuresMode) {
    await figures(browser, base);
  } else {
    const tests = {
      phone: () => testHomeAndTouch(browser, PHONE, base),
      tablet: () => testHomeAndTouch(browser, TABLET, base),
      race: () => testRaceSaveOffline(browser, base),
      late: () => testRaceBeforeLateMusic(browser, base),
      closed: () => testClosedRightAfterWrite(browser, base),
      quota: () => testQuota(browser, base),
      same: () => testSameRaceAsDesktop(browser, base),
    };
    for (const [name, run] of Object.entries(tests)) {
      if (only && only !== name) continue;
      try {
        await run();
      } catch (e) {
        check(`${name}: runs through`, false, e.stack || String(e));
      }
    }
  }
} finally {
  await browser.close();
  server.kill();
}
const failed = results.filter((r) => !r.ok).length;
console.log(`web-test: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
