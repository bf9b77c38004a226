#!/usr/bin/env node
// Serves the page's folder (build-web/site: the files a deployment copies, nothing else of the
// build) over HTTP: the right types for .wasm and the manifest; a file's brotli (.br) or gzip
// (.gz) copy made by the build where the browser takes it (gzip as it goes for a file without
// one); validators, so that a file fetched again unchanged costs a 304. The browser revalidates
// every time (the service worker keeps the offline copy). `make serve` listens on this machine only; HOST=0.0.0.0 offers it to the
// network, and then the machine's LAN addresses are printed for a phone on the same network.
//   node scripts/serve-web.mjs [DIR] [PORT] [HOST]     (build-web/site, 8080, 127.0.0.1)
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
// The build's compressed copies, best first.
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// The encodings the request accepts (a q of 0 refuses one).
function accepted(header) {
  const out = new Set();
  for (const part of (header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

export function serve(dir, { port = 8080, host = '127.0.0.1' } = {}) {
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
      const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', 'X-Content-Type-Options': 'nosniff', Vary: 'Accept-Encoding' };
      let sent = file, size = stat.size, tag = `${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}`;
      const takes = accepted(req.headers['accept-encoding']);
      for (const [encoding, suffix] of ENCODINGS) {
        if (!takes.has(encoding)) continue;
        const copy = await fs.stat(file + suffix).catch(() => null);
        if (!copy || !copy.isFile() || copy.mtimeMs < stat.mtimeMs) continue;  // none, or older than the file
        sent = file + suffix;
        size = copy.size;
        tag += `-${encoding}`;
        headers['Content-Encoding'] = encoding;
        break;
      }
      // A file without the build's copies (one added by hand, an older build's folder) is
      // compressed as it goes, of unknown length.
      const onTheFly = !headers['Content-Encoding'] && takes.has('gzip') && type !== 'image/png';
      if (onTheFly) {
        tag += '-gzip';
        headers['Content-Encoding'] = 'gzip';
      }
      headers.ETag = `"${tag}"`;
      headers['Last-Modified'] = stat.mtime.toUTCString();
      if (req.headers['if-none-match'] === headers.ETag) {
        res.writeHead(304, headers).end();
        return;
      }
      if (!onTheFly) headers['Content-Length'] = size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') { res.end(); return; }
      const body = createReadStream(sent);
      (onTheFly ? body.pipe(zlib.createGzip({ level: 6 })) : body).pipe(res);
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
  const [dir = 'build-web/site', port = '8080', host = '127.0.0.1'] = process.argv.slice(2);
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
  else console.log('  (this machine only: HOST=0.0.0.0 offers it to the network, for a phone)');
  console.log('Ctrl+C stops it.');
}
