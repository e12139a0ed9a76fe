'use strict';
// Parse's REST routes to classes are closed to clients, with or without a session: no class can be read,
// made, changed or removed through them, Parse's own classes included.
const test = require('node:test');
const assert = require('node:assert/strict');
const { base, keyHeaders, newPlayer } = require('./support');

const classes = ['_Product', '_User', '_Installation', '_Role', '_Session', '_PushStatus', '_JobStatus', '_JobSchedule',
  '_Audience', '_Idempotency', '_Hooks', '_GlobalConfig', '_GraphQLConfig', 'GameScore'];

async function rest(method, route, token, body) {
  const headers = token ? { ...keyHeaders, 'X-Parse-Session-Token': token } : keyHeaders;
  const r = await fetch(`${base}1/${route}`, { method, headers, body: body && JSON.stringify(body) });
  return { status: r.status, body: await r.json().catch(() => ({})) };
}

test('no class can be created, found, read, changed or deleted through the REST routes', async (t) => {
  const p = await newPlayer();
  // A product record as Parse's in-app purchase class takes it.
  const record = { productIdentifier: 'com.example.quorvel.koban_200000', order: 1, title: 't', subtitle: 's', download: { __type: 'File', name: 'f' }, icon: { __type: 'File', name: 'i' } };
  for (const className of classes) {
    for (const [who, token] of [['without a session', undefined], ['with a session', p.token]]) {
      await t.test(`${className} ${who}`, async () => {
        const created = await rest('POST', `classes/${className}`, token, record);
        assert.ok(created.status >= 400, JSON.stringify(created));
        assert.equal(created.body.objectId, undefined);
        const found = await rest('GET', `classes/${className}`, token);
        assert.ok(found.status >= 400, JSON.stringify(found));
        for (const [method, body] of [['GET'], ['PUT', { title: 'x' }], ['DELETE']]) {
          const r = await rest(method, `classes/${className}/${p.id}`, token, body);
          // Parse answers a delete in a class that does not exist with an empty success: nothing is there.
          if (className === 'GameScore' && method === 'DELETE') assert.deepEqual(r.body, {});
          else assert.ok(r.status >= 400, `${method} ${JSON.stringify(r)}`);
        }
      });
    }
  }
  await t.test('nor through a batch', async () => {
    const r = await rest('POST', 'batch', p.token, { requests: [{ method: 'POST', path: '/1/classes/_Product', body: record }] });
    assert.ok(r.status >= 400 || (Array.isArray(r.body) && r.body.every((e) => e.error)), JSON.stringify(r));
  });
});
