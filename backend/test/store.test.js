'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const { call, ok, succeeded, newPlayer, sign, strangerKey } = require('./support');

const pkg = 'com.example.quorvel';
const packs = { koban_1000: 1000, koban_3000: 3000, koban_10000: 10000, koban_20000: 20000, koban_50000: 50000, koban_200000: 200000 };

// A purchase as the desktop store delivers it: a JSON receipt naming product and transaction, signed.
function storePurchase({ product = `${pkg}.koban_1000`, identifier = `desktop.${crypto.randomBytes(12).toString('hex')}`, key } = {}) {
  const receipt = JSON.stringify({ store: 'desktop', productId: product, transactionId: identifier, purchaseTime: Date.now(), nonce: crypto.randomBytes(16).toString('hex') });
  return {
    productIdentifier: product,
    receipt,
    signature: sign('store', receipt, key),
    identifier,
    priceAmountMicros: 990000,
    priceCurrencyCode: 'EUR',
  };
}

test('buyGoldGoogle credits the server\'s size of each pack and answers with the new balance', async (t) => {
  for (const [suffix, amount] of Object.entries(packs)) {
    await t.test(suffix, async () => {
      const p = await newPlayer();
      await ok('uploadProductPurchase', { cost: 1000, localid: 1, deviceID: 'd', itemId: 'shuriken' }, p.token);
      const r = await ok('buyGoldGoogle', { ...storePurchase({ product: `${pkg}.${suffix}` }), priceAmountMicros: 1 }, p.token);
      assert.deepEqual(r, { gold: amount - 1000 });
    });
  }
});

test('buyGoldGoogle refuses purchases the store did not sign, or that do not match their receipt', async (t) => {
  const p = await newPlayer();
  const cases = [
    { what: 'no signature', params: () => ({ ...storePurchase(), signature: undefined }) },
    { what: 'an empty signature', params: () => ({ ...storePurchase(), signature: '' }) },
    { what: 'signed by another key', params: () => storePurchase({ key: strangerKey() }) },
    { what: 'a receipt changed after signing', params: () => { const s = storePurchase(); return { ...s, receipt: s.receipt.replace('koban_1000', 'koban_200000') }; } },
    { what: 'a bigger pack than the receipt names', params: () => ({ ...storePurchase(), productIdentifier: `${pkg}.koban_200000` }) },
    { what: 'another transaction id than the receipt names', params: () => ({ ...storePurchase(), identifier: 'desktop.other' }) },
    { what: 'a product that is no pack', params: () => storePurchase({ product: `${pkg}.katana` }) },
    { what: 'another package\'s pack', params: () => storePurchase({ product: 'com.other.game.koban_200000' }) },
    { what: 'a pack under a longer package id', params: () => storePurchase({ product: `${pkg}.extra.koban_200000` }) },
    { what: 'a pack without the package id', params: () => storePurchase({ product: 'koban_1000' }) },
    { what: 'a signed receipt that is not JSON', params: () => { const s = storePurchase(); return { ...s, receipt: 'plain', signature: sign('store', 'plain') }; } },
    { what: 'no transaction id', params: () => ({ ...storePurchase(), identifier: undefined }) },
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      const { body } = await call('buyGoldGoogle', c.params(), p.token);
      assert.equal(succeeded(body), false);
      assert.match(body.error, /^[A-Z].*\.$/);
    });
  }
  assert.equal(await ok('getMyGold', { dummy: 'dummy' }, p.token), 0);
});

test('a store transaction credits once: repeats answer with the balance, another account is refused', async () => {
  const p = await newPlayer();
  const other = await newPlayer();
  const bought = storePurchase({ product: `${pkg}.koban_3000` });
  const replies = await Promise.all(Array.from({ length: 20 }, () => call('buyGoldGoogle', bought, p.token)));
  for (const r of replies) assert.deepEqual(r.body, { result: { gold: 3000 } });
  assert.equal(await ok('getMyGold', { dummy: 'dummy' }, p.token), 3000);
  const { body } = await call('buyGoldGoogle', bought, other.token);
  assert.deepEqual(body, { code: 119, error: 'This purchase was credited to another account.' });
  assert.equal(await ok('getMyGold', { dummy: 'dummy' }, other.token), 0);
});
