// The survey's page as a line manager sees it: opened in Debian's Chromium, headless, and
// read through the browser's own DevTools pipe (no package needed): every cell's state,
// words and computed colour against the survey's JSON document of the same line.
//   node survey-page-in-browser.mjs FOLDER   (FOLDER holds survey.json and survey.html)
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import assert from 'node:assert/strict';

const folder = process.argv[2];
const survey = JSON.parse(readFileSync(join(folder, 'survey.json'), 'utf8')).survey;
const profile = mkdtempSync(join(tmpdir(), 'qel-survey-browser-'));
const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--remote-debugging-pipe'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
const browser = spawn('/usr/bin/chromium', [...flags, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
let browserLog = '';
browser.stderr.on('data', (chunk) => { browserLog += chunk; });
const deadline = setTimeout(() => {
  console.error('the browser did not answer within 60 s\n' + browserLog);
  browser.kill();
  process.exit(1);
}, 60000);

// DevTools messages are JSON, each ended by a NUL byte, on the pipe's fds 3 (in) and 4 (out).
let pending = new Map(), nextId = 1, received = '';
browser.stdio[4].on('data', (chunk) => {
  received += chunk.toString('utf8');
  for (let end; (end = received.indexOf('\0')) >= 0; received = received.slice(end + 1)) {
    const message = JSON.parse(received.slice(0, end));
    const waiter = pending.get(message.id);
    if (!waiter) continue;
    pending.delete(message.id);
    message.error ? waiter.reject(new Error(JSON.stringify(message.error))) : waiter.resolve(message.result);
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}
async function evaluate(sessionId, expression) {
  const { result, exceptionDetails } = await send('Runtime.evaluate', { expression, returnByValue: true }, sessionId);
  if (exceptionDetails) throw new Error(JSON.stringify(exceptionDetails));
  return result.value;
}

let failed = false;
try {
  const url = pathToFileURL(join(folder, 'survey.html')).href;
  const { targetId } = await send('Target.createTarget', { url });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  // A new target shows about:blank, complete, before the page's navigation commits.
  const loaded = `location.href === ${JSON.stringify(url)} && document.readyState === 'complete'`;
  while (!(await evaluate(sessionId, loaded))) await new Promise((r) => setTimeout(r, 50));
  const page = await evaluate(sessionId, `(() => {
    const cell = (td) => ({ library: td.dataset.library || null, state: td.dataset.state,
                            className: td.className, text: td.innerText,
                            colour: getComputedStyle(td).backgroundColor });
    return {
      resources: performance.getEntriesByType('resource').length,
      scripts: document.scripts.length,
      columns: [...document.querySelectorAll('#survey thead th')].map((th) => th.innerText),
      rows: [...document.querySelectorAll('#survey tbody tr')].map((tr) => ({
        station: tr.dataset.station, differs: tr.dataset.differs,
        cells: [...tr.querySelectorAll('td[data-state]')].map(cell) })),
      legend: [...document.querySelectorAll('#legend td[data-state]')].map(cell),
    };
  })()`);

  assert.equal(page.resources, 0, 'the page loads nothing from elsewhere');
  assert.equal(page.scripts, 0, 'the page runs no script');
  assert.deepEqual(page.columns.slice(1, -1), survey.libraries, 'a column per library');
  const legend = new Map(page.legend.map((entry) => [entry.state, entry.colour]));
  assert.equal(new Set(legend.values()).size, legend.size, 'every state has a colour of its own: ' + JSON.stringify([...legend]));
  assert.deepEqual(page.rows.map((row) => row.station), survey.stations.map((s) => s.station),
    'a row per station, those that differ first, as the survey ordered them');
  for (const [i, station] of survey.stations.entries()) {
    const row = page.rows[i];
    assert.equal(row.differs, String(station.differs), `${station.station}: differs`);
    if (!station.reached) {
      assert.equal(row.cells.length, 1, `${station.station}: one cell says it cannot be reached`);
      assert.equal(row.cells[0].state, 'unreachable');
      assert.match(row.cells[0].text, /^unreachable cannot reach the station folder/);
      assert.equal(row.cells[0].colour, legend.get('unreachable'));
      continue;
    }
    assert.equal(row.cells.length, station.cells.length, `${station.station}: a cell per library`);
    for (const [j, expected] of station.cells.entries()) {
      const shown = row.cells[j];
      const where = `${station.station} ${expected.library}`;
      assert.equal(shown.library, expected.library, where);
      assert.equal(shown.state, expected.state, `${where}: data-state`);
      assert.equal(shown.className, `state-${expected.state}`, `${where}: class`);
      assert.ok(shown.text.startsWith(expected.state.replace('-', ' ')), `${where}: the state in words, not only in colour: '${shown.text}'`);
      assert.equal(shown.colour, legend.get(expected.state), `${where}: coloured as the legend's ${expected.state}`);
    }
  }
  const seen = new Set(page.rows.flatMap((row) => row.cells.map((cell) => cell.state)));
  for (const state of ['same', 'behind', 'ahead', 'missing', 'never-released', 'unreadable', 'unreachable']) {
    assert.ok(seen.has(state), `the line shows a cell that is ${state}`);
  }
  console.log(`the page in Chromium: ${page.rows.length} stations, ${survey.libraries.length} libraries, every cell's state, words and colour as the survey says`);
} catch (error) {
  failed = true;
  console.error(error.message);
} finally {
  clearTimeout(deadline);
  const ended = new Promise((r) => (browser.exitCode !== null ? r() : browser.once('exit', r)));
  try { await Promise.race([send('Browser.close'), new Promise((r) => setTimeout(r, 5000))]); } catch {}
  await Promise.race([ended, new Promise((r) => setTimeout(r, 5000))]);
  browser.kill();
  await ended;
  rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
}
process.exit(failed ? 1 : 0);
