// The page around the demo (linked into veyrun.js before the program): fetches the
// program and the content with one progress bar, passes the viewer's choices from the
// address as options, lays out the canvas, and shows what the program reports through
// Module.page: its phases, messages, the song position and the files it saves. A failure
// of its own (no HTTP, a file the server lacks or mangles, a cut connection) ends in one
// line on the page. window.veyrunPage tells a test where the page is.
(function () {
  const element = id => document.getElementById(id);
  const state = (window.veyrunPage = {
    phase: 'loading',  // loading, config, demo, ended
    frame: 0,          // the frame pump's calls at the last screen shown
    frameAt: 0,        // when it was shown, ms since the page began
    drawn: 0,          // screens shown
    position: 0,
    paused: false,
    message: null,
    notice: null,      // the program's last word while starting that was no message box
    status: null,
    bytes: { done: 0, total: 0 },  // of every file of the page
    configAt: 0,       // the configuration window's opening, ms since the page began
    startedAt: 0,      // the demo window's opening
    firstFrameAt: 0,   // its first screen shown
    waitingForSound: false,
    hashes: null,      // ?capture: the capture's hash lines, once it has ended
  });

  // ?position=9&mode=640x480x16&scale=integer&filter=linear&go: the same as the options.
  // ?capture runs the whole demo on the virtual clock, as --hashes does, for tests.
  const query = new URLSearchParams(location.search);
  const capture = query.has('capture');
  const hashesFile = '/capture/hashes.txt';
  const valued = ['position', 'mode', 'scale', 'filter', 'offer-modes'];
  const flags = ['go', 'rgb555'];
  const args = capture ? ['--hashes', hashesFile, '--quiet'] : ['--window'];
  query.forEach((value, name) => {
    if (valued.includes(name)) args.push('--' + name, value);
    else if (flags.includes(name) && !capture) args.push('--' + name);
  });
  // A test's switch: the demo holds once the frame pump has been called this often.
  const freezeAt = query.has('freeze') ? Number(query.get('freeze')) : Infinity;
  const startsAtOnce = capture || query.has('go');

  const recentErrors = [];  // the last lines of standard error, a message's details
  // Every file of the page with its size as built (written into index.html by the build),
  // so the progress counts them all before their answers come.
  const sizes = JSON.parse(document.body.dataset.sizes || '{}');
  const progress = {};
  for (const name in sizes) progress[name] = { done: 0, total: sizes[name] };
  for (const name of ['index.html', 'veyrun.js']) if (progress[name]) progress[name].done = sizes[name];
  // The face the program's windows read (src/platform/host_paths.cpp), cut to the
  // characters they draw; without it they take Dear ImGui's own.
  const font = { name: 'DejaVuSans.ttf', path: '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf' };
  const dataFiles = ['vey.xm', 'vey.dat'];

  function setStatus(text) {
    element('status').textContent = text;
  }

  function showProgress() {
    const parts = Object.values(progress);
    const total = parts.reduce((sum, part) => sum + part.total, 0);
    const done = parts.reduce((sum, part) => sum + Math.min(part.done, part.total), 0);
    state.bytes = { done, total };
    const bar = element('progress');
    if (total > 0) {
      bar.max = total;
      bar.value = done;
      element('loading-text').textContent =
        'Loading the demo: ' + (done / 1e6).toFixed(1) + ' of ' + (total / 1e6).toFixed(1) + ' MB';
    }
  }

  function showMessage(caption, text, details) {
    state.message = { caption: caption, text: text };
    element('message-caption').textContent = caption;
    element('message-text').textContent = text;
    element('message-details').textContent = details.join('\n');
    element('message').hidden = false;
    element('message-close').focus();
  }

  function setPhase(phase) {
    state.phase = phase;
    document.body.className = phase;
    element('loading').hidden = phase !== 'loading';
    element('fullscreen').disabled = phase !== 'demo';
    if (phase !== 'demo') element('canvas').removeAttribute('style');
  }

  // The page's own failure: one line, and the program goes no further.
  let failed = false;
  function fail(text) {
    if (failed) return;
    failed = true;
    setPhase('ended');
    setStatus('The demo cannot start.');
    showMessage('veyrun', text, []);
  }

  // One file of the page, counted as it comes. Throws an Error whose message is the line
  // the page shows.
  async function download(name) {
    const entry = progress[name] || (progress[name] = { done: 0, total: 0 });
    let response;
    try {
      response = await fetch(name);
    } catch (error) {
      throw new Error(`${name} could not be loaded: the server does not answer.`);
    }
    if (!response.ok) {
      throw new Error(`${name} could not be loaded: the server answers ` +
        `${response.status} ${response.statusText}.`.replace(' .', '.'));
    }
    const webPage = new Error(`${name} could not be loaded: the server sends a web page in ` +
      `its place. Is ${name} in the folder the server serves?`);
    if (/^text\/html/i.test(response.headers.get('Content-Type') || '')) throw webPage;
    // A compressing server's length counts its compressed bytes, not those read here.
    const length = Number(response.headers.get('Content-Length'));
    if (length > 0 && !response.headers.get('Content-Encoding')) entry.total = length;
    const reader = response.body.getReader();
    const chunks = [];
    entry.done = 0;
    for (;;) {
      let chunk;
      try {
        chunk = await reader.read();
      } catch (error) {
        throw new Error(`${name} could not be loaded: the connection broke after ` +
          `${(entry.done / 1e6).toFixed(1)} MB. Reload the page to try again.`);
      }
      if (chunk.done) break;
      chunks.push(chunk.value);
      entry.done += chunk.value.length;
      entry.total = Math.max(entry.total, entry.done);
      showProgress();
    }
    entry.total = entry.done;
    showProgress();
    const bytes = new Uint8Array(entry.done);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    // A server that answers every address with its start page, whatever the type it says.
    const head = new TextDecoder().decode(bytes.subarray(0, 64)).trimStart().toLowerCase();
    if (head.startsWith('<!doctype html') || head.startsWith('<html')) throw webPage;
    return bytes;
  }

  function writeFile(path, bytes) {
    FS.mkdirTree(PATH.dirname(path));
    FS.writeFile(path, bytes);
  }

  // True where WebGL is drawn by the processor (no graphics processor, or a blocked one):
  // there SDL's own software renderer costs a fraction of an emulated WebGL's copies.
  function webglInSoftware() {
    const gl = document.createElement('canvas').getContext('webgl');
    if (!gl) return false;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return /SwiftShader|llvmpipe|softpipe|Software/i.test(name);
  }

  // Where the browser lets a page start sound only after the viewer's click or key.
  function soundNeedsGesture() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return false;
    const probe = new Context();
    const suspended = probe.state === 'suspended';
    probe.close();
    return suspended;
  }

  element('message-close').addEventListener('click', () => {
    element('message').hidden = true;
    element('canvas').focus();
  });
  element('again').addEventListener('click', () => location.reload());
  // The caption the program gives its window names the page.
  new MutationObserver(() => {
    element('title').textContent = document.title;
  }).observe(document.querySelector('title'), { childList: true });
  // The program's end unwinds the browser's call into it with an ExitStatus: not an error.
  window.addEventListener('error', event => {
    if (event.error && event.error.name === 'ExitStatus') event.preventDefault();
  });
  window.addEventListener('unhandledrejection', event => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  Module.arguments = args;
  Module.canvas = element('canvas');
  Module.print = text => console.log(text);
  Module.printErr = text => {
    console.warn(text);
    recentErrors.push(text);
    if (recentErrors.length > 6) recentErrors.shift();
    // What the program says while it starts and goes on (a library that it can read only
    // in part) is shown on the page too, one line above the stage.
    if (/^veyrun: /.test(text) && state.phase !== 'demo' && state.phase !== 'ended') {
      state.notice = text.replace(/^veyrun: /, '');
      element('notice').textContent = state.notice;
      element('notice').hidden = false;
    }
  };

  // The program and the face come at once; the content follows the program's bytes, so
  // the configuration window, which needs only those, is up first, and the content comes
  // while the viewer chooses.
  let content = null;  // resolves with vey.xm and vey.dat once both are in
  const wasm = download('veyrun.wasm');
  const face = download(font.name).catch(error => {
    console.warn(error.message);
    return null;
  });
  function fetchContent() {
    if (content) return content;
    content = Promise.all(dataFiles.map(name => download(name).then(bytes => [name, bytes])));
    content.catch(error => fail(error.message));
    return content;
  }
  // Into the program's files, once the program is there to hold them.
  let placed = false;
  function placeContent() {
    return fetchContent().then(files => {
      // (Emscripten's minifier mangles a destructuring for-of.)
      if (!placed) for (const file of files) writeFile('/' + file[0], file[1]);
      placed = true;
    });
  }
  wasm.then(fetchContent, () => {});

  if (location.protocol === 'file:') {
    fail('This page has to come from a web server, not from a file: in its folder run ' +
      'python3 -m http.server 8000 and open http://127.0.0.1:8000/');
  }

  Module.instantiateWasm = (imports, receive) => {
    wasm.then(bytes => WebAssembly.instantiate(bytes, imports))
      .then(result => receive(result.instance, result.module))
      .catch(error => fail(/could not be loaded/.test(error.message) ? error.message :
        'veyrun.wasm cannot be run: ' + error.message));
    return {};
  };

  // The viewer's remembered choices live in the browser's storage for the page, as they
  // live in ~/.config on a desktop: read before the program starts, kept when it ends.
  const home = '/home/web_user';
  const configDir = home + '/.config';
  function keepChoices() {
    FS.syncfs(false, error => error && console.warn('veyrun: the choices are not kept: ' + error));
  }

  // Started without the configuration window (?go), the demo waits for the viewer's click
  // where the browser holds the sound back until then, so picture and music start together.
  function awaitGesture() {
    return new Promise(resolve => {
      setPhase('waiting');
      setStatus('Click the page or press a key to start the demo');
      const go = () => {
        window.removeEventListener('pointerdown', go, true);
        window.removeEventListener('keydown', go, true);
        resolve();
      };
      window.addEventListener('pointerdown', go, true);
      window.addEventListener('keydown', go, true);
    });
  }

  Module.preRun = [() => {
    if (failed) {
      addRunDependency('never');
      return;
    }
    setStatus('Loading…');
    if (webglInSoftware()) ENV.SDL_RENDER_DRIVER = 'software';
    ENV.HOME = home;
    FS.mkdirTree(configDir);
    FS.mount(IDBFS, {}, configDir);
    addRunDependency('choices');
    FS.syncfs(true, error => {
      if (error) console.warn('veyrun: the remembered choices cannot be read: ' + error);
      removeRunDependency('choices');
    });
    addRunDependency(font.name);
    face.then(bytes => {
      if (bytes) writeFile(font.path, bytes);
      removeRunDependency(font.name);
    });
    // Started at once, the program reads its content first; a failure stops it here.
    if (startsAtOnce) {
      addRunDependency('content');
      placeContent().then(() => removeRunDependency('content'), () => {});
    }
    if (query.has('go') && !capture && soundNeedsGesture()) {
      addRunDependency('gesture');
      awaitGesture().then(() => removeRunDependency('gesture'));
    }
    if (capture) FS.mkdirTree(PATH.dirname(hashesFile));
  }];
  Module.onRuntimeInitialized = () => setStatus(capture ? 'Capturing…' : 'Starting…');
  Module.onAbort = what => {
    setPhase('ended');
    showMessage('veyrun', 'The demo stopped: ' + what, recentErrors);
  };
  Module.onExit = status => {
    if (capture) {
      try {
        state.hashes = FS.readFile(hashesFile, { encoding: 'utf8' });
      } catch (error) {
        state.hashes = '';
      }
    } else {
      keepChoices();
    }
    setPhase('ended');
    setStatus('The demo has ended.');
    state.status = status;
    element('again').hidden = false;
    // A bad option from the address: the program says which on standard error.
    if (status === 2) showMessage('veyrun', recentErrors[recentErrors.length - 1] || '', []);
  };

  const stage = element('stage');
  let listed = false;  // the footer holds the program's list of keys
  Module.page = {
    message(text, caption) {
      element('notice').hidden = true;
      // Standard error repeats the box: the details are only what it does not say.
      const details = recentErrors.filter(line =>
        !text.includes(line.replace(/^veyrun: /, '').replace(/ \(in .*\)$/, '')));
      showMessage(caption || 'Error', text, details);
    },
    windowOpening(demo) {
      setPhase(demo ? 'demo' : 'config');
      setStatus(demo ? 'Playing' : 'Choose a display mode and press GO!');
      if (demo) state.startedAt = performance.now();
      else state.configAt = performance.now();
    },
    // GO! was pressed: the program reads its content once it is all in.
    awaitContent() {
      const waiting = placeContent();
      if (progress['vey.dat'].done < progress['vey.dat'].total) {
        element('loading').hidden = false;
        setStatus('Loading the music and the pictures…');
      }
      return waiting.then(() => {
        element('loading').hidden = true;
      });
    },
    // One row of the viewer's keys for the footer; the page adds its own F for full screen.
    viewerKey(keys, does) {
      const list = element('keys');
      if (!listed) list.textContent = '';
      listed = true;
      const item = document.createElement('li');
      const names = keys.split(', ');
      if (/full screen/.test(does)) names.unshift('F');
      for (const key of names) {
        const kbd = document.createElement('kbd');
        kbd.textContent = key;
        item.append(kbd, ' ');
      }
      item.append(does);
      list.append(item);
    },
    // The stage's size in device pixels, which the picture is fitted into.
    stageSize() {
      const ratio = window.devicePixelRatio || 1;
      return [Math.round(stage.clientWidth * ratio), Math.round(stage.clientHeight * ratio)];
    },
    // The canvas holds the picture enlarged by whole numbers; the browser scales it the
    // rest of the way into its place on the stage (device pixels), smoothly or not.
    placeCanvas(x, y, w, h, smooth) {
      const ratio = window.devicePixelRatio || 1;
      const style = element('canvas').style;
      style.left = x / ratio + 'px';
      style.top = y / ratio + 'px';
      style.width = w / ratio + 'px';
      style.height = h / ratio + 'px';
      style.imageRendering = smooth ? 'auto' : 'pixelated';
    },
    toggleFullscreen() {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else stage.requestFullscreen().catch(error => console.warn('veyrun: ' + error.message));
    },
    isFullscreen() {
      return document.fullscreenElement === stage;
    },
    playInfo(paused) {
      if (paused === state.paused) return;
      state.paused = paused;
      setStatus(paused ? 'Paused: Space plays on' : 'Playing: song position ' + state.position);
    },
    screenShown(frame, position) {
      // Started without a click (?go), the sound waits for the viewer's first one.
      const audio = Module.SDL2 && Module.SDL2.audioContext;
      const waiting = !!audio && audio.state === 'suspended';
      if (waiting !== state.waitingForSound || !state.firstFrameAt || position !== state.position) {
        setStatus(waiting ? 'Click the page or press a key to start the sound'
                          : 'Playing: song position ' + position);
      }
      state.waitingForSound = waiting;
      state.frameAt = performance.now();
      if (!state.firstFrameAt) state.firstFrameAt = state.frameAt;
      state.drawn++;
      state.frame = frame;
      state.position = position;
      return frame >= freezeAt;
    },
    fileSaved(path) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'image/png' }));
      link.download = path.split('/').pop();
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    },
  };
  showProgress();
})();
