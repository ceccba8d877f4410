// The web page in a real browser: serves the built site from 127.0.0.1,
// loads it in headless Chromium and checks that the flight's first picture
// is shown behind the prompt before any key. Presses a key, waits until the
// page shows frame 100 or later, and checks the terminal's cells against the
// cells the native renderer makes for that frame. Then drops scene scripts
// on the page: a refused one must show the validator's FILE:LINE: reason, a
// good one must play and show that scene's cells. A site without the music
// must never ask for it, and plays the player's own piece from frame 411;
// with --music-site, a site that has it must decode it while the frames
// play. The page's choices, ?explore&glyphs=sextant: sextant cells, and the
// keys through the terminal (Space holds the picture, a turn changes it, q
// ends). No console error may be logged.
//   node browser_test.cjs --site DIR --modules NODE_MODULES --render GLYPHMOTOR_RENDER
//                         [--music-site DIR] [--screenshot FILE] [--frame N]
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const kColumns = 80;
const kRows = 50;
const kCells = kColumns * kRows;
const kFramePixels = 8000;
const kLowerHalfBlock = '\u2584';
const kLoadTimeoutMs = 30000;
const kFlightTimeoutMs = 60000;
const kMusicFile = 'Qorvu - Lintavel.ogg';

function parseArguments(argv) {
  const options = { frame: 100 };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!['site', 'modules', 'render', 'screenshot', 'frame', 'music-site'].includes(name) || i + 1 >= argv.length) {
      throw new Error('usage: browser_test.cjs --site DIR --modules DIR --render TOOL [--music-site DIR] ' +
                      '[--screenshot FILE] [--frame N]');
    }
    options[name] = name === 'frame' ? Number(argv[i + 1]) : argv[i + 1];
  }
  for (const needed of ['site', 'modules', 'render']) {
    if (!options[needed]) throw new Error('browser_test: --' + needed + ' is missing');
  }
  if (!fs.existsSync(options.render)) {
    throw new Error('browser_test: no native renderer at ' + options.render +
                    ' (cmake --build build --target glyphmotor-render)');
  }
  return options;
}

// --- A static server for the site, on loopback only ----------------------
const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.ogg': 'audio/ogg', '.md': 'text/plain; charset=utf-8',
};

function serve(folder) {
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(folder, path.normalize(name));
    if (file.startsWith(folder + path.sep) && fs.existsSync(file) && fs.statSync(file).isFile()) {
      response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
      fs.createReadStream(file).pipe(response);
      return;
    }
    response.writeHead(404).end();
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- The native renderer's cells for one frame --------------------------
// Raw layout: 8000 frame words, then the attribute words of an odd-phase and
// of an even-phase present (docs/tools.md).
function nativeCells(tool, frame, work, scene) {
  const sceneOption = scene ? ['--scene', scene] : [];
  execFileSync(tool, [...sceneOption, '--frames', String(frame), '--format', 'raw', '--out', work], { stdio: 'pipe' });
  const raw = fs.readFileSync(path.join(work, 'frame-' + String(frame).padStart(5, '0') + '.raw'));
  const phase = (offset) => Array.from({ length: kCells }, (_, i) => raw.readUInt16LE(offset + 2 * i));
  return { odd: phase(kFramePixels * 4), even: phase(kFramePixels * 4 + kCells * 2) };
}

function mismatches(cells, attributes) {
  const wrong = [];
  cells.forEach((cell, i) => {
    const want = { ch: kLowerHalfBlock, fg: attributes[i] & 15, bg: (attributes[i] >> 4) & 15 };
    if (cell.ch !== want.ch || cell.fg !== want.fg || cell.bg !== want.bg) wrong.push({ i, cell, want });
  });
  return wrong;
}

// The page's cells against either dither phase of the native frame: null
// when one matches exactly, else what differs.
function compareCells(shown, native) {
  const odd = mismatches(shown.cells, native.odd);
  const even = mismatches(shown.cells, native.even);
  const best = odd.length <= even.length ? odd : even;
  if (best.length === 0) return null;
  const first = best[0];
  return 'frame ' + shown.frame + ': ' + best.length + ' cells differ from either phase of the native frame ' +
         '(first at column ' + first.i % kColumns + ', row ' + Math.floor(first.i / kColumns) + ': ' +
         JSON.stringify(first.cell) + ' instead of ' + JSON.stringify(first.want) + ')';
}

// The frame number and the cells in one step: the engine cannot run between.
function readShown(page) {
  return page.evaluate(() => ({
    frame: window.glyphPage.frame, cells: window.glyphPage.readCells(), title: document.title,
  }));
}

// Drops a file on the page as a person would drag it there.
function dropFile(page, name, bytes) {
  return page.evaluate((fileName, base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], fileName));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, name, Buffer.from(bytes).toString('base64'));
}

