'use strict';
// The claim of an upload, straight against the database functions: a repeat of the upload key answers
// with the first record's id, while a new record whose id clashes with a stored one fails rather than
// answering without an id (the device then keeps it pending and sends it again).
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');

global.Parse = global.Parse || { Error: class extends Error {} };
const db = require('../cloud/db');

test.after(() => db.close());

const rules = [[], [], [], 0.1, 6];
const kinds = [
  {
    name: 'run',
    claim: (id, user, localId) =>
      db.query(
        `SELECT run_id AS id, is_new, is_credited FROM game.claim_run($1, $2, 'dev', $3, 'name', 1, 3000, 20,
           ARRAY['shuriken', '', '', '', 'suitNormal'], ARRAY[0, 0, 0, 0, 0]::bigint[], true, 2000, 30, 54000,
           $4, $5, $6, $7, $8)`,
        [id, user, localId, ...rules],
      ),
  },
  {
    name: 'purchase',
    claim: (id, user, localId) =>
      db.query(
        `SELECT purchase_id AS id, is_new, is_credited FROM game.claim_purchase($1, $2, 'dev', $3, 'shuriken', 1000, 10, 1000, false)`,
        [id, user, localId],
      ),
  },
];

test('a repeated upload key answers with the first id; a clashing new id fails the call', async (t) => {
  for (const kind of kinds) {
    await t.test(kind.name, async () => {
      const user = `claims-${crypto.randomBytes(6).toString('hex')}`;
      const id = crypto.randomBytes(5).toString('hex');
      const first = (await kind.claim(id, user, 1)).rows[0];
      assert.deepEqual(first, { id, is_new: true, is_credited: true });
      const repeat = (await kind.claim('otherid000', user, 1)).rows[0];
      assert.deepEqual(repeat, { id, is_new: false, is_credited: null });
      await assert.rejects(kind.claim(id, user, 2), (e) => e.code === '23505');
      const { rows } = await db.query('SELECT gold FROM game.player WHERE user_id = $1', [user]);
      assert.equal(Number(rows[0].gold), kind.name === 'run' ? 20 : -1000);
    });
  }
});
