// The page in headless Chromium, served from 127.0.0.1.
// Loading: from scripts/serve with its compressed copies, on a 10 Mbit/s link of 50 ms, the
// configuration window comes within 1.5 s, the page moves at most 2.0 MB, and its progress
// counts every byte and never passes 100 %. Playing: a click on GO! starts the demo, the
// song position goes through 0, 1 and 2, the canvas is not black, Space pauses, the full
// screen, F, F12 and Escape work, without console errors. Layout: at pixel ratios 1.25, 2
// and 2.625 and on a phone both ways up the configuration window fits the screen and the
// picture fills the stage, in a canvas at a whole multiple of the screen. Frames: the
// capture mode's hashes of the whole demo are the native build's, and a screen held at a
// tick has the native frame's layout. Time: played in real time, the song reaches position
// 17 at the native capture's pump call within 3, with the clock's drift under 0.5 ms a
// second; the CPU per second of demo is printed beside native's. Messages: damaged,
// truncated and foreign files get the program's own message within 2 s of GO!, the
// page's own failures one line each. Started with ?go under an autoplay policy, the demo
// waits for the first click. The remembered choices outlive the page.
// Usage: node page_test.mjs PAGE-DIR NATIVE-VEYRUN SERVE-SCRIPT
// playwright-core comes from $VEYRUN_PLAYWRIGHT (a node_modules folder), put there by
// scripts/web-test; the browser is the chromium on the PATH.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdtemp, mkdir, readFile, readdir, rm, writeFile, copyFile, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

const [pageDir, nativeVeyrun, serveScript] = process.argv.slice(2).map(p => p && path.resolve(p));
if (!pageDir || !nativeVeyrun || !serveScript) {
  console.error('usage: node page_test.mjs PAGE-DIR NATIVE-VEYRUN SERVE-SCRIPT');
  process.exit(2);
}
const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok: ' : 'FAILED: ') + what);
  if (!ok) failures.push(what);
}

const modules = process.env.VEYRUN_PLAYWRIGHT ||
  path.join(os.homedir(), '.cache', 'veyrun-web', 'playwright', 'node_modules');
let playwright;
try {
  playwright = createRequire(import.meta.url)(path.join(modules, 'playwright-core'));
} catch {
  console.error(`playwright-core is not in ${modules}: run bash scripts/web-test`);
  process.exit(1);
}
const { chromium, devices } = playwright;
const scratch = await mkdtemp(path.join(os.tmpdir(), 'veyrun-page-test-'));

// The native build's capture of the same content: the reference hashes and frames.
const frames = path.join(scratch, 'frames');
const nativeHashes = path.join(scratch, 'hashes.txt');
execFileSync(nativeVeyrun, ['--data', pageDir, '--frames', frames, '--hashes', nativeHashes,
  '--quiet'], { stdio: 'ignore' });
const hashLines = (await readFile(nativeHashes, 'utf8')).trim().split('\n');
const lastPump = Number(hashLines[hashLines.length - 1].split(' ')[0]);

