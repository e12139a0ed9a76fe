'use strict';
// Strict readers of request fields. A field of the wrong JSON type, a number written with a fraction or an
// exponent, or a value out of range is refused with a plain sentence; nothing is guessed or coerced.

const refuse = (message) => new Parse.Error(Parse.Error.INVALID_VALUE, message);

const INTEGER_TEXT = /^-?(0|[1-9][0-9]{0,14})$/;

function text(params, name, { min = 0, maxBytes = 256, optional = false } = {}) {
  const v = params[name];
  if (v === undefined && optional) return undefined;
  if (typeof v !== 'string') throw refuse(`The field ${name} must be a text.`);
  const bytes = Buffer.byteLength(v, 'utf8');
  if (bytes < min || bytes > maxBytes) throw refuse(`The field ${name} must be ${min} to ${maxBytes} bytes long.`);
  return v;
}

// A whole number sent as a JSON number.
function integer(params, name, { min = -Number.MAX_SAFE_INTEGER, max = Number.MAX_SAFE_INTEGER, optional = false } = {}) {
  const v = params[name];
  if (v === undefined && optional) return undefined;
  if (typeof v !== 'number' || !Number.isSafeInteger(v)) throw refuse(`The field ${name} must be a whole number.`);
  if (v < min || v > max) throw refuse(`The field ${name} must lie between ${min} and ${max}.`);
  return v;
}

// A whole number sent as a JSON string of decimal digits, as the client sends scores and levels.
function integerText(params, name, { min = -Number.MAX_SAFE_INTEGER, max = Number.MAX_SAFE_INTEGER, optional = false } = {}) {
  const v = params[name];
  if (v === undefined && optional) return undefined;
  if (typeof v !== 'string' || !INTEGER_TEXT.test(v)) throw refuse(`The field ${name} must be a whole number written as text.`);
  const n = Number(v);
  if (n < min || n > max) throw refuse(`The field ${name} must lie between ${min} and ${max}.`);
  return n;
}

// Any JSON number (a price the store reports, kept for information only).
function number(params, name, { optional = false } = {}) {
  const v = params[name];
  if (v === undefined && optional) return undefined;
  if (typeof v !== 'number' || !Number.isFinite(v)) throw refuse(`The field ${name} must be a number.`);
  return v;
}

function hasControlCharacters(s) {
  return /[\u0000-\u001f\u007f]/.test(s);
}

module.exports = { refuse, text, integer, integerText, number, hasControlCharacters };
