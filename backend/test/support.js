'use strict';
// What the backend tests share: calls made the way the game makes them, fresh players, and signatures
// made with the development keys.

const crypto = require('crypto');
const net = require('net');
const path = require('path');
const { spawn } = require('child_process');
const devKeys = require('../config/dev-keys.json');

const base = process.env.QUORVEL_BACKEND_URL;
if (!base) throw new Error('run the backend tests under backend/run (QUORVEL_BACKEND_URL is not set)');

const keyHeaders = {
  'Content-Type': 'application/json',
  'X-Parse-Application-Id': process.env.QUORVEL_APP_ID,
  'X-Parse-REST-API-Key': process.env.QUORVEL_REST_KEY,
};

// POST rootUrl + "1/functions/NAME"; gives the HTTP status and the decoded body.
async function call(name, params = { dummy: 'dummy' }, token, headers = keyHeaders) {
  const response = await fetch(`${base}1/functions/${name}`, {
    method: 'POST',
    headers: token ? { ...headers, 'X-Parse-Session-Token': token } : headers,
    body: JSON.stringify(params),
  });
  return { status: response.status, body: await response.json() };
}

// The client's own rule: success when error and isError are both absent, or isError is false.
function succeeded(body) {
  return (body.error === undefined && body.isError === undefined) || body.isError === false;
}

// The result of a call that must succeed.
async function ok(name, params, token) {
  const { body } = await call(name, params, token);
  if (!succeeded(body)) throw new Error(`${name} failed: ${JSON.stringify(body)}`);
  return body.result;
}

const uniqueName = (prefix = 'p') => `${prefix}${crypto.randomBytes(6).toString('hex')}`;
const password = () => crypto.randomBytes(8).toString('hex');

async function newPlayer(username = uniqueName()) {
  const r = await ok('CreateUser2', { username, password: password() });
  return { token: r.sessionToken, id: r.objectId, username: r.username };
}

function devPrivateKey(kind) {
  return crypto.createPrivateKey(devKeys[kind].developmentPrivateKeyPem);
}

const sign = (kind, message, key = devPrivateKey(kind)) => crypto.sign(null, Buffer.from(message, 'utf8'), key).toString('base64');
const strangerKey = () => crypto.generateKeyPairSync('ed25519').privateKey;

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
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  for (const s of [child.stdout, child.stderr]) s.on('data', (d) => { output += d; });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 300 && child.exitCode === null; i++) {
    try {
      if ((await fetch(`${url}1/health`)).ok) return { child, url };
    } catch {}
    await new Promise((r) => setTimeout(r, 100));
  }
  child.kill('SIGKILL');
  throw new Error(`the second server did not start: ${output}`);
}

// A further server process on the same database, with some settings changed (undefined removes one),
// stopped when the test ends. Gives a call(name, params, token) for it: the status and the decoded body.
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

module.exports = { base, keyHeaders, call, succeeded, ok, uniqueName, password, newPlayer, sign, strangerKey, freePort, serverWith };