// Broken content, each with the message the native program gives for it.
const pageFile = name => readFile(path.join(pageDir, name));
const broken = {
  'truncated-xm': { name: 'vey.xm', bytes: (await pageFile('vey.xm')).subarray(0, 300000) },
  'damaged-xm': { name: 'vey.xm', bytes: Buffer.from(await pageFile('vey.xm')) },
  'foreign-xm': { name: 'vey.xm', bytes: await pageFile('veyrun.png') },
  'truncated-dat': { name: 'vey.dat', bytes: (await pageFile('vey.dat')).subarray(0, 1000000) },
};
// The module's header says that it is far longer than the file.
broken['damaged-xm'].bytes.writeUInt32LE(0x7fffffff, 60);
for (const [kind, file] of Object.entries(broken)) {
  const dir = path.join(scratch, kind);
  await mkdir(dir);
  for (const name of ['vey.xm', 'vey.dat']) {
    await (name === file.name ? writeFile(path.join(dir, name), file.bytes)
                              : copyFile(path.join(pageDir, name), path.join(dir, name)));
  }
  // The box's text is standard error's last line, what went wrong the line before; a file
  // the program reads only in part gets a line, and the demo plays on.
  const run = spawnSync(nativeVeyrun, ['--headless', '--position', '16'],
    { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'], timeout: 60000 });
  const lines = run.stderr.toString().trim().split('\n');
  if (run.status === 0) {
    file.notice = (lines.find(line => line.startsWith('veyrun: ')) || '').replace(/^veyrun: /, '');
  } else {
    file.expected = lines.pop();
    file.reason = (lines.pop() || '').replace(/^veyrun: /, '').replace(/ \(in .*\)$/, '');
  }
}

// The page's folder as static files. Under /without-data/ vey.dat is missing, under
// /without-wasm/ the program; /html-data/ answers vey.dat with a web page, /cut/ breaks the
// connection half-way through vey.dat, and /broken/KIND/ serves that broken file.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png' };
const server = createServer(async (request, response) => {
  let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  const variant = (name.match(/^\/(without-data|without-wasm|html-data|cut|broken\/[a-z-]+)\//) ||
    [])[1] || '';
  if (variant) name = name.slice(variant.length + 1);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(pageDir, path.normalize(name));
  try {
    if (!file.startsWith(pageDir + path.sep)) throw 0;
    if ((variant === 'without-data' && name === '/vey.dat') ||
        (variant === 'without-wasm' && name === '/veyrun.wasm')) throw 0;
    let body = await readFile(file);
    let type = types[path.extname(file)] || 'application/octet-stream';
    const kind = variant.startsWith('broken/') && broken[variant.slice(7)];
    if (kind && name === '/' + kind.name) body = kind.bytes;
    if (variant === 'html-data' && name === '/vey.dat') {
      body = await pageFile('index.html');
      type = 'text/html';
    }
    response.writeHead(200, { 'Content-Type': type, 'Content-Length': body.length });
    if (variant === 'cut' && name === '/vey.dat') {
      response.write(body.subarray(0, body.length >> 1), () => response.destroy());
      return;
    }
    response.end(body);
  } catch {
    response.writeHead(404, { 'Content-Type': 'text/plain' });
    response.end('not found');
  }
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;

// The README's server, with its compressed copies.
const served = spawn('python3', [serveScript, pageDir, '--port', '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const servedBase = (await new Promise(resolve =>
  served.stdout.once('data', data => resolve(data.toString())))).trim().replace(/\/$/, '');

const browsers = [];
async function launch(args = []) {
  const browser = await chromium.launch({
    executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(),
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', ...args],
  });
  browsers.push(browser);
  return browser;
}
const profile = await mkdtemp(path.join(os.tmpdir(), 'veyrun-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  acceptDownloads: true,
  executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(),
  headless: true,
  chromiumSandbox: process.getuid() !== 0,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
  viewport: { width: 1024, height: 768 },
});

const state = page => page.evaluate(() => window.veyrunPage);
async function waitFor(page, test, seconds) {
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    const now = await state(page).catch(() => null);
    if (now && test(now)) return now;
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  return null;
}

// CPU seconds so far of the browser's processes (they all name its profile folder) and of
// the renderer's main thread, which runs the program.
async function browserCpu(folder) {
  let all = 0, main = 0;
  const seconds = text => {
    const fields = text.split(') ')[1].split(' ');
    return (Number(fields[11]) + Number(fields[12])) / 100;  // utime and stime
  };
  for (const pid of (await readdir('/proc')).filter(name => /^\d+$/.test(name))) {
    try {
      const command = await readFile(`/proc/${pid}/cmdline`, 'utf8');
      if (!command.includes(folder)) continue;
      all += seconds(await readFile(`/proc/${pid}/stat`, 'utf8'));
      if (command.includes('--type=renderer')) {
        main = Math.max(main, seconds(await readFile(`/proc/${pid}/task/${pid}/stat`, 'utf8')));
      }
    } catch {
      // gone meanwhile
    }
  }
  return { all, main };
}

// CPU seconds so far of the program of that path started under pid (itself or a child).
async function programCpu(pid, program) {
  for (const candidate of [String(pid), ...(await readdir('/proc')).filter(n => /^\d+$/.test(n))]) {
    try {
      const status = await readFile(`/proc/${candidate}/stat`, 'utf8');
      const command = await readFile(`/proc/${candidate}/cmdline`, 'utf8');
      if (!command.startsWith(program + '\0')) continue;
      const fields = status.split(') ')[1].split(' ');
      return (Number(fields[11]) + Number(fields[12])) / 100;
    } catch {
      // gone meanwhile
    }
  }
  return 0;
}

// Opens the page, waits for the configuration window and presses its GO! button (a tap
// on a touch screen).
async function openAndGo(target, url, errors, tap = false) {
  const page = await target.newPage();
  page.on('console', message => message.type() === 'error' && errors.push(message.text()));
  page.on('pageerror', error => errors.push(error.message));
  const opened = Date.now();
  await page.goto(url);
  const config = await waitFor(page, s => s.phase === 'config', 60);
  if (!config) return { page, configMs: null };
  const configMs = Date.now() - opened;
  await page.waitForTimeout(300);  // the window draws its controls
  const box = await page.locator('#canvas').boundingBox();
  const clickedAt = await page.evaluate(() => performance.now());
  // GO! fills the top right of the 600 x 314 window.
  const x = box.x + box.width * 543 / 600, y = box.y + box.height * 42 / 314;
  await (tap ? page.touchscreen.tap(x, y) : page.mouse.click(x, y));
  return { page, configMs, clickedAt, configBox: box };
}

// Mean luminance of 16 x 12 blocks of the PNG's rectangle, decoded by the browser.
async function layout(page, png, rect) {
  return page.evaluate(async ({ data, rect }) => {
    const bytes = Uint8Array.from(atob(data), c => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const r = rect || { x: 0, y: 0, w: image.width, h: image.height };
    const canvas = new OffscreenCanvas(160, 120);
    const context = canvas.getContext('2d');
    context.imageSmoothingEnabled = true;
    context.drawImage(image, r.x, r.y, r.w, r.h, 0, 0, 160, 120);
    const pixels = context.getImageData(0, 0, 160, 120).data;
    const blocks = new Array(16 * 12).fill(0);
    for (let y = 0; y < 120; y++) {
      for (let x = 0; x < 160; x++) {
        const i = 4 * (y * 160 + x);
        const light = (0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2]) / 255;
        blocks[Math.floor(y / 10) * 16 + Math.floor(x / 10)] += light / 100;
      }
    }
    return blocks;
  }, { data: png.toString('base64'), rect });
}

function correlation(a, b) {
  const mean = v => v.reduce((s, x) => s + x, 0) / v.length;
  const ma = mean(a), mb = mean(b);
  let ab = 0, aa = 0, bb = 0;
  for (let i = 0; i < a.length; i++) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) ** 2;
    bb += (b[i] - mb) ** 2;
  }
  return ab / Math.sqrt(aa * bb || 1);
}

// Where the picture of the default 4:3 fit should be, in CSS pixels of the page, and where
// the canvas is, with its own size in pixels.
async function pictureAndCanvas(page) {
  return page.evaluate(() => {
    const stage = document.getElementById('stage').getBoundingClientRect();
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const w = Math.min(stage.width, stage.height * 4 / 3), h = w * 3 / 4;
    return {
      picture: { x: stage.x + (stage.width - w) / 2, y: stage.y + (stage.height - h) / 2, w, h },
      canvas: { x: box.x, y: box.y, w: box.width, h: box.height },
      pixels: [canvas.width, canvas.height],
      rendering: getComputedStyle(canvas).imageRendering,
    };
  });
}
const near = (a, b, tolerance) => Math.abs(a - b) <= tolerance;
const sameBox = (a, b, tolerance) => near(a.x, b.x, tolerance) && near(a.y, b.y, tolerance) &&
  near(a.w, b.w, tolerance) && near(a.h, b.h, tolerance);

try {
  // Loading from the README's server on a 10 Mbit/s link of 50 ms: what goes over the wire,
  // the configuration window's time, and a progress that counts every byte.
  {
    const servedFiles = ['index.html', 'veyrun.js', 'veyrun.wasm', 'vey.xm', 'vey.dat',
      'DejaVuSans.ttf', 'veyrun.png'];
    // The program's share is judged here; the content's size is the content's own.
    const sizes = {};
    for (const name of servedFiles) sizes[name] = (await stat(path.join(pageDir, name + '.br'))).size;
    const brotli = Object.values(sizes).reduce((sum, size) => sum + size, 0);
    const own = brotli - sizes['vey.xm'] - sizes['vey.dat'];
    check(own <= 0.8e6, `the page's files take ${(brotli / 1e6).toFixed(3)} MB with brotli in ` +
      `all (the target: 2.0), ${(own / 1e6).toFixed(3)} of them the program, its script, the ` +
      'page, the face and the icon (at most 0.8)');
    const browser = await launch();
    const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
    const errors = [];
    page.on('console', message => message.type() === 'error' && errors.push(message.text()));
    const wire = {};
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 50,
      downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
    const urls = {};
    cdp.on('Network.requestWillBeSent', event => { urls[event.requestId] = event.request.url; });
    cdp.on('Network.loadingFinished', event => {
      wire[urls[event.requestId]] = event.encodedDataLength;
    });
    const opened = Date.now();
    await page.goto(`${servedBase}/`);
    let overshoot = null, configMs = null, last = null;
    for (const end = Date.now() + 30000; Date.now() < end;) {
      const now = await state(page);
      if (now.bytes.done > now.bytes.total && !overshoot) overshoot = now.bytes;
      if (now.phase === 'config' && configMs === null) configMs = Date.now() - opened;
      last = now;
      if (configMs !== null && now.bytes.total > 0 && now.bytes.done === now.bytes.total) break;
      await page.waitForTimeout(20);
    }
    const sum = async names => {
      let total = 0;
      for (const name of names) total += (await stat(path.join(pageDir, name))).size;
      return total;
    };
    const everyByte = await sum(servedFiles.filter(name => name !== 'veyrun.png'));
    check(configMs !== null && configMs <= 1500,
      `the configuration window comes within 1.5 s on a 10 Mbit/s, 50 ms link (${configMs} ms)`);
    check(overshoot === null && last.bytes.done === everyByte && last.bytes.total === everyByte,
      `the progress never passes 100 % and ends at every byte of the page (${everyByte}): ` +
      `${JSON.stringify(overshoot || last.bytes)}`);
    const moved = Object.values(wire).reduce((s, n) => s + n, 0);
    console.log(`  ${(moved / 1e6).toFixed(3)} MB over the wire, headers included`);
    check(moved < brotli + 20000, 'the server sends the compressed copies');
    check(errors.length === 0, `no console errors while loading (${errors.join(' | ')})`);
    await browser.close();
  }

  // Played: the song position advances, the canvas shows a picture, the keys and buttons.
  {
    const errors = [];
    const { page, configMs, clickedAt } = await openAndGo(context, `${base}/`, errors);
    check(configMs !== null, 'the page opens the configuration window');
    const seen = new Set();
    const end = Date.now() + 25000;
    while (Date.now() < end && !(seen.has(0) && seen.has(1) && seen.has(2))) {
      const now = await state(page);
      if (now.phase === 'demo' && now.firstFrameAt) seen.add(now.position);
      await page.waitForTimeout(100);
    }
    check(seen.has(0) && seen.has(1) && seen.has(2),
      `the song position goes through 0, 1 and 2 within 25 s (seen: ${[...seen]})`);
    const now = await state(page);
    if (now.firstFrameAt) {
      console.log(`  first screen of the demo ${Math.round(now.firstFrameAt - clickedAt)} ms` +
        ' after the click on GO!');
    }
    const shot = await page.locator('#canvas').screenshot();
    check(Math.max(...await layout(page, shot, null)) > 0.1, 'the canvas shows a picture, not black');

    await page.keyboard.press('Space');
    const paused = await waitFor(page, s => s.paused, 5);
    const pausedStatus = await page.locator('#status').textContent();
    await page.keyboard.press('Space');
    check(paused !== null && /^Paused/.test(pausedStatus) && await waitFor(page, s => !s.paused, 5),
      `Space pauses and the status says so ('${pausedStatus}'), Space again plays on`);

    const fullscreen = () => page.evaluate(() => document.fullscreenElement?.id || '');
    await page.click('#fullscreen');
    await page.waitForTimeout(500);
    const entered = await fullscreen();
    await page.keyboard.press('Alt+Enter');
    await page.waitForTimeout(500);
    const left = await fullscreen();
    await page.keyboard.press('f');
    await page.waitForTimeout(500);
    const byF = await fullscreen();
    const inFull = await pictureAndCanvas(page);
    await page.keyboard.press('f');
    await page.waitForTimeout(500);
    check(entered === 'stage' && left === '' && byF === 'stage' && await fullscreen() === '',
      'the Full screen button and F take the stage full screen, Alt+Enter and F back');
    check(sameBox(inFull.picture, inFull.canvas, 1.5),
      `in full screen the picture fills the screen (${JSON.stringify(inFull)})`);
    const download = page.waitForEvent('download', { timeout: 5000 }).catch(() => null);
    await page.keyboard.press('F12');
    const saved = await download;
    check(saved !== null && /^veyrun-\d{3}\.png$/.test(saved.suggestedFilename()),
      'F12 offers the screenshot as a download');
    await page.keyboard.press('Escape');
    const ended = await waitFor(page, s => s.phase === 'ended', 10);
    check(ended !== null && ended.status === 0 && await page.locator('#again').isVisible(),
      'Escape ends the demo with status 0 and the page offers to play it again');
    check(errors.length === 0, `no console errors (${errors.join(' | ')})`);

    const page_ = await page.evaluate(() => ({
      description: document.querySelector('meta[name=description]')?.content || '',
      label: document.getElementById('canvas').getAttribute('aria-label') || '',
      tabIndex: document.getElementById('canvas').tabIndex,
      footer: document.querySelector('footer').textContent.replace(/\s+/g, ' '),
    }));
    // The program's table of keys, which the F1 list shows too.
    const source = await readFile(path.join(path.dirname(serveScript), '..', 'src', 'platform',
      'viewer_keys.cpp'), 'utf8');
    const rows = [...source.matchAll(/^ *\{"([^"]+)", "([^"]+)"\},$/gm)];
    const missing = rows.filter(([, keys, does]) =>
      !page_.footer.includes(keys.split(', ').join(' ') + ' ' + does)).map(row => row[1]);
    const keys = rows;
    check(page_.description !== '' && page_.label !== '' && page_.tabIndex === 0 &&
      keys.length >= 10 && missing.length === 0,
      `the page has a description, the canvas a name and a place in the tab order, and the ` +
      `footer lists every key of the viewer (missing: ${missing.join(', ')})`);
    await page.close();
  }

  // The frames in Chromium: the capture mode's hashes of the whole demo are native's.
  {
    const errors = [];
    const page = await context.newPage();
    page.on('pageerror', error => errors.push(error.message));
    const started = Date.now();
    await page.goto(`${base}/?capture`);
    const done = await waitFor(page, s => s.hashes !== null, 300);
    const lines = done ? done.hashes.trim().split('\n') : [];
    const same = lines.filter((line, i) => line === hashLines[i]).length;
    check(done !== null && done.status === 0 && lines.length === hashLines.length &&
      same === hashLines.length,
      `in Chromium the capture's ${lines.length} frame and sound hashes are the native ` +
      `build's ${hashLines.length} (${same} the same, ${Math.round((Date.now() - started) / 1000)} s)`);
    await page.close();
  }

  // Held at a tick: the canvas has the layout of the native build's frame of that tick.
  {
    const tick = 150;
    const native = await readFile(path.join(frames, String(tick).padStart(6, '0') + '.png'));
    const errors = [];
    const { page } = await openAndGo(context, `${base}/?freeze=${tick}`, errors);
    const held = await waitFor(page, s => s.frame >= tick, 30);
    check(held !== null, `the page holds the demo at tick ${tick}`);
    if (held) {
      await page.waitForTimeout(300);
      const shot = await page.locator('#canvas').screenshot();
      const r = correlation(await layout(page, shot, null), await layout(page, native, null));
      check(r > 0.9, `the held screen has the native frame's layout (correlation ${r.toFixed(3)})`);
    }
    await page.close();
  }

  // Every pixel ratio and a phone both ways up: the configuration window fits, the picture
  // fills the stage in a canvas at a whole multiple of the screen, sharp-bilinear smooth.
  {
    const browser = await launch();
    const phone = devices['Pixel 5'];
    const cases = [
      { name: 'pixel ratio 1.25', options: { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1.25 } },
      { name: 'pixel ratio 2', options: { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2 } },
      { name: 'pixel ratio 2.625', options: { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2.625 } },
      { name: 'a phone upright', options: { ...phone, viewport: { width: 360, height: 740 } }, tap: true },
      { name: 'a phone on its side', options: { ...phone, viewport: { width: 740, height: 360 } }, tap: true },
    ];
    for (const { name, options, tap } of cases) {
      const target = await browser.newContext(options);
      const errors = [];
      const { page, configBox } = await openAndGo(target, `${base}/`, errors, tap);
      const viewport = page.viewportSize();
      const stage = await page.locator('#stage').boundingBox();
      check(configBox && configBox.x >= 0 && configBox.x + configBox.width <= viewport.width + 0.5 &&
        configBox.y >= stage.y - 0.5 && configBox.y + configBox.height <= stage.y + stage.height + 0.5 &&
        near(configBox.width / configBox.height, 600 / 314, 0.02),
        `${name}: the configuration window fits the screen (${JSON.stringify(configBox)})`);
      const playing = await waitFor(page, s => s.drawn > 5, 30);
      const seen = playing ? await pictureAndCanvas(page) : null;
      const ratio = options.deviceScaleFactor;
      const whole = seen && seen.pixels[0] % 320 === 0 && seen.pixels[1] % 240 === 0 &&
        seen.pixels[0] <= seen.canvas.w * ratio + 1;
      check(seen !== null && sameBox(seen.picture, seen.canvas, 1) && whole &&
        seen.rendering === 'auto',
        `${name}: the picture fills the stage, in a canvas of whole multiples of the screen ` +
        `(${JSON.stringify(seen)})`);
      check(errors.length === 0, `${name}: no console errors (${errors.join(' | ')})`);
      await target.close();
    }
    await browser.close();
  }

  // The whole demo in real time: position 17 at the capture's pump call, the clock's drift,
  // and the CPU per second of demo beside the native program's, run at the same time.
  {
    const errors = [];
    const { page } = await openAndGo(context, `${base}/`, errors);
    const first = await waitFor(page, s => s.frame >= 150, 30);
    const cpuFrom = await browserCpu(profile);
    // The native program in a window of the same size where Xvfb is there, else headless.
    const xvfb = execFileSync('sh', ['-c', 'command -v xvfb-run || true']).toString().trim();
    const nativeArgs = ['--go', '--window', '--no-config', '--data', pageDir];
    const native = xvfb
      ? spawn(xvfb, ['-a', '-s', '-screen 0 1280x1024x24', nativeVeyrun, ...nativeArgs],
        { stdio: 'ignore', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } })
      : spawn(nativeVeyrun, ['--headless', ...nativeArgs.slice(2)], { stdio: 'ignore' });
    const nativeStart = Date.now();
    const nativeEnd = new Promise(resolve => native.on('exit', () => resolve(Date.now())));
    let last = first, nativeCpu = 0;
    for (const end = Date.now() + 200000; Date.now() < end;) {
      // The ended page still holds the last frame it drew: the end's own count, not the
      // last one polled before it.
      const now = await state(page);
      last = now;
      if (now.phase === 'ended') break;
      nativeCpu = Math.max(nativeCpu, await programCpu(native.pid, nativeVeyrun));
      await page.waitForTimeout(200);
    }
    const cpu = await browserCpu(profile);
    const nativeSeconds = ((await nativeEnd) - nativeStart) / 1000;
    nativeCpu /= nativeSeconds;
    check(last !== null && Math.abs(last.frame - lastPump) <= 3,
      `played in real time, the demo ends at pump call ${last && last.frame}, the capture's ` +
      `${lastPump} within 3`);
    if (first && last) {
      // Behind the music: the ticks the capture counts to the end that the page did not.
      const ms = last.frameAt - first.frameAt, ticks = last.frame - first.frame;
      const behind = (lastPump - last.frame) * 33 / (lastPump * 33 / 1000);
      const onPage = (ms - ticks * 33) / (ms / 1000);
      check(Math.abs(behind) < 0.5, `the tick clock drifts ${behind.toFixed(3)} ms a second ` +
        `from the music (${onPage.toFixed(3)} from the page's own clock)`);
      const demoSeconds = ms / 1000;
      console.log(`  CPU per second of demo: the page's main thread ` +
        `${((cpu.main - cpuFrom.main) / demoSeconds).toFixed(3)}, all of the browser's ` +
        `processes ${((cpu.all - cpuFrom.all) / demoSeconds).toFixed(3)}; the native program ` +
        `${xvfb ? 'in a window under Xvfb' : 'headless'} ${nativeCpu.toFixed(3)} over ` +
        `${nativeSeconds.toFixed(0)} s`);
    }
    check(errors.length === 0, `no console errors in the whole run (${errors.join(' | ')})`);
    await page.close();
  }

  // The frames drawn a second with the processor four times slower (printed, not judged:
  // the machine is shared).
  {
    const errors = [];
    const { page } = await openAndGo(context, `${base}/?position=9`, errors);
    await waitFor(page, s => s.drawn > 30, 30);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.waitForTimeout(2000);
    const from = await state(page);
    await page.waitForTimeout(8000);
    const to = await state(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    console.log(`  under a 4x processor throttle: ${((to.drawn - from.drawn) /
      ((to.frameAt - from.frameAt) / 1000)).toFixed(1)} frames drawn a second`);
    await page.close();
  }

  // Damaged, truncated and foreign files: the native program's message, within 2 s of GO!.
  for (const [kind, file] of Object.entries(broken)) {
    const errors = [];
    const { page, clickedAt } = await openAndGo(context, `${base}/broken/${kind}/`, errors);
    if (file.notice !== undefined) {
      const said = await waitFor(page, s => s.notice !== null, 10);
      const ms = said ? await page.evaluate(() => performance.now()) - clickedAt : 0;
      const playing = await waitFor(page, s => s.drawn > 10, 30);
      check(file.notice !== '' && said !== null && said.notice === file.notice && ms < 2000 &&
        await page.locator('#notice').isVisible() && playing !== null,
        `${kind}: the page shows the program's line '${file.notice}' within 2 s and plays on ` +
        `(shown: '${said && said.notice}' after ${Math.round(ms)} ms)`);
      await page.close();
      continue;
    }
    const shown = await waitFor(page, s => s.message !== null, 10);
    const text = shown ? await page.locator('#message-text').textContent() : '';
    const ms = shown ? await page.evaluate(() => performance.now()) - clickedAt : 0;
    // The box's text, then what standard error said before it.
    check(file.expected !== '' && text.split('\n')[0] === file.expected &&
      text.includes(file.reason) && ms < 2000 &&
      errors.filter(e => /ExitStatus|Uncaught/.test(e)).length === 0,
      `${kind}: the page shows the program's message '${file.expected}' and why ` +
      `('${file.reason}') within 2 s (shown: '${text.replace(/\n+/g, ' | ')}' after ` +
      `${Math.round(ms)} ms)`);
    await page.close();
  }

  // The page's own failures, one line each.
  {
    const cases = [
      { url: `file://${pageDir}/index.html`, message: /^This page has to come from a web server, not from a file: in its folder run python3 -m http.server 8000 and open http:\/\/127.0.0.1:8000\/$/ },
      { url: `${base}/without-data/`, go: true, message: /^vey\.dat could not be loaded: the server answers 404 Not Found\.$/ },
      { url: `${base}/without-wasm/`, message: /^veyrun\.wasm could not be loaded: the server answers 404 Not Found\.$/ },
      { url: `${base}/html-data/`, go: true, message: /^vey\.dat could not be loaded: the server sends a web page in its place\. Is vey\.dat in the folder the server serves\?$/ },
      { url: `${base}/cut/`, go: true, message: /^vey\.dat could not be loaded: the connection broke after \d\.\d MB\. Reload the page to try again\.$/ },
    ];
    for (const { url, go, message } of cases) {
      const errors = [];
      const page = go ? (await openAndGo(context, url, errors)).page : await context.newPage();
      if (!go) await page.goto(url);
      const shown = await waitFor(page, s => s.message !== null, 20);
      const text = shown ? await page.locator('#message-text').textContent() : '';
      check(message.test(text) && !text.includes('\n'), `${url}: '${text}'`);
      await page.close();
    }
  }

  // Started with ?go where the browser lets sound start only after the viewer's click:
  // the demo waits for it, then plays with its sound.
  {
    const browser = await launch(['--autoplay-policy=document-user-activation-required']);
    const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
    await page.goto(`${base}/?go`);
    await page.waitForTimeout(3000);
    const before = await state(page);
    await page.mouse.click(500, 400);
    const playing = await waitFor(page, s => s.drawn > 10, 20);
    const sound = await page.evaluate(() => Module.SDL2?.audioContext?.state || 'none');
    check(before.phase === 'waiting' && before.drawn === 0 && playing !== null &&
      sound === 'running',
      `with ?go under an autoplay policy the demo waits for the first click (${before.phase}, ` +
      `${before.drawn} screens), then plays with its sound (${sound})`);
    await browser.close();
  }

  // The remembered choices outlive the page: F10's scaling is offered again on the next visit.
  {
    const errors = [];
    const { page } = await openAndGo(context, `${base}/`, errors);
    await waitFor(page, s => s.firstFrameAt > 0, 30);
    await page.keyboard.press('F10');
    await page.keyboard.press('Escape');
    await waitFor(page, s => s.phase === 'ended', 10);
    await page.waitForTimeout(500);  // the browser's storage takes them
    await page.close();
    const again = await context.newPage();
    await again.goto(`${base}/`);
    await waitFor(again, s => s.phase === 'config', 60);
    const kept = await again.evaluate(() => {
      try {
        return FS.readFile('/home/web_user/.config/veyrun/veyrun.conf', { encoding: 'utf8' });
      } catch {
        return '';
      }
    });
    check(/^scale = integer$/m.test(kept), 'the choices of one visit are remembered at the next');
    await again.close();
  }
} finally {
  await context.close();
  for (const browser of browsers) await browser.close().catch(() => {});
  server.close();
  served.kill();
  await rm(profile, { recursive: true, force: true });
  await rm(scratch, { recursive: true, force: true });
}
if (failures.length) {
  console.error(`${failures.length} check(s) failed`);
  process.exit(1);
}
