'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { ok, newPlayer } = require('./support');

// Only this file posts runs of level 5, so its board is the file's own.
const LEVEL = 5;
const postRun = (p, score, localid, extra = {}) =>
  ok('levelCompleted2', { level: String(LEVEL), score: String(score), gold: 0, shuriken: 0, localid, username: p.username, deviceID: 'board', ...extra }, p.token);
const board = (rows) => rows.filter((r) => r.level === LEVEL);

test('the board ranks each player\'s best run, top ten, and always includes the caller\'s own best row', async () => {
  const strong = [];
  for (let i = 0; i < 11; i++) strong.push(await newPlayer());
  await Promise.all(strong.map((p, i) => postRun(p, 20000 + i * 1000, 1)));
  // A player's weaker run never shows beside their best.
  await postRun(strong[10], 50, 2);
  const weak = await newPlayer();
  await postRun(weak, 700, 1, { rangedType: 'katana', yangType: 'mitsutama', armourType: 'suitZaradGi' });
  await postRun(weak, 300, 2);

  const rows = board(await ok('downloadHighScores3', { dummy: 'dummy' }, weak.token));
  const top = rows.filter((r) => r.rank <= 10);
  assert.deepEqual(top.map((r) => r.rank), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
  assert.deepEqual(top.map((r) => r.score), [30000, 29000, 28000, 27000, 26000, 25000, 24000, 23000, 22000, 21000]);
  assert.equal(new Set(top.map((r) => r.userid)).size, 10);
  assert.equal(top[0].userid, strong[10].id);
  assert.equal(top[0].user, strong[10].username);

  const own = rows.filter((r) => r.userid === weak.id);
  assert.equal(own.length, 1);
  assert.deepEqual(own[0], {
    id: own[0].id, userid: weak.id, user: weak.username, score: 700, level: LEVEL, gold: 0, rank: 12,
    rangedType: 'katana', meleeType: '', yangType: 'mitsutama', yingType: '', armourType: 'suitZaradGi',
  });
  assert.match(own[0].id, /^[A-Za-z0-9]{10}$/);
  // Someone else's download has the top ten and their own rows, not the weak player's.
  const others = board(await ok('downloadHighScores3', { dummy: 'dummy' }, strong[0].token));
  assert.equal(others.some((r) => r.userid === weak.id), false);
  assert.equal(others.filter((r) => r.userid === strong[0].id).length, 1);
});

test('a player without runs gets no row of their own; no row carries private fields', async () => {
  const leader = await newPlayer();
  await postRun(leader, 50000, 1);
  const p = await newPlayer();
  const rows = await ok('downloadHighScores3', { dummy: 'dummy' }, p.token);
  assert.equal(rows.some((r) => r.userid === p.id), false);
  assert.equal(board(rows)[0].userid, leader.id);
  const allowed = ['id', 'userid', 'user', 'score', 'level', 'gold', 'rank', 'rangedType', 'meleeType', 'yangType', 'yingType', 'armourType'];
  for (const r of rows) for (const k of Object.keys(r)) assert.ok(allowed.includes(k), k);
});
