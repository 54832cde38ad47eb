// Screenshots a page in headless Firefox through WebDriver BiDi: loads it, waits for its fonts and
// two painted frames, then takes shots until two in a row are equal (Firefox paints SVG glyph
// images asynchronously) and writes that one.
//
// usage: node --experimental-websocket firefox-shot.js URL OUT.png WIDTH HEIGHT PROFILE
// (HOME and the rest of the environment as the caller sets them)
const { spawn } = require('child_process');
const fs = require('fs');

const [url, out, width, height, profile] = process.argv.slice(2);
const MAX_SHOTS = 20;

const firefox = spawn('firefox-esr', ['--headless', '--no-remote', '--profile', profile, '--remote-debugging-port',
                                      '0', '--window-size=' + width + ',' + height, 'about:blank'],
                      { stdio: ['ignore', 'ignore', 'pipe'] });
let log = '';
const fail = (why) => {
  process.stderr.write('firefox-shot: ' + why + '\n' + log.slice(-2000));
  firefox.kill('SIGKILL');
  process.exit(1);
};
const timer = setTimeout(() => fail('no screenshot within 90 seconds'), 90000);

const address = new Promise((resolve) => {
  firefox.stderr.on('data', (chunk) => {
    log += chunk.toString();
    const m = log.match(/WebDriver BiDi listening on (ws:\/\/[^\s]+)/);
    if (m)
      resolve(m[1]);
  });
  firefox.on('exit', (code) => fail('Firefox ended (status ' + code + ')'));
});

address.then((ws) => {
  const socket = new WebSocket(ws.replace(/\/$/, '') + '/session');
  let next = 1;
  const waiting = new Map();
  const send = (method, params) => new Promise((resolve, reject) => {
    const id = next++;
    waiting.set(id, { resolve, reject, method });
    socket.send(JSON.stringify({ id, method, params }));
  });
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    const w = waiting.get(message.id);
    if (!w)
      return;
    waiting.delete(message.id);
    if (message.type === 'error')
      w.reject(new Error(w.method + ': ' + message.error + ' ' + message.message));
    else
      w.resolve(message.result);
  };
  socket.onerror = () => fail('cannot talk to Firefox at ' + ws);
  socket.onopen = async () => {
    try {
      await send('session.new', { capabilities: {} });
      const tree = await send('browsingContext.getTree', {});
      const context = tree.contexts[0].context;
      await send('browsingContext.setViewport',
                 { context, viewport: { width: Number(width), height: Number(height) }, devicePixelRatio: 1 });
      await send('browsingContext.navigate', { context, url, wait: 'complete' });
      const settle = 'document.fonts.ready.then(() => new Promise((done) => ' +
                     'requestAnimationFrame(() => requestAnimationFrame(() => done(document.fonts.status)))))';
      let last = null;
      for (let i = 0; i < MAX_SHOTS; ++i) {
        await send('script.evaluate', { expression: settle, target: { context }, awaitPromise: true });
        const shot = await send('browsingContext.captureScreenshot', { context });
        if (shot.data === last) {
          fs.writeFileSync(out, Buffer.from(shot.data, 'base64'));
          clearTimeout(timer);
          firefox.removeAllListeners('exit');
          try {
            await send('browser.close', {});
          } catch (e) {
            // Closing ends the connection before it answers.
          }
          setTimeout(() => { firefox.kill('SIGKILL'); process.exit(0); }, 2000).unref();
          firefox.on('exit', () => process.exit(0));
          return;
        }
        last = shot.data;
      }
      fail(MAX_SHOTS + ' screenshots in a row, none equal to the one before');
    } catch (e) {
      fail(e.message);
    }
  };
});
