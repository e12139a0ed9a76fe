'use strict';
// Servers started with other settings than backend/run's: without the two public keys, and with a low
// limit on account calls.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const net = require('net');
const path = require('path');
const { spawn } = require('child_process');
const { keyHeaders, sign, uniqueName, password } = require('./support');

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function startServer(env) {
  const port = await freePort();
  const child = spawn(process.execPath, [path.join(__dirname, '..', 'index.js')], {
    env: { ...env, QUORVEL_PORT: String(port) },
    cwd: require('os').tmpdir(),
    stdio: 'ignore',
  });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 300 && child.exitCode === null; i++) {
    try {
      if ((await fetch(`${url}1/health`)).ok) return { child, url };
    } catch {}
    await new Promise((r) => setTimeout(r, 100));
  }
  child.kill('SIGKILL');
  throw new Error('the second server did not start');
}

// A second server on the same database with some settings changed; stopped when the test ends.
async function serverWith(t, changes) {
  const env = { ...process.env, QUORVEL_MASTER_KEY: crypto.randomBytes(16).toString('hex'), ...changes };
  for (const [k, v] of Object.entries(changes)) if (v === undefined) delete env[k];
  const { child, url } = await startServer(env);
  t.after(() => child.kill('SIGTERM'));
  return async (name, params, token) => {
    const headers = token ? { ...keyHeaders, 'X-Parse-Session-Token': token } : keyHeaders;
    const r = await fetch(`${url}1/functions/${name}`, { method: 'POST', headers, body: JSON.stringify(params) });
    return { status: r.status, ...(await r.json()) };
  };
}

test('account calls from one address are limited per minute; calls with a session are not', async (t) => {
  const post = await serverWith(t, { QUORVEL_ACCOUNT_CALLS_PER_MINUTE: '3' });
  const replies = [];
  for (let i = 0; i < 4; i++) replies.push(await post('CreateUser2', { username: uniqueName(), password: password() }));
  assert.deepEqual(replies.map((r) => r.status), [200, 200, 200, 429]);
  assert.equal(replies[3].error, 'Too many accounts were asked for from here. Please try again in a minute.');
  const token = replies[0].result.sessionToken;
  for (let i = 0; i < 5; i++) assert.equal((await post('getMyGold', { dummy: 'dummy' }, token)).status, 200);
});

test('without QUORVEL_GAME_SERVICES_PUBLIC_KEY and QUORVEL_STORE_PUBLIC_KEY nothing is verified', async (t) => {
  const post = await serverWith(t, { QUORVEL_GAME_SERVICES_PUBLIC_KEY: undefined, QUORVEL_STORE_PUBLIC_KEY: undefined });

  const created = await post('CreateUser2', { username: uniqueName(), password: password() });
  const token = created.result.sessionToken;
  const playerId = uniqueName('g');
  const proof = sign('gameServices', playerId);
  for (const [name, params] of [
    ['registerGPGSToUserAccount', { GPGSID: playerId, proof }],
    ['registerGCToUserAccount', { GCID: playerId, proof }],
  ]) {
    assert.equal((await post(name, params, token)).error, 'The game-services player could not be verified.', name);
  }
  for (const [name, params] of [
    ['getUserAccountFromGPGS', { GPGSID: playerId, proof }],
    ['getUserAccountFromGC', { GCID: playerId, proof }],
  ]) {
    assert.equal((await post(name, params)).error, 'The game-services player could not be verified.', name);
  }
  const identifier = `desktop.${crypto.randomBytes(8).toString('hex')}`;
  const receipt = JSON.stringify({ store: 'desktop', productId: 'com.example.quorvel.koban_1000', transactionId: identifier });
  const bought = await post('buyGoldGoogle', { productIdentifier: 'com.example.quorvel.koban_1000', receipt, signature: sign('store', receipt), identifier }, token);
  assert.equal(bought.error, 'The purchase could not be verified.');
  assert.deepEqual(await post('getMyGold', { dummy: 'dummy' }, token), { status: 200, result: 0 });
});