// Opens the site in a new tab, recording every request and console error,
// and waits until the page offers the flight.
async function openSite(browser, url, errors, requests) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('requestfailed', (request) => errors.push('request failed: ' + request.url()));
  page.on('request', (request) => requests.push(decodeURIComponent(request.url())));
  await page.goto(url);
  await page.waitForFunction(() => window.glyphPage && window.glyphPage.state === 'ready', { timeout: kLoadTimeoutMs });
  return page;
}

// A site with the music decodes it while the frames play: started by the
// key, ready long before frame 411.
async function checkMusicSite(browser, folder, failures) {
  const server = await serve(folder);
  const errors = [];
  const requests = [];
  try {
    const page = await openSite(browser, 'http://127.0.0.1:' + server.address().port + '/', errors, requests);
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.glyphPage.music === 'ready' && window.glyphPage.frame >= 0,
                               { timeout: kFlightTimeoutMs, polling: 20 })
      .catch(() => failures.push('a site with the music did not decode it during the flight'));
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.glyphPage.state === 'ended', { timeout: kLoadTimeoutMs });
    await page.close();
  } finally {
    server.close();
  }
  if (!requests.some((url) => url.endsWith('/' + kMusicFile))) failures.push('a site with the music never fetched it');
  failures.push(...errors.map((text) => 'console error (site with music): ' + text));
}

const kExplorePauseMs = 500;
const kSextantFirst = 0x1fb00;
const kSextantLast = 0x1fb3b;
// The four sextant patterns that older block characters already draw.
const kOlderSextants = new Set([0x20, 0x258c, 0x2590, 0x2588]);

// Every distinct picture the page shows over a while, as strings of cells.
async function pictures(page, reads, intervalMs) {
  const seen = new Set();
  for (let i = 0; i < reads; ++i) {
    seen.add(JSON.stringify(await page.evaluate(() => window.glyphPage.readCells())));
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
  return seen;
}

// The page's choices together, ?explore&glyphs=sextant: the first picture,
// behind the prompt, is drawn in sextants and nothing else. Started, the
// keys reach the engine through the terminal: Space pauses (a sextant
// picture has no dither, so paused it never changes), three Left arrows
// turn the view to a picture not seen before, and q ends the exploring.
// Returns the number of sextant cells of the first picture.
async function checkExploreInSextants(browser, base, failures, errors) {
  const page = await openSite(browser, base + '?explore&glyphs=sextant', errors, []);
  const cells = await page.evaluate(() => window.glyphPage.readCells());
  let sextants = 0;
  const others = new Set();
  for (const cell of cells) {
    const code = cell.ch === '' ? 0x20 : cell.ch.codePointAt(0);
    if (code >= kSextantFirst && code <= kSextantLast) sextants += 1;
    else if (!kOlderSextants.has(code)) others.add(code.toString(16));
  }
  if (sextants === 0) failures.push('the sextant page shows no sextant cells');
  if (others.size) failures.push('the sextant page shows other characters: ' + [...others].slice(0, 8).join(' '));

  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.glyphPage.state === 'playing' && window.glyphPage.presents > 5,
                             { timeout: kFlightTimeoutMs, polling: 20 });
  await page.keyboard.press('Space');
  await new Promise((resolve) => setTimeout(resolve, kExplorePauseMs));
  const paused = await pictures(page, 8, 60);
  if (paused.size !== 1) failures.push('exploring, Space did not hold the picture (' + paused.size + ' pictures)');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowLeft');
  await new Promise((resolve) => setTimeout(resolve, kExplorePauseMs));
  const turned = await pictures(page, 1, 0);
  if ([...turned].every((picture) => paused.has(picture))) failures.push('exploring, a turn did not change the picture');
  const state = await page.evaluate(() => window.glyphPage.state);
  if (state !== 'playing') failures.push('exploring, the keys ended the flight (state "' + state + '")');
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.glyphPage.state === 'ended', { timeout: kLoadTimeoutMs })
    .catch(() => failures.push('exploring, q did not end the flight'));
  await page.close();
  return sextants;
}

function percentile(sorted, share) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.ceil(share * sorted.length) - 1)] : NaN;
}

