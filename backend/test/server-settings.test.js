'use strict';
// Servers started with other settings than backend/run's: without the two public keys, and with a low
// limit on account calls.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const path = require('path');
const { spawn } = require('child_process');
const { sign, uniqueName, password, freePort, serverWith } = require('./support');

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

// Starts the server and waits for it to end by itself; gives its exit code and what it printed.
function startAndEnd(env, ms = 20000) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(__dirname, '..', 'index.js')], { env, cwd: require('os').tmpdir() });
    let output = '';
    child.stdout.on('data', (d) => { output += d; });
    child.stderr.on('data', (d) => { output += d; });
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error(`the server did not stop by itself: ${output}`)); }, ms);
    child.on('exit', (code) => { clearTimeout(timer); resolve({ code, output }); });
  });
}

test('outside development mode the server refuses to start on a development key or without a package id', async (t) => {
  const devKeys = require('../config/dev-keys.json');
  const base = { ...process.env, QUORVEL_MASTER_KEY: crypto.randomBytes(16).toString('hex') };
  delete base.QUORVEL_DEVELOPMENT;
  const production = crypto.generateKeyPairSync('ed25519').publicKey.export({ format: 'pem', type: 'spki' });
  const cases = [
    { what: 'the store\'s development key', env: { QUORVEL_STORE_PUBLIC_KEY: devKeys.store.publicKey, QUORVEL_GAME_SERVICES_PUBLIC_KEY: production }, says: /QUORVEL_STORE_PUBLIC_KEY hold development keys/ },
    { what: 'the game services\' development key as PEM', env: { QUORVEL_STORE_PUBLIC_KEY: production, QUORVEL_GAME_SERVICES_PUBLIC_KEY: devKeys.gameServices.publicKeyPem }, says: /QUORVEL_GAME_SERVICES_PUBLIC_KEY hold development keys/ },
    { what: 'a development key under another key setting', env: { QUORVEL_STORE_PUBLIC_KEY: production, QUORVEL_GAME_SERVICES_PUBLIC_KEY: production, QUORVEL_RECEIPT_PUBLIC_KEY: devKeys.store.publicKeyPem }, says: /QUORVEL_RECEIPT_PUBLIC_KEY hold development keys/ },
    { what: 'no package id', env: { QUORVEL_STORE_PUBLIC_KEY: production, QUORVEL_GAME_SERVICES_PUBLIC_KEY: production, QUORVEL_PACKAGE_ID: undefined }, says: /QUORVEL_PACKAGE_ID must be the game's package id/ },
    { what: 'a package id that is no package id', env: { QUORVEL_STORE_PUBLIC_KEY: production, QUORVEL_GAME_SERVICES_PUBLIC_KEY: production, QUORVEL_PACKAGE_ID: 'quorvel' }, says: /QUORVEL_PACKAGE_ID/ },
    { what: 'a run bound that is no number', env: { QUORVEL_STORE_PUBLIC_KEY: production, QUORVEL_GAME_SERVICES_PUBLIC_KEY: production, QUORVEL_RUN_KOBANS_PER_STEP: 'lots' }, says: /QUORVEL_RUN_KOBANS_PER_STEP must be a number/ },
    { what: 'no number of server processes', env: { QUORVEL_STORE_PUBLIC_KEY: production, QUORVEL_GAME_SERVICES_PUBLIC_KEY: production, QUORVEL_SERVER_PROCESSES: '0' }, says: /QUORVEL_SERVER_PROCESSES must be a whole number/ },
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      const env = { ...base, ...c.env, QUORVEL_PORT: String(await freePort()) };
      for (const [k, v] of Object.entries(c.env)) if (v === undefined) delete env[k];
      const { code, output } = await startAndEnd(env);
      assert.equal(code, 2, output);
      assert.match(output, c.says);
    });
  }
});

test('with production keys outside development mode, what the development keys sign is refused', async (t) => {
  const production = crypto.generateKeyPairSync('ed25519').publicKey.export({ format: 'pem', type: 'spki' });
  const post = await serverWith(t, { QUORVEL_DEVELOPMENT: undefined, QUORVEL_STORE_PUBLIC_KEY: production, QUORVEL_GAME_SERVICES_PUBLIC_KEY: production });
  const token = (await post('CreateUser2', { username: uniqueName(), password: password() })).result.sessionToken;
  const identifier = `desktop.${crypto.randomBytes(8).toString('hex')}`;
  const product = 'com.example.quorvel.koban_200000';
  const receipt = JSON.stringify({ store: 'desktop', productId: product, transactionId: identifier });
  const bought = await post('buyGoldGoogle', { productIdentifier: product, receipt, signature: sign('store', receipt), identifier }, token);
  assert.equal(bought.error, 'The purchase could not be verified.');
  const playerId = uniqueName('g');
  assert.equal((await post('getUserAccountFromGPGS', { GPGSID: playerId, proof: sign('gameServices', playerId) })).error, 'The game-services player could not be verified.');
  assert.deepEqual(await post('getMyGold', { dummy: 'dummy' }, token), { status: 200, result: 0 });
});
