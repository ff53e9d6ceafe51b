import puppeteer from "puppeteer-core";
const url = process.argv[2];
const shot = process.argv[3];
const wait = Number(process.argv[4] || 8000);
const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"] });
const page = await browser.newPage();
await page.emulate({ viewport: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
  userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36" });
page.on("console", (m) => console.log("[" + m.type() + "] " + m.text().slice(0, 300)));
page.on("pageerror", (e) => console.log("[pageerror] " + e.message));
const t0 = Date.now();
await page.goto(url);
await new Promise((r) => setTimeout(r, wait));
const vx = await page.evaluate(() => ({ head: window.vx.trace.filter(l => !l.includes("\"log\"") && !l.includes("racers")).slice(0, 40), ff: window.vx.firstFrameMs, q: window.vx.quitCode, n: window.vx.trace.length, load: window.vx.load, bench: window.vx.bench, last: window.vx.trace.slice(-3) }));
console.log(JSON.stringify(vx).slice(0, 1500));
await page.screenshot({ path: shot });
await browser.close();
