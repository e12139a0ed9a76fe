'use strict';
// The bounds of a finished run, from the game's own rules and set generously (settings.runBounds), so an
// honest run never meets one. A run beyond a bound is still confirmed to the client, whose record would
// otherwise stay pending for good, but it credits nothing, changes no item and stays off the leaderboards.

const catalogue = require('./catalogue');
const { runBounds } = require('./settings');

const bounds = runBounds();

// Steps alive in the run: the score grows by one per step and by 50 per koban.
const stepsOf = (run) => run.score - 50 * run.gold;

// Why this run cannot be the game's, or null when it can. run: { level, score, gold, slots: [{ slot, type,
// delta }] }, the fields already checked for their shape.
function outOfBounds(run) {
  const { min, max } = catalogue.playableLevels;
  if (run.level < min || run.level > max) return `level ${run.level} cannot be played`;
  const steps = stepsOf(run);
  if (steps < 0) return `${run.gold} kobans need a score of at least ${50 * run.gold}`;
  if (run.gold > bounds.kobansPerStep * steps + bounds.kobansAllowance) return `${run.gold} kobans in ${steps} steps`;
  for (const { slot, type, delta } of run.slots) {
    if (slot === 'ranged') {
      if (type !== '' && !catalogue.itemOfKind(type, 'ranged')) return `${type} is no ranged weapon`;
      if (delta === 0) continue;
      if (delta > 0 && type !== 'shuriken') return `${type || 'no weapon'} gained ${delta}`;
      if (delta > 0 && delta > bounds.pickupsPerStep * steps + bounds.pickupsAllowance) return `${delta} shurikens picked up in ${steps} steps`;
      if (delta < 0 && (type === '' || catalogue.items[type].oneOff)) return `${type || 'no weapon'} used up ${-delta}`;
    } else if (slot === 'yang') {
      if (type !== '' && !catalogue.itemOfKind(type, 'power')) return `${type} is no power`;
      if (delta > 0) return `${type || 'no power'} gained ${delta}`;
      if (delta < 0 && type === '') return `no power used up ${-delta}`;
    } else if (slot === 'armour') {
      if (type !== '' && !catalogue.itemOfKind(type, 'garb')) return `${type} is no garb`;
      if (delta !== 0) return `the garb changed by ${delta}`;
    } else if (delta !== 0) {
      return `the ${slot} slot changed by ${delta}`;
    }
  }
  return null;
}

module.exports = { bounds, outOfBounds, stepsOf };
