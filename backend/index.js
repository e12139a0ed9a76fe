'use strict';
// Starts the game server: Parse Server mounted at /1 (the client posts to rootUrl + "1/functions/NAME"),
// listening on 127.0.0.1 unless told otherwise. Settings come from the environment; backend/run provides
// them. The first process checks the settings, readies the database and starts QUORVEL_SERVER_PROCESSES
// game-server processes (default 1) that share its port; it starts a new one when one ends. Nothing a rule
// depends on lives in a process's memory: the database holds every once-only claim.

const cluster = require('cluster');
const path = require('path');

// Parse's start-up logger writes ./logs unless told otherwise, before any option is read.
process.env.PARSE_SERVER_LOGS_FOLDER = 'null';

const db = require('./cloud/db');
const { sessionLengthSeconds, runBounds } = require('./cloud/settings');

const LISTEN_BACKLOG = 4096;

function required(name) {
  const value = process.env[name];
  if (!value) {
    console.error(`${name} is not set`);
    process.exit(2);
  }
  return value;
}

// Nobody but the server itself (with the master key) reads or writes Parse's own classes. The cloud code
// keeps the game's records in tables of its own (cloud/db.js), so no other class exists or can be made.
// Parse opens its remaining classes (push and job status, hooks, configs, audiences, idempotency) to the
// master key only, whatever their permissions say.
const closed = { find: {}, count: {}, get: {}, create: {}, update: {}, delete: {}, addField: {}, protectedFields: {} };
const parseClasses = ['_User', '_Installation', '_Role', '_Session', '_Product'];
const lockedClasses = parseClasses.map((className) => ({ className, classLevelPermissions: closed }));

const developmentMode = () => process.env.QUORVEL_DEVELOPMENT === '1';

// Refuses to start on settings that would open a door: a development key without development mode, no
// package id for the koban packs, a run bound that is no number.
function checkSettings() {
  for (const name of ['QUORVEL_PORT', 'QUORVEL_DATABASE_URI', 'QUORVEL_APP_ID', 'QUORVEL_REST_KEY', 'QUORVEL_MASTER_KEY']) required(name);
  const { developmentKeysInUse } = require('./cloud/proof');
  const devKeys = developmentKeysInUse();
  if (devKeys.length && !developmentMode()) {
    console.error(`${devKeys.join(' and ')} hold development keys of config/dev-keys.json, whose private halves are public: ` +
      'set the production keys, or start in development mode (QUORVEL_DEVELOPMENT=1, as backend/run does)');
    process.exit(2);
  }
  if (!require('./cloud/catalogue').packageId()) {
    console.error('QUORVEL_PACKAGE_ID must be the game\'s package id (like com.example.game): koban packs are its id, a dot and the pack');
    process.exit(2);
  }
  try {
    runBounds();
  } catch (e) {
    console.error(e.message);
    process.exit(2);
  }
  const processes = serverProcesses();
  if (!processes) {
    console.error('QUORVEL_SERVER_PROCESSES must be a whole number from 1 to 64');
    process.exit(2);
  }
  return { devKeys, processes };
}

function serverProcesses() {
  const raw = process.env.QUORVEL_SERVER_PROCESSES ?? '1';
  const n = /^[0-9]{1,2}$/.test(raw) ? Number(raw) : NaN;
  return n >= 1 && n <= 64 ? n : undefined;
}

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

// Parse's own pool (sessions, users) keeps its idle connections, as the cloud code's does: otherwise a
// burst's session lookups after ten quiet seconds wait for new ones. Parse reads this from the address;
// one that sets it already is left as it is.
function parseDatabaseUri(uri) {
  const url = new URL(uri);
  if (!url.searchParams.has('idleTimeoutMillis')) url.searchParams.set('idleTimeoutMillis', '0');
  return url.toString();
}

