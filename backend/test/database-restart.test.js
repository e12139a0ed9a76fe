'use strict';
// The game server lives through restarts of its database: uploads in flight fail (the device keeps them
// pending), no server process ends, health says whether the database is there, and the next pass
// completes with every record credited once. The database here is a private one, started for this file,
// so the other files' servers are not disturbed.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { spawn, spawnSync } = require('child_process');
const { keyHeaders, uniqueName, password } = require('./support');

const runScript = path.join(__dirname, '..', 'run');

// backend/run with a command that reports the stack's environment and stays until its input closes.
async function privateBackend(t) {
  const child = spawn(runScript, [process.execPath, '-e', `
    const e = process.env;
    console.log(JSON.stringify({ url: e.QUORVEL_BACKEND_URL, pgdata: e.QUORVEL_PGDATA, log: e.QUORVEL_BACKEND_LOG }));
    process.stdin.resume(); process.stdin.on('end', () => process.exit(0));`], { stdio: ['pipe', 'pipe', 'inherit'] });
  t.after(() => child.stdin.end());
  const line = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve(out.split('\n')[0]);
    });
    child.on('exit', (code) => reject(new Error(`backend/run ended with ${code}`)));
  });
  return JSON.parse(line);
}

function pgCtl(pgdata, ...args) {
  const bin = path.join(process.env.QUORVEL_PGBIN || '/usr/lib/postgresql/15/bin', 'pg_ctl');
  const argv = [bin, '-D', pgdata, '-l', '/dev/null', '-w', '-t', '60', ...args];
  const r = process.getuid() === 0 ? spawnSync('runuser', ['-u', 'postgres', '--', ...argv]) : spawnSync(argv[0], argv.slice(1));
  assert.equal(r.status, 0, `pg_ctl ${args.join(' ')}: ${r.stderr}`);
}

// Starting again needs the options of the last start, which the cluster keeps beside its data.
function startOptions(pgdata) {
  const opts = fs.readFileSync(path.join(pgdata, 'postmaster.opts'), 'utf8');
  const args = [...opts.matchAll(/"([^"]*)"/g)].map((m) => m[1]);
  const keep = [];
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '-D') i++;
    else keep.push(args[i].includes(' ') ? `'${args[i]}'` : args[i]);
  }
  return keep.join(' ');
}

function client(url) {
  const call = async (name, params, token) => {
    const headers = token ? { ...keyHeaders, 'X-Parse-Session-Token': token } : keyHeaders;
    try {
      const r = await fetch(`${url}1/functions/${name}`, { method: 'POST', headers, body: JSON.stringify(params) });
      return await r.json();
    } catch {
      return null; // no reply, as a device sees a broken connection
    }
  };
  const ok = async (name, params, token) => {
    const body = await call(name, params, token);
    if (!body || body.error !== undefined) throw new Error(`${name}: ${JSON.stringify(body)}`);
    return body.result;
  };
  const health = async () => {
    try {
      const r = await fetch(`${url}1/health`);
      return { status: r.status, body: await r.json() };
    } catch {
      return { status: 0 };
    }
  };
  return { call, ok, health };
}

async function eventually(what, check, ms = 30000) {
  const deadline = Date.now() + ms;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) throw new Error(`${what} did not happen within ${ms} ms`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

test('restarts of the database during passes: the server answers afterwards and the next pass completes', { timeout: 150000 }, async (t) => {
  const stack = await privateBackend(t);
  const { call, ok, health } = client(stack.url);
  // Every server process is up (QUORVEL_SERVER_PROCESSES of them) before the database goes away.
  await eventually('all server processes', async () => /quorvel backend listening on .* with \d+ server process/.test(fs.readFileSync(stack.log, 'utf8')), 120000);
  const created = await ok('CreateUser2', { username: uniqueName(), password: password() });
  const token = created.sessionToken;

  const trials = 5;
  const records = [];
  let expectedGold = 0;
  for (let trial = 0; trial < trials; trial++) {
    // One pass's worth of records: runs and purchases, each with its own local id.
    const pass = [];
    for (let i = 0; i < 30; i++) {
      const localid = trial * 100 + i + 1;
      pass.push(['levelCompleted2', { level: '1', score: '600', gold: 10, shuriken: 0, localid, username: 'x', deviceID: 'restart' }]);
      pass.push(['uploadProductPurchase', { cost: 500, localid, deviceID: 'restart', itemId: 'revivePower' }]);
      expectedGold += 10 - 500;
    }
    records.push(...pass);
    const inFlight = Promise.all(pass.map(([name, params]) => call(name, params, token)));
    await new Promise((r) => setTimeout(r, 20 + 15 * trial));
    pgCtl(stack.pgdata, '-m', 'fast', 'restart');
    await inFlight;
    await eventually('health after the restart', async () => (await health()).status === 200);
  }

  await t.test('health touches the database', async () => {
    const opts = startOptions(stack.pgdata);
    pgCtl(stack.pgdata, '-m', 'fast', 'stop');
    try {
      assert.deepEqual(await health(), { status: 503, body: { status: 'unavailable' } });
    } finally {
      pgCtl(stack.pgdata, '-o', opts, 'start');
    }
    await eventually('health after the start', async () => (await health()).status === 200);
  });

  // The next pass sends whatever the device still holds as pending: here, everything again.
  const replies = await Promise.all(records.map(([name, params]) => call(name, params, token)));
  for (const r of replies) assert.ok(r && r.error === undefined, JSON.stringify(r));
  assert.equal(await ok('getMyGold', { dummy: 'dummy' }, token), expectedGold);
  assert.equal((await ok('downloadMyItems', { myItems: {} }, token)).revivePower, trials * 30);

  const log = fs.readFileSync(stack.log, 'utf8');
  assert.doesNotMatch(log, /server process \d+ ended/, 'no server process ended');
  assert.doesNotMatch(log, /Connection terminated unexpectedly\n\s+at/, 'no uncaught connection error');
});
