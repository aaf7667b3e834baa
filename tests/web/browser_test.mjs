// The browser build in a real headless Chromium (WebGL2 on SwiftShader), on a phone-sized
// touch screen: the bot plays levels 1 and 2, a gameplay frame must be drawn, and after a reload
// the game must resume at level 3 and answer a real touch on its PLAY button.
//   node tests/web/browser_test.mjs SITE_DIR NODE_MODULES_DIR
import { createServer } from "node:http";
import { readFile, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { gzipSync } from "node:zlib";
import path from "node:path";

const [siteDir, modulesDir] = process.argv.slice(2);
const { chromium } = createRequire(path.resolve(modulesDir) + "/")("playwright-core");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream" };
// Served gzip-compressed, as any web host serves them; the bytes sent are the download's size.
const packed = new Map();
let bytesSent = 0;
const server = createServer(async (req, res) => {
  const name = new URL(req.url, "http://x").pathname.replace(/^\/$/, "/index.html");
  try {
    if (!packed.has(name))
      packed.set(name, gzipSync(await readFile(path.join(siteDir, path.normalize(name).replace(/^(\.\.[/\\])+/, "")))));
    const body = packed.get(name);
    res.writeHead(200, { "content-type": types[path.extname(name)] || "application/octet-stream",
                         "content-encoding": "gzip" });
    bytesSent += body.length;
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const base = `http://127.0.0.1:${server.address().port}/`;

let passed = 0, failed = 0;
function check(ok, what) {
  console.log(`${ok ? "ok" : "FAIL"} - ${what}`);
  ok ? ++passed : ++failed;
  return ok;
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--ignore-gpu-blocklist", "--no-sandbox"],
});
const context = await browser.newContext({
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
});
const page = await context.newPage();
let lines = [];
page.on("console", (m) => lines.push(m.text()));
page.on("pageerror", (e) => lines.push("page error: " + e.message));

// Waits for a console line matching `want`; a line matching `bad` (or the time running out)
// fails the wait at once.
async function waitForLine(want, bad, seconds) {
  const end = Date.now() + seconds * 1000;
  for (let seen = 0; Date.now() < end; await page.waitForTimeout(100)) {
    for (; seen < lines.length; ++seen) {
      if (bad.test(lines[seen])) return { ok: false, line: lines[seen] };
      if (want.test(lines[seen])) return { ok: true, line: lines[seen] };
    }
  }
  return { ok: false, line: `nothing matching ${want} within ${seconds} s` };
}

// The canvas as the compositor shows it, decoded by the page itself.
// WEB_TEST_SHOTS=DIR keeps each picture taken, to look at.
let shots = 0;
async function canvasPixels() {
  const buffer = await page.locator("canvas").screenshot();
  if (process.env.WEB_TEST_SHOTS)
    await writeFile(path.join(process.env.WEB_TEST_SHOTS, `shot${++shots}.png`), buffer);
  const png = buffer.toString("base64");
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    return { width: c.width, height: c.height, data: Array.from(g.getImageData(0, 0, c.width, c.height).data) };
  }, png);
}
const pixel = (img, fx, fy) => {
  const i = (Math.floor(fy * img.height) * img.width + Math.floor(fx * img.width)) * 4;
  return img.data.slice(i, i + 3);
};
const isGreen = ([r, g, b]) => g > r + 40 && g > b + 30;

const badLine = /not solved|page error|The game stopped|Aborted|RuntimeError|exception/i;
const hasDark = (img, y0, y1) => {
  for (let y = y0; y < y1; y += 0.005)
    for (let x = 0.02; x < 0.98; x += 0.01) if (pixel(img, x, y).every((c) => c < 80)) return true;
  return false;
};
try {
  // A first visit: the start screen, and a real finger on PLAY starts level 1.
  await page.goto(base);
  let r = await waitForLine(/^web: first frame/, badLine, 60);
  check(r.ok, `the page shows its first frame (${r.line})`);
  r = await waitForLine(/^Loading level 1\b/, badLine, 30);
  check(r.ok, `level 1 loads (${r.line})`);
  await page.waitForTimeout(3000);  // the start screen fades in
  const start = await canvasPixels();
  check(start.width >= 390 * 2 - 2 && start.height >= 844 * 2 - 2,
        `the canvas has the phone's device pixels (${start.width}x${start.height})`);
  let playY = -1;
  for (let y = 0.95; y > 0.5; y -= 0.01) if (isGreen(pixel(start, 0.5, y))) { playY = y; break; }
  if (check(playY > 0, "the start screen shows the PLAY button")) {
    // A finger rests on the glass for a moment; a tap of zero length is no player's.
    const cdp = await context.newCDPSession(page);
    const at = [{ x: 390 * 0.5, y: 844 * playY, id: 1, radiusX: 8, radiusY: 8, force: 1 }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at });
    await page.waitForTimeout(150);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await page.waitForTimeout(3000);
    const play = await canvasPixels();
    const sound = await page.evaluate(() => typeof AL == "undefined" ? "no OpenAL" :
      Object.values(AL.contexts).map((c) => c && c.audioCtx ? c.audioCtx.state : "none").join(","));
    check(/^(running,?)+$/.test(sound), `the first touch starts the sound (${sound})`);
    check(!isGreen(pixel(play, 0.5, playY)), "a touch on PLAY starts the level");
    // The gameplay screen: its bar of level numbers and progress is drawn in the top strip,
    // where the start screen has only the sky.
    check(!hasDark(start, 0, 0.1) && hasDark(play, 0, 0.1),
          "the gameplay screen is drawn, with its progress bar at the top");
  }

  console.log(`web: the first visit downloaded ${(bytesSent / 1e6).toFixed(1)} MB (gzip)`);

  // The bot plays levels 1 and 2 through its synthetic touches, then goes on to level 3.
  lines = [];
  await page.goto(base + "?autoplay&levels=2");
  r = await waitForLine(/^level 1 solved/, badLine, 240);
  check(r.ok, `the bot solves level 1 (${r.line})`);
  r = await waitForLine(/^level 2 solved/, badLine, 240);
  check(r.ok, `the bot solves level 2 (${r.line})`);
  r = await waitForLine(/^autoplay: done/, badLine, 60);
  check(r.ok, `the bot moves on to level 3 and the progress is stored (${r.line})`);
  await page.waitForTimeout(1000);
  const times = await page.evaluate(() => ({ first: Module.firstFrameMs, frame: Module.frameMs }));
  console.log(`web: first frame ${times.first?.toFixed(0)} ms after page load; gameplay frame ` +
              `median ${times.frame?.median?.toFixed(2)} ms, 95th percentile ` +
              `${times.frame?.p95?.toFixed(2)} ms of wasm time over ${times.frame?.frames} frames`);

  // A reload keeps the progress: the game starts at level 3.
  lines = [];
  await page.goto(base);
  r = await waitForLine(/level index: 3\b/, badLine, 60);
  check(r.ok, `after a reload the game resumes at level 3 (${r.line})`);
  r = await waitForLine(/^Loading level 3\b/, badLine, 30);
  check(r.ok, `level 3 loads (${r.line})`);
  await page.waitForTimeout(1000);

  // Turning the phone: the canvas follows at the device's pixels and the game keeps drawing.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(1500);
  const turned = await canvasPixels();
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(size[0] >= 844 * 2 - 2 && size[1] >= 390 * 2 - 2 && size[0] > size[1],
        `the canvas follows a turn to landscape (${size[0]}x${size[1]})`);
  check(hasDark(turned, 0, 0.2), "the turned screen still shows the game");
  const late = lines.find((l) => badLine.test(l));
  check(!late, `no errors in the page${late ? ` (${late})` : ""}`);
} catch (e) {
  check(false, `the browser test ran to its end (${e.message})`);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
