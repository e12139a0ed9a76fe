'use strict';
// Starts the game server: Parse Server mounted at /1 (the client posts to rootUrl + "1/functions/NAME"),
// listening on 127.0.0.1 only. Settings come from the environment; backend/run provides them.

const path = require('path');

// Parse's start-up logger writes ./logs unless told otherwise, before any option is read.
process.env.PARSE_SERVER_LOGS_FOLDER = 'null';

const express = require('express');
const { ParseServer } = require('parse-server');
const db = require('./cloud/db');
const { sessionLengthSeconds } = require('./cloud/settings');

function required(name) {
  const value = process.env[name];
  if (!value) {
    console.error(`${name} is not set`);
    process.exit(2);
  }
  return value;
}

// Nobody but the server itself (with the master key) reads or writes these system classes.
const closed = { find: {}, count: {}, get: {}, create: {}, update: {}, delete: {}, addField: {}, protectedFields: {} };
const lockedClasses = ['_User', '_Installation', '_Role', '_Session'].map((className) => ({ className, classLevelPermissions: closed }));

// Account creation and restores are the only calls without a session: each address may make so many of
// them a minute (QUORVEL_ACCOUNT_CALLS_PER_MINUTE, 0 for no limit).
function accountRateLimits() {
  const perMinute = Number(process.env.QUORVEL_ACCOUNT_CALLS_PER_MINUTE ?? 600);
  if (!Number.isInteger(perMinute) || perMinute <= 0) return [];
  return ['CreateUser2', 'getUserAccountFromGPGS', 'getUserAccountFromGC'].map((name) => ({
    requestPath: `/functions/${name}`,
    requestTimeWindow: 60000,
    requestCount: perMinute,
    errorResponseMessage: 'Too many accounts were asked for from here. Please try again in a minute.',
    // Parse exempts 127.0.0.1 unless told otherwise; no cloud code of ours calls these functions itself.
    includeInternalRequests: true,
  }));
}

async function main() {
  const port = Number(required('QUORVEL_PORT'));
  const mount = '/1';
  const serverURL = `http://127.0.0.1:${port}${mount}`;
  required('QUORVEL_DATABASE_URI');
  await db.migrate();

  const server = new ParseServer({
    appId: required('QUORVEL_APP_ID'),
    restAPIKey: required('QUORVEL_REST_KEY'),
    masterKey: required('QUORVEL_MASTER_KEY'),
    masterKeyIps: ['127.0.0.1', '::1'],
    databaseURI: process.env.QUORVEL_DATABASE_URI,
    cloud: path.join(__dirname, 'cloud', 'main.js'),
    serverURL,
    mountPath: mount,
    allowClientClassCreation: false,
    enableAnonymousUsers: false,
    sessionLength: sessionLengthSeconds,
    expireInactiveSessions: false,
    enforcePrivateUsers: true,
    schema: { definitions: lockedClasses, lockSchemas: true, strict: true },
    // No log files, and no request bodies or results in the log: they hold passwords and session tokens.
    logsFolder: null,
    verbose: false,
    logLevel: 'warn',
    logLevels: {
      cloudFunctionSuccess: 'silly',
      cloudFunctionError: 'silly',
      triggerAfter: 'silly',
      triggerBeforeSuccess: 'silly',
      triggerBeforeError: 'silly',
      signupUsernameTaken: 'silly',
    },
    mountGraphQL: false,
    rateLimit: accountRateLimits(),
    // The largest honest request is a store receipt of a few kilobytes.
    maxUploadSize: '256kb',
    // The game stores no files, and the safer of Parse's coming defaults are taken now.
    fileUpload: { enableForPublic: false, enableForAnonymousUser: false, enableForAuthenticatedUser: false, allowedFileUrlDomains: [] },
    readOnlyMasterKeyIps: ['127.0.0.1', '::1'],
    allowAggregationForReadOnlyMasterKey: false,
    installation: { duplicateDeviceTokenActionEnforceAuth: true },
    pages: { encodePageParamHeaders: true },
    requestComplexity: { includeDepth: 10, includeCount: 100, subqueryDepth: 10, queryDepth: 10, graphQLDepth: 20, graphQLFields: 200, batchRequestLimit: 100 },
    protectedFieldsOwnerExempt: false,
    protectedFieldsTriggerExempt: true,
    protectedFieldsSaveResponseExempt: false,
  });
  await server.start();

  const app = express();
  app.disable('x-powered-by');
  app.use(mount, server.app);
  const listener = app.listen(port, '127.0.0.1');
  // Clients keep connections open between calls; the server must not be the first to drop an idle one,
  // or a request sent at that moment is lost.
  listener.keepAliveTimeout = 60000;
  listener.headersTimeout = 65000;
  listener.on('error', (e) => {
    console.error(`cannot listen on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  });
  listener.on('listening', () => console.log(`quorvel backend listening on ${serverURL}`));

  const stop = () => {
    listener.close();
    Promise.resolve(server.handleShutdown && server.handleShutdown())
      .catch(() => {})
      .then(() => db.close())
      .finally(() => process.exit(0));
    setTimeout(() => process.exit(0), 3000).unref();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main().catch((e) => {
  console.error(`the backend could not start: ${e.message}`);
  process.exit(1);
});
