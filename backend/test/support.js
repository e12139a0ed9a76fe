'use strict';
// What the backend tests share: calls made the way the game makes them, fresh players, and signatures
// made with the development keys.

const crypto = require('crypto');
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

module.exports = { base, keyHeaders, call, succeeded, ok, uniqueName, password, newPlayer, sign, strangerKey };
