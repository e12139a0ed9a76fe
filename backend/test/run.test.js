'use strict';
// backend/run on a signal: the command, the game server and PostgreSQL all stop within seconds, nothing is
// left behind, and the next start on the same data works, also after a server that died without its
// clean-up left its lock file.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const run = path.join(__dirname, '..', 'run');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Running and not a zombie: a reparented process may wait a while for its reaper.
function alive(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
}

function descendants(root) {
  const parent = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parent.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {}
  }
  const out = [];
  for (const pid of parent.keys()) {
    for (let p = parent.get(pid); p; p = parent.get(p)) {
      if (p === root) {
        out.push(pid);
        break;
      }
    }
  }
  return out;
}

async function until(what, check, ms) {
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    if (check()) return;
    await sleep(100);
  }
  assert.fail(`${what} within ${ms} ms`);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-run-test-'));
fs.chmodSync(work, 0o755); // the cluster's owner (postgres, when run as root) must reach its data below
const data = path.join(work, 'data');
const lockFile = path.join(data, 'pgdata', 'postmaster.pid');
test.after(() => fs.rmSync(work, { recursive: true, force: true }));

// Starts `backend/run sleep 600` as a background job of a non-interactive shell, the way a script (or
// ./play under one) starts it: it comes in with SIGINT ignored. Resolves once the command runs.
async function start(name) {
  const marker = path.join(work, `${name}.ready`);
  const pidFile = path.join(work, `${name}.pid`);
  const shell = spawn(
    'bash',
    ['-c', '"$0" sh -c \'echo $$ > "$0"; exec sleep 600\' "$1" & echo $! > "$2"; wait', run, marker, pidFile],
    { env: { ...process.env, QUORVEL_BACKEND_DATA: data }, stdio: ['ignore', 'ignore', 'pipe'] },
  );
  let stderr = '';
  shell.stderr.on('data', (d) => (stderr += d));
  const exited = new Promise((r) => shell.on('exit', r));
  await until(`${name}: the command starts (${stderr})`, () => fs.existsSync(marker) && fs.statSync(marker).size > 0, 120000);
  const runPid = Number(fs.readFileSync(pidFile, 'utf8'));
  const postmaster = Number(fs.readFileSync(lockFile, 'utf8').split('\n')[0]);
  const processes = [...descendants(runPid), runPid, postmaster];
  assert.ok(processes.length >= 4, `${name}: run, its command, the server and PostgreSQL: ${processes}`);
  assert.ok(processes.every(alive));
  return { runPid, processes, exited, stderr: () => stderr };
}

async function stopsEverything(name, signals) {
  const r = await start(name);
  for (const [i, s] of signals.entries()) {
    // A later signal may come after everything has stopped already: that is fine too.
    try {
      process.kill(r.runPid, s);
    } catch (e) {
      if (i === 0 || e.code !== 'ESRCH') throw e;
    }
    await sleep(20);
  }
  await until(`${name}: every process gone (${r.processes.filter(alive)})`, () => !r.processes.some(alive), 20000);
  await r.exited;
  assert.equal(fs.existsSync(lockFile), false, `${name}: PostgreSQL stopped cleanly`);
  return r;
}

test('SIGINT stops a background backend/run, its command, the server and PostgreSQL', async () => {
  await stopsEverything('int', ['SIGINT']);
});

test('SIGHUP (the terminal closed) does the same', async () => {
  await stopsEverything('hup', ['SIGHUP']);
});

test('a second signal during the clean-up does not cut it short', async () => {
  await stopsEverything('twice', ['SIGINT', 'SIGINT', 'SIGTERM']);
});

test('a lock file left by a server that no longer runs is cleared at the next start', async () => {
  // A pid that surely runs nothing now: a process that has just ended.
  const gone = spawn('true');
  await new Promise((r) => gone.on('exit', r));
  fs.writeFileSync(lockFile, `${gone.pid}\n${path.join(data, 'pgdata')}\n0\n5432\n`);
  const r = await stopsEverything('stale', ['SIGTERM']);
  assert.match(r.stderr(), /clearing the lock file of a PostgreSQL server that no longer runs/);
});
