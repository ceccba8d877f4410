// The page around the engine: the terminal emulator, the start and stop
// keys, scene scripts dropped on the page, and the host object through which
// the engine's console, clock, keyboard and audio calls reach the page
// (platform/web/browser_host.js). Each flight runs in a fresh instance of
// the engine, so a second flight starts exactly as the first did. The
// instance is prepared before the key (the scene loaded, the first picture
// shown behind the prompt), so the key starts the frames at once; the music
// is fetched and decoded beside them, as it is needed only from frame 411.
// The page's address may ask for the explore mode (?explore: the keys and
// the mouse reach the engine through the terminal emulator, and steer the
// camera until q or Esc) and for finer glyphs (?glyphs=quadrant|sextant);
// without either the page plays the plain flight, where any key ends it.
'use strict';

(function () {
  const kColumns = 80;
  const kRows = 50;
  // The file the player asks for when the music starts (frame 411), named by
  // the page only when the site's build put it beside the page; it is
  // fetched and decoded once the frames have started, so it is ready by then.
  const musicMeta = document.querySelector('meta[name="glyph-music"]');
  const kMusicFile = musicMeta ? musicMeta.content : null;
  const kMaxSceneBytes = 64 * 1024 * 1024;
  const kMaxFrameTimes = 8000;

  // The page's choices, from its address (the controls under the terminal
  // load the page again with new ones).
  const kParameters = new URLSearchParams(window.location.search);
  const kExplore = kParameters.has('explore') && kParameters.get('explore') !== '0';
  const kGlyphModes = ['half', 'quadrant', 'sextant'];
  const kGlyphs = kGlyphModes.includes(kParameters.get('glyphs')) ? kParameters.get('glyphs') : 'half';
  // The explore mode's mouse: buttons, drags and the wheel, in the SGR form.
  const kMouseOn = '\x1b[?1000h\x1b[?1002h\x1b[?1006h';
  const kMouseOff = '\x1b[?1006l\x1b[?1002l\x1b[?1000l';
  const kEndExplore = 3;  // Ctrl-C: what a dropped scene sends to end the exploring

  // The console's 16 colours in the terminal's ANSI order (red 1, green 2,
  // blue 4, then the bright eight), so the cells show the console's palette.
  const kTheme = {
    background: '#000000', foreground: '#c0c0c0', cursor: '#000000',
    black: '#000000', red: '#800000', green: '#008000', yellow: '#808000',
    blue: '#000080', magenta: '#800080', cyan: '#008080', white: '#c0c0c0',
    brightBlack: '#808080', brightRed: '#ff0000', brightGreen: '#00ff00', brightYellow: '#ffff00',
    brightBlue: '#0000ff', brightMagenta: '#ff00ff', brightCyan: '#00ffff', brightWhite: '#ffffff',
  };

  const statusLine = document.getElementById('status');
  const prompt = document.getElementById('prompt');
  const terminalBox = document.getElementById('terminal');
  const term = new Terminal({
    cols: kColumns,
    rows: kRows,
    // Only the explore mode reads the terminal's keys; the plain flight
    // takes them from the window.
    disableStdin: !kExplore,
    cursorBlink: false,
    cursorStyle: 'block',
    scrollback: 0,
    fontFamily: '"DejaVu Sans Mono", "Cascadia Mono", Consolas, "Liberation Mono", monospace',
    fontSize: 12,
    lineHeight: 1,
    letterSpacing: 0,
    theme: kTheme,
  });
  term.open(terminalBox);

  // The WebGL renderer draws the half blocks as exact rectangles and costs a
  // small part of what the DOM renderer does per present. Where WebGL is
  // missing, or its context is lost, the terminal keeps its DOM renderer.
  function loadWebglRenderer() {
    if (!window.WebglAddon) return 'dom';
    try {
      const addon = new WebglAddon.WebglAddon();
      addon.onContextLoss(() => {
        addon.dispose();
        page.renderer = 'dom';
      });
      term.loadAddon(addon);
      return 'webgl';
    } catch (error) {
      return 'dom';
    }
  }

  // What the test and a curious reader can see: the state, the number of
  // the frame whose cells the terminal shows, the number and render time of
  // each frame rendered, and the page's timings (milliseconds since
  // navigation start).
  const page = {
    state: 'loading',
    frame: -1,
    frameTimes: [],
    framesRendered: [],
    bytesWritten: 0,
    presents: 0,
    timing: {},
    music: 'none',
    readCells: readCells,
    renderer: 'dom',
    explore: kExplore,
    glyphs: kGlyphs,
  };
  window.glyphPage = page;
  page.renderer = loadWebglRenderer();

  // --- Layout: the largest font at which 80 x 50 cells fit the window ----
  function fitTerminal() {
    const stage = document.getElementById('stage');
    const width = stage.clientWidth - 8;
    const height = stage.clientHeight - 8;
    for (let pass = 0; pass < 3; ++pass) {
      const screen = terminalBox.querySelector('.xterm-screen');
      if (!screen || screen.offsetWidth === 0 || screen.offsetHeight === 0) return;
      const scale = Math.min(width / screen.offsetWidth, height / screen.offsetHeight);
      const size = Math.max(4, Math.floor(term.options.fontSize * scale * 4) / 4);
      if (size === term.options.fontSize) return;
      const before = screen.offsetWidth;
      term.options.fontSize = size;
      // Measured again only once the terminal has re-rendered: no second
      // scaling from the old size.
      if (screen.offsetWidth === before) return;
    }
  }
  window.addEventListener('resize', fitTerminal);
  fitTerminal();

  // --- The prompt over the picture between flights -----------------------
  // Above the terminal, not in it: the engine draws only the cells that
  // change, so text written into its cells would stay in the flight.
  function showPrompt(title, action) {
    prompt.querySelector('.title').textContent = title;
    prompt.querySelector('.action').textContent = action;
    prompt.hidden = false;
  }
  function hidePrompt() { prompt.hidden = true; }
  function setStatus(text, isRefusal) {
    statusLine.textContent = text;
    statusLine.classList.toggle('refusal', Boolean(isRefusal));
  }

  // --- Sound over the Web Audio API ---------------------------------------
  const audio = { context: null, files: new Map(), streams: new Map(), nextHandle: 1 };

  // Browsers allow sound only once the page has had a user gesture: called
  // after the start key, once the flight's first frame is drawn (creating the
  // output can take most of a second, which the frames need not wait for).
  // At the player's own rate (that of BASS_Init and of its built-in piece),
  // so the piece's blocks join without each being resampled on its own; a
  // browser that refuses the rate takes its own.
  const kOutputRate = 44100;
  function newAudioContext() {
    try {
      return new AudioContext({ sampleRate: kOutputRate });
    } catch (e) {
      return new AudioContext();
    }
  }
  function openAudioOutput() {
    try {
      if (!audio.context) audio.context = newAudioContext();
      if (audio.context.state === 'suspended') audio.context.resume().catch(() => {});
    } catch (e) {
      audio.context = null;
    }
  }

  // Only the file the build put on the site is ever fetched: any other name
  // is silence at once, with no request that could only fail.
  function musicOnSite(name) { return kMusicFile !== null && name === kMusicFile; }

  // One decode per file name; null when missing or undecodable (silence).
  function musicFile(name) {
    let file = audio.files.get(name);
    if (file) return file;
    file = { buffer: undefined };
    file.ready = (audio.context ? fetch(encodeURIComponent(name)) : Promise.reject(new Error('no audio output')))
      .then((response) => (response.ok ? response.arrayBuffer() : null))
      .then((bytes) => (bytes ? audio.context.decodeAudioData(bytes) : null))
      .catch(() => null)
      .then((buffer) => {
        file.buffer = buffer;
        page.music = buffer ? 'ready' : 'missing';
        return buffer;
      });
    audio.files.set(name, file);
    return file;
  }

  function startSource(stream, offset) {
    const buffer = stream.file.buffer;
    if (offset >= buffer.duration) {
      stream.playing = false;
      return;
    }
    const source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.context.destination);
    source.onended = () => {
      if (stream.source === source) stream.playing = false;
    };
    stream.source = source;
    source.start(0, offset);
    page.music = 'playing';
  }

  // A stream whose samples the engine makes (the player's own piece): the
  // page asks for blocks between the frames and schedules each one right
  // after the last, keeping about a second queued ahead of the output.
  const kGeneratedBlockFrames = 8192;
  const kGeneratedAheadSeconds = 1.0;
  const kGeneratedPumpMs = 100;

  function pumpGenerated(flight, handle, stream) {
    if (!stream.playing || !audio.streams.has(handle) || !flight.engine) return;
    const context = audio.context;
    if (stream.nextTime < context.currentTime) stream.nextTime = context.currentTime + 0.05;
    while (!stream.ended && stream.nextTime < context.currentTime + kGeneratedAheadSeconds) {
      // The engine answers through audioSamples; nothing made ends the pump.
      if (flight.engine._glyph_audio_render(handle, kGeneratedBlockFrames) <= 0) break;
    }
  }

  function scheduleGenerated(stream, samples, frames) {
    if (frames <= 0) return;
    const context = audio.context;
    const buffer = context.createBuffer(stream.channels, frames, stream.rate);
    for (let channel = 0; channel < stream.channels; ++channel) {
      const data = buffer.getChannelData(channel);
      for (let i = 0; i < frames; ++i) data[i] = samples[i * stream.channels + channel] / 32768;
    }
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.onended = () => {
      const at = stream.sources.indexOf(source);
      if (at >= 0) stream.sources.splice(at, 1);
      source.disconnect();
    };
    source.start(stream.nextTime);
    stream.sources.push(source);
    stream.nextTime += frames / stream.rate;
    page.music = 'playing';
  }

  function stopStreams() {
    for (const stream of audio.streams.values()) {
      stream.playing = false;
      if (stream.source) {
        try { stream.source.stop(); } catch (e) { /* never started */ }
        stream.source.disconnect();
        stream.source = null;
      }
      if (stream.pump) clearInterval(stream.pump);
      for (const source of stream.sources || []) {
        try { source.stop(); } catch (e) { /* never started */ }
        source.disconnect();
      }
    }
    audio.streams.clear();
  }

  // --- The host object: the engine's calls into the page ----------------
  function makeHost(flight) {
    return {
      write(bytes) {
        // The terminal parses its input later; the frame number changes
        // once it has drawn this frame's cells.
        const frame = flight.renderedFrame;
        page.bytesWritten += bytes.length;
        page.presents += 1;
        term.write(bytes, () => {
          if (flight !== current || frame < 0) return;
          if (page.frame < 0) {
            page.timing.firstPicture = performance.now();
            setTimeout(() => startMusic(flight), 0);
          }
          page.frame = frame;
        });
      },
      setTitle(title) { document.title = title; },
      keyWaiting() { return flight.stopRequested; },
      readInput(capacity) {
        const bytes = flight.input.splice(0, capacity);
        return Uint8Array.from(bytes);
      },
      setMouseReporting(on) { term.write(on ? kMouseOn : kMouseOff); },
      frameRendered(frameNumber, milliseconds) {
        if (page.timing.firstRendered === undefined) page.timing.firstRendered = performance.now();
        flight.renderedFrame = frameNumber;
        if (page.frameTimes.length < kMaxFrameTimes) {
          page.frameTimes.push(milliseconds);
          page.framesRendered.push(frameNumber);
        }
      },
      audioOpen(name) {
        if (!audio.context || !musicOnSite(name)) return 0;
        const file = musicFile(name);
        if (file.buffer === null) return 0;
        const handle = audio.nextHandle++;
        audio.streams.set(handle, { file: file, playing: false, source: null });
        return handle;
      },
      audioGenerated(rate, channels) {
        if (!audio.context) return 0;
        const handle = audio.nextHandle++;
        audio.streams.set(handle, {
          generated: true, rate: rate, channels: channels, playing: false, ended: false,
          nextTime: 0, sources: [], pump: null,
        });
        return handle;
      },
      audioSamples(handle, samples, frames, ended) {
        const stream = audio.streams.get(handle);
        if (!stream || !stream.generated) return;
        scheduleGenerated(stream, samples, frames);
        if (ended) stream.ended = true;
      },
      audioPlay(handle) {
        const stream = audio.streams.get(handle);
        if (!stream || stream.playing) return Boolean(stream);
        if (stream.generated) {
          if (stream.ended) return false;
          stream.playing = true;
          stream.nextTime = audio.context.currentTime + 0.05;
          pumpGenerated(flight, handle, stream);
          stream.pump = setInterval(() => pumpGenerated(flight, handle, stream), kGeneratedPumpMs);
          return true;
        }
        stream.playing = true;
        if (stream.file.buffer) {
          startSource(stream, 0);
          return true;
        }
        // Still decoding: start where the music would be by now, so it
        // keeps time with the frames; a file that fails ends the stream.
        const requested = audio.context.currentTime;
        stream.file.ready.then((buffer) => {
          if (!stream.playing || !audio.streams.has(handle)) return;
          if (!buffer) stream.playing = false;
          else startSource(stream, audio.context.currentTime - requested);
        });
        return true;
      },
      audioIsActive(handle) {
        const stream = audio.streams.get(handle);
        if (stream && stream.generated && stream.playing && stream.ended &&
            audio.context.currentTime >= stream.nextTime) {
          // Played out: its pump stops and the engine starts a new stream.
          stream.playing = false;
          clearInterval(stream.pump);
          audio.streams.delete(handle);
          return false;
        }
        return Boolean(stream && stream.playing);
      },
      audioFree() { stopStreams(); },
    };
  }

  // --- The engine --------------------------------------------------------
  // Compiled once; each flight instantiates it afresh. Streaming needs the
  // server to send the application/wasm type; any other server still works.
  function compileFromBytes() {
    return fetch('glyphmotor-web.wasm').then((response) => {
      if (!response.ok) throw new Error('glyphmotor-web.wasm: HTTP ' + response.status);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes));
  }
  const compiled = WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch('glyphmotor-web.wasm')).catch(compileFromBytes)
    : compileFromBytes();

  function newEngine(host, onExit) {
    return compiled.then((module) => createGlyphmotor({
      glyphHost: host,
      instantiateWasm(imports, receiveInstance) {
        WebAssembly.instantiate(module, imports).then((instance) => receiveInstance(instance, module));
        return {};
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onExit: onExit,
      // A fault inside the engine ends the flight like an exit would.
      onAbort: () => onExit(1),
    }));
  }

  let current = null;       // the flight playing, if any
  let next = null;          // the prepared flight the next key starts, if any
  let scene = null;         // { name, bytes } of a dropped script, or null

  // A fresh instance with the scene loaded and its first picture on screen;
  // resolves to the flight, or to null when it could not be prepared.
  function prepare() {
    const flight = { stopRequested: false, renderedFrame: -1, engine: null, scene: scene, input: [] };
    next = flight;
    term.reset();
    return newEngine(makeHost(flight), (status) => ended(flight, status)).then((engine) => {
      if (next !== flight) return null;
      let path = '';
      if (flight.scene) {
        engine.FS.writeFile(flight.scene.name, flight.scene.bytes);
        path = flight.scene.name;
      }
      const choice = engine.ccall('glyph_choose_mode', 'string', ['number', 'string'], [kExplore ? 1 : 0, kGlyphs]);
      if (choice) throw new Error(choice);
      const refusal = engine.ccall('glyph_prepare', 'string', ['string'], [path]);
      if (refusal) throw new Error(refusal);
      engine.ccall('glyph_show_first_picture', null, [], []);
      flight.engine = engine;
      return flight;
    }).catch((error) => {
      if (next === flight) next = null;
      setStatus('the flight could not be prepared: ' + error, true);
      console.error('the flight could not be prepared: ' + error);
      return null;
    });
  }

  // Offers the prepared flight: the prompt over its first picture. The
  // status line says so at once, so a message set after this call (a
  // refused script dropped meanwhile) is never overwritten.
  function offer(title, action) {
    setStatus(action);
    return prepare().then((flight) => {
      if (!flight) return;
      showPrompt(title, action);
      // Ready once the terminal has drawn the first picture.
      term.write('', () => {
        if (page.state !== 'loading') return;
        page.state = 'ready';
        page.timing.ready = performance.now();
      });
    });
  }

  // The audio output, and the music loading and decoding beside the frames:
  // it is needed only from frame 411 on.
  function startMusic(flight) {
    if (flight !== current) return;
    openAudioOutput();
    if (audio.context && kMusicFile !== null) musicFile(kMusicFile);
  }

  function start() {
    const flight = next;
    if (current || !flight || !flight.engine) return;
    next = null;
    current = flight;
    page.state = 'playing';
    page.frame = -1;
    page.frameTimes = [];
    page.framesRendered = [];
    page.timing.started = performance.now();
    delete page.timing.firstRendered;
    delete page.timing.firstPicture;
    hidePrompt();
    setStatus(flight.scene ? 'playing ' + flight.scene.name : 'playing');
    if (kExplore) {
      // The explore loop reports no frame numbers: the page counts the
      // whole exploring as frame 0, and its keys go to the terminal.
      flight.renderedFrame = 0;
      term.focus();
    }
    try {
      flight.engine.callMain(flight.scene ? [flight.scene.name] : []);
    } catch (error) {
      console.error('the engine did not start: ' + error);
      ended(flight, 1);
    }
  }

  function ended(flight, status) {
    if (flight !== current) return;
    current = null;
    stopStreams();
    page.state = 'ended';
    offer(document.title, 'press a key to play again');
    if (status !== 0 && status !== undefined) setStatus('the flight stopped with status ' + status, true);
  }

  function keyOrClick(event) {
    if (event.type === 'keydown') {
      // Modifiers alone and the browser's own keys (reload, full screen,
      // developer tools) are left to the browser.
      if (['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock'].includes(event.key)) return;
      if (event.ctrlKey || event.metaKey || event.altKey || /^F\d+$/.test(event.key)) return;
      if (event.repeat) return;
    } else if (event.target.closest && event.target.closest('a')) {
      return;
    }
    if (event.target.closest && event.target.closest('#options')) return;
    // Exploring, the terminal emulator takes the keys and the mouse.
    if (kExplore && current) return;
    event.preventDefault();
    if (current) current.stopRequested = true;
    else start();
  }
  window.addEventListener('keydown', keyOrClick);
  window.addEventListener('mousedown', keyOrClick);

  // --- The explore mode's input --------------------------------------------
  // What the terminal emulator sends for keys and mouse reports, as bytes,
  // queued for the engine's next read.
  const textEncoder = new TextEncoder();
  term.onData((data) => {
    if (kExplore && current) current.input.push(...textEncoder.encode(data));
  });
  term.onBinary((data) => {
    if (kExplore && current) for (let i = 0; i < data.length; ++i) current.input.push(data.charCodeAt(i) & 255);
  });

  // --- The page's choices ---------------------------------------------------
  // Each change loads the page again with its address naming the choices.
  const exploreBox = document.getElementById('explore');
  const glyphsSelect = document.getElementById('glyphs');
  if (exploreBox && glyphsSelect) {
    exploreBox.checked = kExplore;
    glyphsSelect.value = kGlyphs;
    const reload = () => {
      const parameters = new URLSearchParams();
      if (exploreBox.checked) parameters.set('explore', '');
      if (glyphsSelect.value !== 'half') parameters.set('glyphs', glyphsSelect.value);
      const query = parameters.toString().replace(/=(&|$)/g, '$1');
      window.location.search = query ? '?' + query : '';
    };
    exploreBox.addEventListener('change', reload);
    glyphsSelect.addEventListener('change', reload);
  }
  if (kExplore) {
    document.getElementById('key-help').textContent =
      'any key or click: start; arrows or drag: turn, w/s a/d r/f: move, space: pause, ?: keys, q: end';
  }

  // --- Dropped scene scripts -----------------------------------------------
  // The dropped file is checked by the engine's own parser before it is
  // offered; a refusal shows as FILE:LINE: reason.
  function checkScene(name, bytes) {
    return newEngine(null, () => {}).then((engine) => {
      engine.FS.writeFile(name, bytes);
      const refusal = engine.ccall('glyph_check_scene', 'string', ['string'], [name]);
      return refusal || null;
    });
  }

  function sceneFileName(name) {
    const base = String(name).split(/[\\/]/).pop().replace(/[^\w.\- ]/g, '_');
    return base && base !== '.' && base !== '..' ? base : 'scene.txt';
  }

  function dropped(file) {
    const name = sceneFileName(file.name);
    if (file.size > kMaxSceneBytes) {
      setStatus(name + ': larger than ' + kMaxSceneBytes / (1024 * 1024) + ' MiB, not a scene script', true);
      return;
    }
    file.arrayBuffer().then((buffer) => {
      const bytes = new Uint8Array(buffer);
      return checkScene(name, bytes).then((refusal) => {
        if (refusal) {
          setStatus(refusal, true);
          return;
        }
        scene = { name: name, bytes: bytes };
        if (current) {
          current.stopRequested = true;
          current.input.push(kEndExplore);
        }
        const waitForEnd = () => {
          // The flight that ends offers the next one; this replaces it.
          if (current) { setTimeout(waitForEnd, 20); return; }
          offer(name, 'press a key or click to start').then(() => {
            if (navigator.userActivation && navigator.userActivation.hasBeenActive) start();
          });
        };
        waitForEnd();
      });
    }).catch((error) => setStatus(name + ': cannot read the file (' + error + ')', true));
  }

  window.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  window.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) dropped(file);
  });

  // --- The cells, for the browser test -----------------------------------
  // Each cell's character and its colours as console colour numbers (bit 0
  // blue, 1 green, 2 red, 3 intensity); -1 for the terminal's default.
  function consoleColour(isDefault, isPalette, colour) {
    if (isDefault || !isPalette || colour > 15) return -1;
    const ansi = colour & 7;
    return (colour & 8) | ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2);
  }
  function readCells() {
    const buffer = term.buffer.active;
    const cells = [];
    const cell = buffer.getNullCell();
    for (let y = 0; y < kRows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      for (let x = 0; x < kColumns; ++x) {
        line.getCell(x, cell);
        cells.push({
          ch: cell.getChars(),
          fg: consoleColour(cell.isFgDefault(), cell.isFgPalette(), cell.getFgColor()),
          bg: consoleColour(cell.isBgDefault(), cell.isBgPalette(), cell.getBgColor()),
        });
      }
    }
    return cells;
  }

  // --- Ready --------------------------------------------------------------
  compiled.then(() => offer(document.title, 'press a key or click to start')).catch((error) => {
    setStatus('the engine could not be loaded: ' + error, true);
    console.error('the engine could not be loaded: ' + error);
  });
})();
