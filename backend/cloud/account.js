'use strict';
// Accounts: creation with the player's chosen name, linking a game-services player to the signed-in
// account, and restoring an account on a new device. A restore opens a session only against a signature of
// the player id by the game services; a bare player id opens nothing.

const crypto = require('crypto');
const db = require('./db');
const player = require('./player');
const proof = require('./proof');
const { refuse, text, hasControlCharacters } = require('./validate');
const { sessionLengthSeconds } = require('./settings');

// Parse usernames are unique, so a name in use is refused; the client shows this text followed by its
// own invitation to choose another name.
async function createUser2(request) {
  const username = text(request.params, 'username', { min: 1, maxBytes: 30 });
  const password = text(request.params, 'password', { min: 8, maxBytes: 128 });
  if (hasControlCharacters(username)) throw refuse('The name cannot hold control characters.');

  const user = new Parse.User();
  user.set('username', username);
  user.set('password', password);
  try {
    await user.signUp(null, { useMasterKey: true, installationId: request.installationId || crypto.randomUUID() });
  } catch (e) {
    // Two sign-ups with one name at once: the loser meets the unique index instead of the check.
    if (e.code === Parse.Error.USERNAME_TAKEN || e.code === Parse.Error.DUPLICATE_VALUE) throw new Parse.Error(Parse.Error.USERNAME_TAKEN, `The name ${username} is already taken.`);
    console.error('CreateUser2: sign-up failed with code', e.code);
    throw new Parse.Error(Parse.Error.INTERNAL_SERVER_ERROR, 'The account could not be created.');
  }
  await player.ensurePlayer(db, user.id);
  return {
    sessionToken: user.getSessionToken(),
    objectId: user.id,
    username: user.get('username'),
    ...(await player.levelFlags(db, user.id)),
  };
}

// The column of game.player that holds each platform's player id.
const platforms = {
  GPGSID: 'gpgs_id',
  GCID: 'gc_id',
};

function verifiedPlayerId(params, field) {
  const playerId = text(params, field, { min: 1, maxBytes: 256 });
  const signature = params.proof;
  if (!proof.verifyPlayerId(playerId, signature)) throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'The game-services player could not be verified.');
  return playerId;
}

function registerToUserAccount(field) {
  const column = platforms[field];
  return async (request) => {
    const userId = player.requireUser(request);
    const playerId = verifiedPlayerId(request.params, field);
    await player.ensurePlayer(db, userId);
    try {
      await db.query(`UPDATE game.player SET ${column} = $2 WHERE user_id = $1`, [userId, playerId]);
    } catch (e) {
      // A player id already linked to another account stays with it: a link is never moved silently.
      if (e.code === '23505') throw new Parse.Error(Parse.Error.DUPLICATE_VALUE, 'This game-services player is already linked to another account.');
      throw e;
    }
    return { linked: true };
  };
}

// A new session for an existing user, made with the master key the way a log-in makes one.
async function openSession(userId, installationId) {
  const sessionToken = `r:${crypto.randomBytes(16).toString('hex')}`;
  const expiresAt = new Date(Date.now() + sessionLengthSeconds * 1000);
  const response = await fetch(`${Parse.serverURL}/sessions`, {
    method: 'POST',
    headers: {
      'Content-Type': 'application/json',
      'X-Parse-Application-Id': Parse.applicationId,
      'X-Parse-Master-Key': Parse.masterKey,
    },
    body: JSON.stringify({
      user: { __type: 'Pointer', className: '_User', objectId: userId },
      sessionToken,
      expiresAt: { __type: 'Date', iso: expiresAt.toISOString() },
      createdWith: { action: 'login', authProvider: 'gameServices' },
      installationId,
    }),
  });
  if (!response.ok) {
    console.error('restore: the session could not be stored, status', response.status);
    throw new Parse.Error(Parse.Error.INTERNAL_SERVER_ERROR, 'The account could not be restored.');
  }
  return sessionToken;
}

function getUserAccountFrom(field) {
  const column = platforms[field];
  return async (request) => {
    const playerId = verifiedPlayerId(request.params, field);
    const { rows } = await db.query(`SELECT user_id FROM game.player WHERE ${column} = $1`, [playerId]);
    if (!rows.length) throw new Parse.Error(Parse.Error.OBJECT_NOT_FOUND, 'No account is linked to this game-services player.');
    const userId = rows[0].user_id;
    const user = await new Parse.Query(Parse.User).get(userId, { useMasterKey: true });
    const sessionToken = await openSession(userId, request.installationId || crypto.randomUUID());
    return {
      sessionToken,
      objectId: userId,
      username: user.get('username'),
      gold: await player.gold(db, userId),
      ...(await player.levelFlags(db, userId)),
    };
  };
}

module.exports = {
  CreateUser2: createUser2,
  registerGPGSToUserAccount: registerToUserAccount('GPGSID'),
  registerGCToUserAccount: registerToUserAccount('GCID'),
  getUserAccountFromGPGS: getUserAccountFrom('GPGSID'),
  getUserAccountFromGC: getUserAccountFrom('GCID'),
};
