'use strict';
// Per-call latency of the cloud functions, one call after another, as the game makes them:
//   backend/run node backend/bench/latency.js [CALLS]
// Prints the median and the 95th percentile in milliseconds for each function.

const { call, newPlayer } = require('../test/support');

const calls = Number(process.argv[2] || 200);

async function measure(label, paramsFor, token) {
  const name = label.split(' ')[0];
  const times = [];
  for (let i = 0; i < calls; i++) {
    const start = process.hrtime.bigint();
    const { status, body } = await call(name, paramsFor(i), token);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
    if (status !== 200) throw new Error(`${name} answered ${status}: ${JSON.stringify(body)}`);
  }
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(1);
  console.log(`${label.padEnd(22)} median ${at(0.5)} ms   p95 ${at(0.95)} ms   (${calls} calls)`);
}

(async () => {
  const p = await newPlayer();
  const run = (i) => ({ level: '1', score: '5000', gold: 10, shuriken: 0, localid: i + 1, username: p.username, deviceID: 'bench', rangedType: 'shuriken', rangedDelta: '-1' });
  await measure('getMyGold', () => ({ dummy: 'dummy' }), p.token);
  await measure('levelCompleted2', run, p.token);
  await measure('levelCompleted2 repeat', () => run(0), p.token);
  await measure('uploadProductPurchase', (i) => ({ cost: 1000, localid: i + 1, deviceID: 'bench', itemId: 'shuriken' }), p.token);
  await measure('downloadMyItems', () => ({ myItems: {} }), p.token);
  await measure('downloadHighScores3', () => ({ dummy: 'dummy' }), p.token);
})().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
