'use strict';
// The signature check on its own, with keys in every accepted form and without a key.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const { parsePublicKey, verify } = require('../cloud/proof');

const { publicKey, privateKey } = crypto.generateKeyPairSync('ed25519');
const der = publicKey.export({ type: 'spki', format: 'der' });
const signature = crypto.sign(null, Buffer.from('player-1'), privateKey).toString('base64');

test('a public key is read from PEM, raw base64 or DER base64, and nothing else', () => {
  const forms = [
    { what: 'PEM', setting: publicKey.export({ type: 'spki', format: 'pem' }) },
    { what: 'raw 32 bytes', setting: der.subarray(12).toString('base64') },
    { what: 'DER', setting: der.toString('base64') },
    { what: 'PEM with blanks around it', setting: `\n  ${publicKey.export({ type: 'spki', format: 'pem' })}  \n` },
  ];
  for (const f of forms) assert.equal(verify(parsePublicKey(f.setting), 'player-1', signature), true, f.what);

  const rsa = crypto.generateKeyPairSync('rsa', { modulusLength: 1024 }).publicKey.export({ type: 'spki', format: 'pem' });
  for (const bad of [undefined, '', '   ', 'not a key', 'AAAA', der.subarray(12, 40).toString('base64'), rsa]) {
    assert.equal(parsePublicKey(bad), null, String(bad));
  }
});

test('without a key, or with a wrong message or signature, nothing verifies', () => {
  const key = parsePublicKey(der.toString('base64'));
  assert.equal(verify(null, 'player-1', signature), false);
  assert.equal(verify(key, 'player-2', signature), false);
  assert.equal(verify(key, 'player-1', undefined), false);
  assert.equal(verify(key, 'player-1', signature.slice(0, -4)), false);
  assert.equal(verify(key, 'player-1', `${signature}AAAA`), false);
  assert.equal(verify(key, 'player-1', 'x'.repeat(88)), false);
});
