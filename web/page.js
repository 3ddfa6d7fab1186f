// The page around the demo (linked into veyrun.js before the program): fetches the
// content with its progress, passes the viewer's choices from the address as options,
// and shows what the program reports through Module.page: its phases, messages, the song
// position and the files it saves. window.veyrunPage tells a test where the page is.
(function () {
  const element = id => document.getElementById(id);
  const state = (window.veyrunPage = {
    phase: 'loading',  // loading, config, demo, ended
    frame: 0,
    position: 0,
    message: null,
    status: null,
    startedAt: 0,      // the demo window's opening, ms since the page began
    firstFrameAt: 0,   // its first screen shown
    waitingForSound: false,
  });

  // ?position=9&mode=640x480x16&scale=integer&filter=linear&go: the same as the options.
  const query = new URLSearchParams(location.search);
  const valued = ['position', 'mode', 'scale', 'filter', 'offer-modes'];
  const flags = ['go', 'rgb555'];
  const args = ['--window'];
  query.forEach((value, name) => {
    if (valued.includes(name)) args.push('--' + name, value);
    else if (flags.includes(name)) args.push('--' + name);
  });
  // A test's switch: the demo holds once the frame pump has been called this often.
  const freezeAt = query.has('freeze') ? Number(query.get('freeze')) : Infinity;

  const recentErrors = [];  // the last lines of standard error, a message's details
  const files = ['vey.xm', 'vey.dat'];
  // The face the program's windows read (src/platform/host_paths.cpp), where it reads
  // it; without it they take Dear ImGui's own.
  const font = { name: 'DejaVuSans.ttf', path: '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf' };
  const loaded = {};

  function setStatus(text) {
    element('status').textContent = text;
  }

  function showLoading() {
    const parts = Object.values(loaded);
    const total = parts.reduce((sum, part) => sum + part.total, 0);
    const done = parts.reduce((sum, part) => sum + part.done, 0);
    const progress = element('progress');
    if (total > 0) {
      progress.max = total;
      progress.value = done;
      element('loading-text').textContent =
        'Loading the demo: ' + (done / 1048576).toFixed(1) + ' of ' +
        (total / 1048576).toFixed(1) + ' MB';
    }
  }

  // A file that cannot be fetched is left out: the program then says what is missing.
  async function fetchFile(name, path) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
    const total = Number(response.headers.get('Content-Length')) || 0;
    loaded[name] = { done: 0, total: total };
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      loaded[name].done += value.length;
      showLoading();
    }
    const bytes = new Uint8Array(loaded[name].done);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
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
    element('loading').hidden = true;
    element('fullscreen').disabled = phase !== 'demo';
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

  Module.arguments = args;
  Module.canvas = element('canvas');
  Module.print = text => console.log(text);
  Module.printErr = text => {
    console.warn(text);
    recentErrors.push(text);
    if (recentErrors.length > 6) recentErrors.shift();
  };
  // The viewer's remembered choices live in the browser's storage for the page, as they
  // live in ~/.config on a desktop: read before the program starts, kept when it ends.
  const home = '/home/web_user';
  const configDir = home + '/.config';
  function keepChoices() {
    FS.syncfs(false, error => error && console.warn('veyrun: the choices are not kept: ' + error));
  }

  Module.preRun = [() => {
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
    for (const name of files) {
      addRunDependency(name);
      fetchFile(name, '/' + name)
        .catch(error => Module.printErr('veyrun: ' + error.message))
        .finally(() => removeRunDependency(name));
    }
    addRunDependency(font.name);
    fetchFile(font.name, font.path)
      .catch(error => console.warn(error.message))
      .finally(() => removeRunDependency(font.name));
  }];
  Module.onRuntimeInitialized = () => setStatus('Starting…');
  Module.onAbort = what => {
    setPhase('ended');
    showMessage('veyrun', 'The demo stopped: ' + what, recentErrors);
  };
  Module.onExit = status => {
    keepChoices();
    setPhase('ended');
    setStatus('The demo has ended.');
    state.status = status;
    element('again').hidden = false;
    // A bad option from the address: the program says which on standard error.
    if (status === 2) showMessage('veyrun', recentErrors[recentErrors.length - 1] || '', []);
  };

  Module.page = {
    message(text, caption) {
      // Standard error repeats the box: the details are only what it does not say.
      const details = recentErrors.filter(line =>
        !text.includes(line.replace(/^veyrun: /, '').replace(/ \(in .*\)$/, '')));
      showMessage(caption || 'Error', text, details);
    },
    windowOpening(demo) {
      setPhase(demo ? 'demo' : 'config');
      setStatus(demo ? 'Playing' : 'Choose a display mode and press GO!');
      if (demo) state.startedAt = performance.now();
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
      if (!state.firstFrameAt) state.firstFrameAt = performance.now();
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
})();
