#!/usr/bin/env node
// Serves the browser build (build-web/) over HTTP: the right types for .wasm and the manifest,
// gzip where the browser takes it, no caching by the browser (the service worker keeps the
// offline copy). `make serve` listens on every interface and prints the addresses, the
// machine's LAN address among them, for a phone on the same network.
//   node scripts/serve-web.mjs [DIR] [PORT] [HOST]     (build-web, 8080, 0.0.0.0)
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import { networkInterfaces } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon',
};

// Starts serving `dir`; resolves to the listening server (server.address().port for the port).
export function serve(dir, { port = 8080, host = '0.0.0.0' } = {}) {
  const root = path.resolve(dir);
  const server = createServer(async (req, res) => {
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') {
        res.writeHead(405, { Allow: 'GET, HEAD' }).end();
        return;
      }
      let name = decodeURIComponent(new URL(req.url, 'http://page').pathname);
      if (name.endsWith('/')) name += 'index.html';
      const file = path.resolve(root, '.' + path.posix.normalize(name));
      // Nothing outside the served folder, whatever the address says.
      if (file !== root && !file.startsWith(root + path.sep)) {
        res.writeHead(403).end();
        return;
      }
      const stat = await fs.stat(file).catch(() => null);
      if (!stat || !stat.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const type = TYPES[path.extname(file)] || 'application/octet-stream';
      const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', 'X-Content-Type-Options': 'nosniff' };
      const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '') && type !== 'image/png';
      if (gzip) headers['Content-Encoding'] = 'gzip';
      else headers['Content-Length'] = stat.size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') { res.end(); return; }
      const body = createReadStream(file);
      (gzip ? body.pipe(zlib.createGzip({ level: 6 })) : body).pipe(res);
    } catch (e) {
      res.writeHead(400).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

// The machine's own IPv4 addresses on its networks (what a phone on the same network opens).
export function lanAddresses() {
  return Object.values(networkInterfaces()).flat().filter((a) => a && a.family === 'IPv4' && !a.internal).map((a) => a.address);
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const [dir = 'build-web', port = '8080', host = '0.0.0.0'] = process.argv.slice(2);
  try {
    await fs.access(path.join(dir, 'index.html'));
  } catch {
    console.error(`serve-web: no ${path.join(dir, 'index.html')}: build the page first (make web)`);
    process.exit(1);
  }
  const server = await serve(dir, { port: Number(port), host }).catch((e) => {
    console.error(`serve-web: cannot listen on ${host}:${port}: ${e.message} (PORT=... picks another)`);
    process.exit(1);
  });
  const p = server.address().port;
  console.log(`Dunebolt is served from ${path.resolve(dir)}`);
  console.log(`  on this machine:     http://localhost:${p}/`);
  if (host === '0.0.0.0' || host === '::')
    for (const a of lanAddresses()) console.log(`  on the same network: http://${a}:${p}/`);
  console.log('Ctrl+C stops it.');
}
