#!/usr/bin/env node
// Fills in the Content Security Policy of a built index.html: the page runs only its own files
// and the inline script and style it was built with, named by their SHA-256 hashes in place of
// @SCRIPT_HASHES@ and @STYLE_HASHES@. Run on the copy in the site folder, after every other edit.
//   node scripts/web-csp.mjs SITE/index.html
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';

const file = process.argv[2];
if (!file) throw new Error('usage: node scripts/web-csp.mjs INDEX_HTML');
let html = readFileSync(file, 'utf8');
const hashes = (re) => [...html.matchAll(re)].map((m) => `'sha256-${createHash('sha256').update(m[1], 'utf8').digest('base64')}'`);
const scripts = hashes(/<script(?![^>]*\ssrc=)[^>]*>([\s\S]*?)<\/script>/g);
const styles = hashes(/<style[^>]*>([\s\S]*?)<\/style>/g);
if (!html.includes('@SCRIPT_HASHES@') || !html.includes('@STYLE_HASHES@'))
  throw new Error(`${file}: no Content-Security-Policy with @SCRIPT_HASHES@ and @STYLE_HASHES@ to fill in`);
html = html.replace('@SCRIPT_HASHES@', scripts.join(' ')).replace('@STYLE_HASHES@', styles.join(' '));
writeFileSync(file, html);