async function run() {
  const options = parseArguments(process.argv.slice(2));
  const puppeteer = require(path.join(path.resolve(options.modules), 'puppeteer-core'));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'glyph-browser-'));
  const site = path.resolve(options.site);
  const siteHasMusic = fs.existsSync(path.join(site, kMusicFile));
  const server = await serve(site);
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      userDataDir: path.join(work, 'profile'),
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--window-size=1280,1000'],
    });
    const errors = [];
    const requests = [];
    const failures = [];
    const page = await openSite(browser, 'http://127.0.0.1:' + server.address().port + '/', errors, requests);

    // Before any key: the flight's first picture, with the prompt over it.
    const offered = await readShown(page);
    const firstDifference = compareCells({ frame: 0, cells: offered.cells }, nativeCells(options.render, 0, work));
    if (firstDifference) failures.push('before the key, ' + firstDifference);
    const promptText = await page.evaluate(() => {
      const prompt = document.getElementById('prompt');
      return prompt && !prompt.hidden ? prompt.textContent : '';
    });
    if (!promptText.includes('press a key')) failures.push('no prompt over the first picture ("' + promptText + '")');

    await page.keyboard.press('Space');
    await page.waitForFunction((n) => window.glyphPage.frame >= n, { timeout: kFlightTimeoutMs, polling: 20 },
                               options.frame);
    const shown = await readShown(page);
    if (options.screenshot) await page.screenshot({ path: options.screenshot });
    const difference = compareCells(shown, nativeCells(options.render, shown.frame, work));
    if (difference) failures.push(difference);
    if (shown.title !== 'Vorkane Glyphmotor Beta v0.24') failures.push('tab title is "' + shown.title + '"');

    // Without the music file the flight plays the player's own piece from
    // frame 411: the page schedules the engine's samples.
    if (!siteHasMusic) {
      await page.waitForFunction(() => window.glyphPage.frame >= 430, { timeout: kFlightTimeoutMs, polling: 50 });
      const music = await page.evaluate(() => window.glyphPage.music);
      if (music !== 'playing') failures.push('no built-in music at frame 430 (music is "' + music + '")');
    }

    // A later key ends the flight and the page offers another.
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.glyphPage.state === 'ended', { timeout: kLoadTimeoutMs });
    const after = await page.evaluate(() => ({
      timing: window.glyphPage.timing, frameTimes: window.glyphPage.frameTimes, music: window.glyphPage.music,
      bytes: window.glyphPage.bytesWritten, presents: window.glyphPage.presents,
      navigation: performance.getEntriesByType('navigation')[0].toJSON(),
    }));

    // A refused script: the page shows the validator's own message.
    const refusedScript = Buffer.from('mc 1\r\nd 255\r\nn A\r\nvc 70000\r\n');
    const refusal = 'refused.txt:4: vertex count 70000 outside 0 to 65536';
    await dropFile(page, 'refused.txt', refusedScript);
    await page.waitForFunction((text) => document.getElementById('status').textContent === text,
                               { timeout: kLoadTimeoutMs }, refusal)
      .catch(() => failures.push('no refusal "' + refusal + '" on the page'));

    // A good script plays at once (the page has had a key) and shows that
    // scene's cells.
    const sceneFile = path.join(__dirname, '..', 'scenes', 'golden_scene.txt');
    await dropFile(page, 'golden_scene.txt', fs.readFileSync(sceneFile));
    await page.waitForFunction(() => window.glyphPage.state === 'playing' && window.glyphPage.frame >= 10,
                               { timeout: kFlightTimeoutMs, polling: 20 });
    const dropped = await readShown(page);
    const droppedDifference = compareCells(dropped, nativeCells(options.render, dropped.frame, work, sceneFile));
    if (droppedDifference) failures.push('dropped scene, ' + droppedDifference);
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.glyphPage.state === 'ended', { timeout: kLoadTimeoutMs });

    const base = 'http://127.0.0.1:' + server.address().port + '/';
    const sextants = await checkExploreInSextants(browser, base, failures, errors);

    failures.push(...errors.map((text) => 'console error: ' + text));
    if (!siteHasMusic) {
      for (const url of requests.filter((u) => u.endsWith('.ogg'))) {
        failures.push('a site without the music asked for it: ' + url);
      }
    }
    if (options['music-site']) await checkMusicSite(browser, path.resolve(options['music-site']), failures);

    const times = after.frameTimes.slice().sort((a, b) => a - b);
    const t = after.timing;
    console.log('browser_test: frame ' + shown.frame + ' of the flight and frame ' + dropped.frame +
                ' of a dropped scene checked against the native cells; the sextant page shows ' + sextants +
                ' sextant cells of ' + kCells + ' in its first picture');
    console.log('browser_test: page load to ready ' + t.ready.toFixed(0) + ' ms; start key to first frame rendered ' +
                (t.firstRendered - t.started).toFixed(0) + ' ms, to first picture drawn ' +
                (t.firstPicture - t.started).toFixed(0) + ' ms; ' + times.length + ' frames rendered, median ' +
                percentile(times, 0.5).toFixed(2) + ' ms, p99 ' + percentile(times, 0.99).toFixed(2) + ' ms; ' +
                (after.bytes / Math.max(1, after.presents)).toFixed(0) + ' terminal bytes per present');
    if (failures.length) {
      for (const failure of failures) console.log('FAILED ' + failure);
      return 1;
    }
    return 0;
  } finally {
    if (browser) await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

run().then((status) => { process.exitCode = status; }, (error) => {
  console.error('browser_test: ' + (error && error.stack ? error.stack : error));
  process.exitCode = 1;
});
