// The page in headless Chromium, served from 127.0.0.1: it loads without console errors, a
// click on GO! starts the demo, the song position the page reports goes through 0, 1 and
// 2 within 25 seconds, the canvas is not black, full screen, F12 and Escape work, a screen
// held at a tick has the layout of the native frame of that tick, without vey.dat the
// page says so, and the remembered choices outlive the page.
// Usage: node page_test.mjs PAGE-DIR NATIVE-VEYRUN
// playwright-core comes from $VEYRUN_PLAYWRIGHT (a node_modules folder), put there by
// scripts/web-test; the browser is the chromium on the PATH.
import { execFileSync } from 'node:child_process';
import { mkdtemp, readFile, readdir, rm, copyFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

const [pageDir, nativeVeyrun] = process.argv.slice(2).map(p => p && path.resolve(p));
if (!pageDir || !nativeVeyrun) {
  console.error('usage: node page_test.mjs PAGE-DIR NATIVE-VEYRUN');
  process.exit(2);
}
const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok: ' : 'FAILED: ') + what);
  if (!ok) failures.push(what);
}

const modules = process.env.VEYRUN_PLAYWRIGHT ||
  path.join(os.homedir(), '.cache', 'veyrun-web', 'playwright', 'node_modules');
let chromium;
try {
  ({ chromium } = createRequire(import.meta.url)(path.join(modules, 'playwright-core')));
} catch {
  console.error(`playwright-core is not in ${modules}: run bash scripts/web-test`);
  process.exit(1);
}

// The page's folder as static files; under /without-data/ the same page without vey.dat.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png' };
const server = createServer(async (request, response) => {
  let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  const withoutData = name.startsWith('/without-data/');
  if (withoutData) name = name.slice('/without-data'.length);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(pageDir, path.normalize(name));
  try {
    if (!file.startsWith(pageDir + path.sep) || (withoutData && name === '/vey.dat')) throw 0;
    const body = await readFile(file);
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] ||
      'application/octet-stream', 'Content-Length': body.length });
    response.end(body);
  } catch {
    response.writeHead(404, { 'Content-Type': 'text/plain' });
    response.end('not found');
  }
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;

const profile = await mkdtemp(path.join(os.tmpdir(), 'veyrun-chromium-'));
const scratch = await mkdtemp(path.join(os.tmpdir(), 'veyrun-page-test-'));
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
    const now = await state(page);
    if (now && test(now)) return now;
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  return null;
}

// CPU seconds so far of every process of the browser (they all name its profile folder).
async function browserCpuSeconds() {
  let ticks = 0;
  for (const pid of (await readdir('/proc')).filter(name => /^\d+$/.test(name))) {
    try {
      if (!(await readFile(`/proc/${pid}/cmdline`, 'utf8')).includes(profile)) continue;
      const fields = (await readFile(`/proc/${pid}/stat`, 'utf8')).split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime and stime
    } catch {
      // gone meanwhile
    }
  }
  return ticks / 100;
}

// Opens the page, waits for the configuration window and presses its GO! button.
async function openAndGo(url, errors) {
  const page = await context.newPage();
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
  await page.mouse.click(box.x + box.width * 543 / 600, box.y + box.height * 42 / 314);
  return { page, configMs, clickedAt };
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

// The 4:3 picture centred in the canvas, as the default scaling fits it.
async function pictureRect(page) {
  const box = await page.locator('#canvas').boundingBox();
  const w = Math.min(box.width, box.height * 4 / 3), h = w * 3 / 4;
  return { x: (box.width - w) / 2, y: (box.height - h) / 2, w, h };
}

try {
  // Played: the song position advances, and what the canvas shows is not black.
  {
    const errors = [];
    const { page, configMs, clickedAt } = await openAndGo(`${base}/`, errors);
    check(configMs !== null, 'the page opens the configuration window');
    if (configMs !== null) console.log(`  configuration window after ${configMs} ms`);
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
    const cpu = await browserCpuSeconds();
    await page.waitForTimeout(5000);
    console.log(`  CPU while playing: ${Math.round((await browserCpuSeconds() - cpu) / 5 * 100)}%` +
      ' of one core, all of the browser\'s processes');
    const shot = await page.locator('#canvas').screenshot();
    const blocks = await layout(page, shot, null);
    check(Math.max(...blocks) > 0.1, 'the canvas shows a picture, not black');

    // The viewing keys and the page's controls while the demo plays.
    const fullscreen = () => page.evaluate(() => document.fullscreenElement?.id || '');
    await page.click('#fullscreen');
    await page.waitForTimeout(500);
    const entered = await fullscreen();
    await page.keyboard.press('Alt+Enter');
    await page.waitForTimeout(500);
    check(entered === 'stage' && await fullscreen() === '',
      'the Full screen button takes the stage full screen and Alt+Enter back');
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
    await page.close();
  }

  // Held at a tick: the canvas has the layout of the native build's frame of that tick.
  {
    const tick = 150;
    const frames = path.join(scratch, 'frames');
    execFileSync(nativeVeyrun, ['--data', pageDir, '--frames', frames, '--hashes',
      path.join(scratch, 'hashes.txt'), '--quiet'],
      { stdio: 'ignore' });
    const native = await readFile(path.join(frames, String(tick).padStart(6, '0') + '.png'));
    const errors = [];
    const { page } = await openAndGo(`${base}/?freeze=${tick}`, errors);
    const held = await waitFor(page, s => s.frame >= tick, 30);
    check(held !== null, `the page holds the demo at tick ${tick}`);
    if (held) {
      await page.waitForTimeout(300);
      const shot = await page.locator('#canvas').screenshot();
      const r = correlation(await layout(page, shot, await pictureRect(page)),
        await layout(page, native, null));
      check(r > 0.9, `the held screen has the native frame's layout (correlation ${r.toFixed(3)})`);
    }
    await page.close();
  }

  // Without vey.dat on the server: one line on the page that says so.
  {
    const errors = [];
    const { page } = await openAndGo(`${base}/without-data/`, errors);
    const shown = await waitFor(page, s => s.message !== null, 30);
    const text = shown ? await page.locator('#message-text').textContent() : '';
    check(text === 'vey.dat could not be loaded: the server answers 404 Not Found.' &&
      await page.locator('#message').isVisible(),
      `without vey.dat the page says the server does not have it (shown: '${text}')`);
    await page.close();
  }

  // The remembered choices outlive the page: F10's scaling is offered again on the next visit.
  {
    const errors = [];
    const { page } = await openAndGo(`${base}/`, errors);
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
  server.close();
  await rm(profile, { recursive: true, force: true });
  await rm(scratch, { recursive: true, force: true });
}
if (failures.length) {
  console.error(`${failures.length} check(s) failed`);
  process.exit(1);
}
