'use strict';
// Ed25519 checks of what the platform services vouch for: a game-services player id, a store receipt.
// The public keys are server settings; without one, nothing is accepted.

const crypto = require('crypto');

const SPKI_PREFIX = Buffer.from('302a300506032b6570032100', 'hex');
const BASE64 = /^[A-Za-z0-9+/]+={0,2}$/;

// A public key from PEM text, from base64 of the 32 raw key bytes, or from base64 of its DER form;
// null for anything else (an unset key included).
function parsePublicKey(setting) {
  if (typeof setting !== 'string' || setting.trim() === '') return null;
  const s = setting.trim();
  try {
    let key;
    if (s.includes('-----BEGIN')) {
      key = crypto.createPublicKey(s);
    } else {
      if (!BASE64.test(s)) return null;
      const raw = Buffer.from(s, 'base64');
      const der = raw.length === 32 ? Buffer.concat([SPKI_PREFIX, raw]) : raw;
      key = crypto.createPublicKey({ key: der, format: 'der', type: 'spki' });
    }
    return key.asymmetricKeyType === 'ed25519' ? key : null;
  } catch {
    return null;
  }
}

function decodeSignature(signature) {
  if (typeof signature !== 'string' || !BASE64.test(signature)) return null;
  const bytes = Buffer.from(signature, 'base64');
  return bytes.length === 64 ? bytes : null;
}

// True only when signature (base64) is a valid signature of the UTF-8 bytes of message under the key.
function verify(publicKey, message, signature) {
  if (!publicKey || typeof message !== 'string') return false;
  const sig = decodeSignature(signature);
  if (!sig) return false;
  try {
    return crypto.verify(null, Buffer.from(message, 'utf8'), publicKey, sig);
  } catch {
    return false;
  }
}

// The keys are read once per process from the environment.
let keys;
function settings() {
  if (!keys) {
    keys = {
      gameServices: parsePublicKey(process.env.QUORVEL_GAME_SERVICES_PUBLIC_KEY),
      store: parsePublicKey(process.env.QUORVEL_STORE_PUBLIC_KEY),
    };
  }
  return keys;
}

// The key settings (every QUORVEL_..._PUBLIC_KEY) that hold a public key of config/dev-keys.json, whose
// private halves anyone can read in the repository. The server starts with them only in development mode.
function developmentKeysInUse(env = process.env) {
  const devKeys = require('../config/dev-keys.json');
  const spki = (key) => key.export({ format: 'der', type: 'spki' });
  const development = Object.values(devKeys).filter((k) => k && typeof k === 'object').map((k) => parsePublicKey(k.publicKey)).filter(Boolean).map(spki);
  return Object.keys(env)
    .filter((name) => /^QUORVEL_[A-Z0-9_]*PUBLIC_KEY$/.test(name))
    .filter((name) => {
      const key = parsePublicKey(env[name]);
      return key && development.some((d) => d.equals(spki(key)));
    })
    .sort();
}

const verifyPlayerId = (playerId, proof) => verify(settings().gameServices, playerId, proof);
const verifyReceipt = (receipt, signature) => verify(settings().store, receipt, signature);

module.exports = { parsePublicKey, verify, verifyPlayerId, verifyReceipt, developmentKeysInUse };
