// The page's server (scripts/serve-web.mjs) on a folder like the build's site: only that folder,
// the build's compressed copies sent as they are to a browser that takes them, and a file fetched
// again unchanged answered with a 304.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from '../../scripts/serve-web.mjs';

const get = (port, name, headers = {}) => new Promise((done, fail) => {
  request({ host: '127.0.0.1', port, path: name, headers }, (res) => {
    const parts = [];
    res.on('data', (p) => parts.push(p));
    res.on('end', () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
  }).on('error', fail).end();
});

describe('the page\'s server', () => {
  let root, server, port;
  const code = Buffer.from('(function(){' + 'var a=1;'.repeat(500) + '})();');
  before(async () => {
    root = mkdtempSync(path.join(tmpdir(), 'dunebolt-serve-'));
    mkdirSync(path.join(root, 'site'));
    writeFileSync(path.join(root, 'CMakeCache.txt'), 'HOME=/home/someone\n');
    writeFileSync(path.join(root, 'site', 'dunebolt.js'), code);
    writeFileSync(path.join(root, 'site', 'dunebolt.js.br'), zlib.brotliCompressSync(code));
    writeFileSync(path.join(root, 'site', 'dunebolt.js.gz'), zlib.gzipSync(code));
    writeFileSync(path.join(root, 'site', 'index.html'), '<!doctype html>');
    writeFileSync(path.join(root, 'site', 'extra.js'), code);
    server = await serve(path.join(root, 'site'), { port: 0 });
    port = server.address().port;
  });
  after(() => {
    server?.close();
    rmSync(root, { recursive: true, force: true });
  });

  test('listens on this machine only, unless told otherwise', () => {
    assert.equal(server.address().address, '127.0.0.1');
  });

  test('serves the site folder and nothing beside it', async () => {
    assert.equal((await get(port, '/')).status, 200);
    for (const name of ['/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/CMakeCache.txt'])
      assert.equal((await get(port, name)).status === 200, false, name);
  });

  const encodings = [
    ['br, gzip', 'br', (b) => zlib.brotliDecompressSync(b)],
    ['gzip, deflate', 'gzip', (b) => zlib.gunzipSync(b)],
    ['br;q=0, gzip', 'gzip', (b) => zlib.gunzipSync(b)],
    ['identity', undefined, (b) => b],
  ];
  for (const [accept, encoding, decode] of encodings) {
    test(`Accept-Encoding "${accept}": ${encoding || 'the file itself'}, with its length`, async () => {
      const r = await get(port, '/dunebolt.js', { 'Accept-Encoding': accept });
      assert.equal(r.status, 200);
      assert.equal(r.headers['content-encoding'], encoding);
      assert.equal(Number(r.headers['content-length']), r.body.length);
      assert.deepEqual(decode(r.body), code);
    });
  }

  test('a file without compressed copies is gzipped as it goes', async () => {
    const r = await get(port, '/extra.js', { 'Accept-Encoding': 'br, gzip' });
    assert.equal(r.headers['content-encoding'], 'gzip');
    assert.deepEqual(zlib.gunzipSync(r.body), code);
  });

  test('a file fetched again unchanged is a 304, a changed one is sent whole', async () => {
    const first = await get(port, '/index.html');
    assert.equal((await get(port, '/index.html', { 'If-None-Match': first.headers.etag })).status, 304);
    await new Promise((r) => setTimeout(r, 20));
    writeFileSync(path.join(root, 'site', 'index.html'), '<!doctype html><title>new</title>');
    assert.equal((await get(port, '/index.html', { 'If-None-Match': first.headers.etag })).status, 200);
  });
});