// One game-server process: Parse Server and the cloud code on the shared port.
async function worker() {
  const express = require('express');
  const { ParseServer } = require('parse-server');
  const port = Number(required('QUORVEL_PORT'));
  const host = process.env.QUORVEL_LISTEN_HOST || '127.0.0.1';
  const mount = '/1';
  const serverURL = `http://127.0.0.1:${port}${mount}`;

  const server = new ParseServer({
    appId: required('QUORVEL_APP_ID'),
    restAPIKey: required('QUORVEL_REST_KEY'),
    masterKey: required('QUORVEL_MASTER_KEY'),
    masterKeyIps: ['127.0.0.1', '::1'],
    databaseURI: parseDatabaseUri(process.env.QUORVEL_DATABASE_URI),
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
    // Silent, not only below the log level: otherwise Parse still writes every call's input and result
    // out as text on each call before the logger drops the line.
    logLevels: {
      cloudFunctionSuccess: 'silent',
      cloudFunctionError: 'silent',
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
  // Parse readies its own tables at start; processes starting at once on one database would race there.
  await db.exclusively('quorvel parse start', () => server.start());
  // A database away now is no reason not to start: the connections are then opened as calls need them.
  await db.warm().catch((e) => console.error(`database connections not opened at start: ${e.message}`));

  const app = express();
  app.disable('x-powered-by');
  // Healthy means this process answers and reaches the database; a load balancer sends nothing to a process
  // that is not.
  app.get(`${mount}/health`, async (req, res) => {
    const ok = await db.reachable();
    res.status(ok ? 200 : 503).json({ status: ok ? 'ok' : 'unavailable' });
  });
  app.use(mount, server.app);
  // A database connection that breaks (a database restart) with nobody listening on it raises an uncaught
  // error, on which Parse's own handler (set up with its app) would end the process: that error ends the
  // connection only. Anything else still ends the process, and the first process starts another.
  process.removeAllListeners('uncaughtException');
  process.on('uncaughtException', (e) => {
    if (e && (typeof e.severity === 'string' || e.message === 'Connection terminated unexpectedly')) {
      console.error(`database connection lost: ${e.message}`);
      return;
    }
    console.error('uncaught:', e && e.stack ? e.stack : e);
    process.exit(1);
  });
  // Many installations start their synchronisation at once; connections they open together must wait in
  // the kernel's queue rather than be dropped and retried seconds later (the kernel caps this at somaxconn).
  const listener = app.listen(port, host, LISTEN_BACKLOG);
  // Clients keep connections open between calls; the server must not be the first to drop an idle one,
  // or a request sent at that moment is lost.
  listener.keepAliveTimeout = 60000;
  listener.headersTimeout = 65000;
  listener.on('error', (e) => {
    console.error(`cannot listen on ${host}:${port}: ${e.message}`);
    process.exit(1);
  });

  let stopping = false;
  const stop = () => {
    if (stopping) return;
    stopping = true;
    listener.close();
    Promise.resolve(server.handleShutdown && server.handleShutdown())
      .catch(() => {})
      .then(() => db.close())
      .finally(() => process.exit(0));
    setTimeout(() => process.exit(0), 3000).unref();
  };
  process.on('SIGTERM', stop);
  // The first process stops its workers itself; a Ctrl-C reaching the whole group is left to it.
  process.on('SIGINT', () => {});
  // The first process is gone (killed): nothing would stop this one.
  process.on('disconnect', stop);
}

// The first process: settings, database, and the game-server processes, each started once the one before
// listens, each replaced when it ends. Only the first one's failing to start (a port in use, say) ends
// the server; a later one is tried again, as when the database is away for a while.
async function primary() {
  const { devKeys, processes } = checkSettings();
  if (developmentMode()) console.log(`development mode${devKeys.length ? `: ${devKeys.join(' and ')} hold development keys` : ''}`);
  await db.migrate();
  await db.close();

  const port = Number(process.env.QUORVEL_PORT);
  let stopping = false;
  let started = false;
  const start = () =>
    new Promise((resolve, reject) => {
      const w = cluster.fork();
      let listened = false;
      w.once('listening', () => {
        listened = true;
        resolve(w);
      });
      w.once('exit', (code, signal) => {
        if (stopping) return;
        if (!listened && !started) return reject(new Error(`a server process ended before it listened (${signal || code})`));
        console.error(`server process ${w.process.pid} ended (${signal || code}); starting another`);
        resolve(undefined);
        setTimeout(() => { if (!stopping) start(); }, 1000);
      });
    });
  const stop = () => {
    if (stopping) return;
    stopping = true;
    const workers = Object.values(cluster.workers);
    let left = workers.length;
    if (!left) process.exit(0);
    for (const w of workers) {
      w.once('exit', () => --left || process.exit(0));
      w.process.kill('SIGTERM');
    }
    setTimeout(() => process.exit(0), 4000).unref();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);

  await start();
  started = true;
  for (let i = 1; i < processes; i++) await start();
  console.log(`quorvel backend listening on http://127.0.0.1:${port}/1 with ${processes} server process${processes > 1 ? 'es' : ''}`);
}

(cluster.isPrimary ? primary() : worker()).catch((e) => {
  console.error(`the backend could not start: ${e.message}`);
  process.exit(1);
});
