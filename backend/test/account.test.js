'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { call, ok, succeeded, uniqueName, password, newPlayer, keyHeaders, base } = require('./support');

const levelFlags = ['Level2Unlocked', 'Level3Unlocked', 'Level4Unlocked', 'Level5Unlocked', 'Level6Unlocked', 'Level7Unlocked'];

test('CreateUser2 gives a session, the id, the name and every level flag as a boolean', async () => {
  const username = uniqueName('Ayumi');
  const r = await ok('CreateUser2', { username, password: password() });
  assert.match(r.sessionToken, /^r:[0-9a-f]{32}$/);
  assert.match(r.objectId, /^[A-Za-z0-9]{10}$/);
  assert.equal(r.username, username);
  for (const flag of levelFlags) assert.equal(r[flag], false, flag);
  assert.equal(await ok('getMyGold', { dummy: 'dummy' }, r.sessionToken), 0);
});

// A name never used before, padded with pad to exactly the given number of UTF-8 bytes.
function nameOfBytes(bytes, pad) {
  let name = uniqueName('n').slice(0, 9);
  while (Buffer.byteLength(name) < bytes) name += pad;
  assert.equal(Buffer.byteLength(name), bytes);
  return name;
}

test('CreateUser2 takes names of 1 to 30 bytes, counted in bytes, and refuses others with a sentence', async (t) => {
  const cases = [
    { what: '30 one-byte characters', username: () => nameOfBytes(30, 'x'), accepted: true },
    { what: '30 bytes of two-byte characters', username: () => nameOfBytes(29, 'é') + 'x', accepted: true },
    { what: 'blanks around the name', username: () => ` ${uniqueName('b').slice(0, 8)} `, accepted: true },
    { what: 'a single byte', username: () => String.fromCharCode(65 + Math.floor(Math.random() * 26)) + '', accepted: null },
    { what: '31 bytes', username: () => nameOfBytes(31, 'x'), accepted: false },
    { what: '31 bytes of two-byte characters', username: () => nameOfBytes(29, 'é') + 'é', accepted: false },
    { what: 'empty', username: () => '', accepted: false },
    { what: 'a control character', username: () => `${uniqueName('c')}\n`, accepted: false },
    { what: 'a number', username: () => 12345, accepted: false },
    { what: 'absent', username: () => undefined, accepted: false },
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      const { body } = await call('CreateUser2', { username: c.username(), password: password() });
      if (c.accepted === null) return assert.ok(succeeded(body) || /already taken/.test(body.error), JSON.stringify(body));
      assert.equal(succeeded(body), c.accepted, JSON.stringify(body));
      if (!c.accepted) assert.match(body.error, /^[A-Z][^{}]*\.$/);
    });
  }
});

test('CreateUser2 refuses a missing or short password', async () => {
  for (const params of [{ username: uniqueName() }, { username: uniqueName(), password: 'short' }, { username: uniqueName(), password: 7 }]) {
    const { body } = await call('CreateUser2', params);
    assert.equal(succeeded(body), false, JSON.stringify(params));
  }
});

test('the same new name sent 10 times at once makes one account; the others are told the name is taken', async () => {
  const username = uniqueName('twin');
  const replies = await Promise.all(Array.from({ length: 10 }, () => call('CreateUser2', { username, password: password() })));
  assert.equal(replies.filter((r) => succeeded(r.body)).length, 1);
  for (const r of replies.filter((r) => !succeeded(r.body))) assert.equal(r.body.error, `The name ${username} is already taken.`);
});

test('a name already in use is refused with a plain sentence naming it, and the first account is untouched', async () => {
  const first = await newPlayer();
  const { status, body } = await call('CreateUser2', { username: first.username, password: password() });
  assert.equal(status, 400);
  assert.deepEqual(body, { code: 202, error: `The name ${first.username} is already taken.` });
  assert.equal(await ok('getMyGold', { dummy: 'dummy' }, first.token), 0);
});

test('requests without the application keys are turned away before any function runs', async (t) => {
  const cases = [
    { what: 'no REST key', headers: { 'Content-Type': 'application/json', 'X-Parse-Application-Id': keyHeaders['X-Parse-Application-Id'] } },
    { what: 'a wrong REST key', headers: { ...keyHeaders, 'X-Parse-REST-API-Key': 'x'.repeat(40) } },
    { what: 'a wrong application id', headers: { ...keyHeaders, 'X-Parse-Application-Id': 'y'.repeat(40) } },
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      const { status, body } = await call('CreateUser2', { username: uniqueName(), password: password() }, undefined, c.headers);
      assert.equal(status, 403);
      assert.equal(succeeded(body), false);
    });
  }
});

test('a session token that is not one is refused', async () => {
  const { body } = await call('getMyGold', { dummy: 'dummy' }, 'r:0123456789abcdef0123456789abcdef');
  assert.equal(body.code, 209);
});

test('Parse itself is closed to clients: no user lists, sign-ups, edits or new classes past the functions', async (t) => {
  const me = await newPlayer();
  const headers = { ...keyHeaders, 'X-Parse-Session-Token': me.token };
  const cases = [
    { what: 'list users', method: 'GET', path: 'classes/_User' },
    { what: 'read a user', method: 'GET', path: `users/${me.id}` },
    { what: 'sign up directly', method: 'POST', path: 'users', body: { username: uniqueName(), password: password() } },
    { what: 'edit oneself', method: 'PUT', path: `users/${me.id}`, body: { gold: 1000000 } },
    { what: 'create a class', method: 'POST', path: 'classes/Balance', body: { gold: 1000000 } },
    { what: 'register an installation', method: 'POST', path: 'installations', body: { deviceType: 'android', installationId: uniqueName() } },
    { what: 'read the schema', method: 'GET', path: 'schemas' },
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      const response = await fetch(`${base}1/${c.path}`, { method: c.method, headers, body: c.body && JSON.stringify(c.body) });
      const body = await response.json();
      assert.ok(response.status >= 400, `${c.what}: ${response.status} ${JSON.stringify(body)}`);
      assert.equal(typeof body.error, 'string');
    });
  }
});

test('the master key stays with the server: the command run under backend/run never sees it', () => {
  assert.equal(process.env.QUORVEL_MASTER_KEY, undefined);
  assert.ok(!Object.keys(process.env).some((k) => /MASTER/i.test(k)));
});

test('the server log holds no password and no session token', async () => {
  const log = process.env.QUORVEL_BACKEND_LOG;
  assert.ok(log, 'backend/run names the server log');
  const secret = password();
  const username = uniqueName();
  const r = await ok('CreateUser2', { username, password: secret });
  await call('CreateUser2', { username, password: secret }); // a refusal too
  await ok('getMyGold', { dummy: 'dummy' }, r.sessionToken);
  const text = require('fs').readFileSync(log, 'utf8');
  assert.ok(!text.includes(secret), 'password in the log');
  assert.ok(!text.includes(r.sessionToken), 'session token in the log');
});
