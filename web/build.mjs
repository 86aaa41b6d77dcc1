// Bundles the page: the core (build-web/core/vorlux-core.js), CodeMirror and the shipped
// examples, exercises and help pages into build-web/site/ (index.html, vorlux.js,
// vorlux.css). Usage: node web/build.mjs [OUT-DIR]
import * as esbuild from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const web = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(web, '..');
const out = path.resolve(process.argv[2] || path.join(root, 'build-web', 'site'));
const core = path.join(root, 'build-web', 'core', 'vorlux-core.js');

function files(dir, ext) {
  const result = {};
  for (const name of fs.readdirSync(dir).sort())
    if (name.endsWith(ext)) result[name] = fs.readFileSync(path.join(dir, name), 'utf8');
  return result;
}
function assets() {
  const help = { ...files(path.join(root, 'workbench', 'qt', 'help'), '.html'), ...files(path.join(web, 'help'), '.html') };
  const helpTitles = {};
  for (const [name, html] of Object.entries(help)) helpTitles[name] = (html.match(/<title>([^<]*)/) || [])[1] || name;
  // The contents page first, the browser's own page second.
  const order = ['inhalt.html', 'browser.html'];
  const sorted = Object.fromEntries([...order.filter((n) => help[n]).map((n) => [n, help[n]]),
    ...Object.entries(help).filter(([n]) => !order.includes(n))]);
  sorted['hilfe.css'] = fs.readFileSync(path.join(root, 'workbench', 'qt', 'help', 'hilfe.css'), 'utf8');
  return {
    examples: files(path.join(root, 'examples'), '.ass'),
    exercises: files(path.join(root, 'aufgaben'), '.aufgabe'),
    help: sorted,
    helpTitles,
  };
}

const virtual = {
  name: 'vorlux',
  setup(build) {
    build.onResolve({ filter: /^vorlux-core$/ }, () => ({ path: core }));
    build.onResolve({ filter: /^vorlux-assets$/ }, () => ({ path: 'vorlux-assets', namespace: 'vorlux' }));
    build.onLoad({ filter: /.*/, namespace: 'vorlux' }, () => ({
      contents: `export default ${JSON.stringify(assets())};`, loader: 'js',
    }));
  },
};

if (!fs.existsSync(core)) {
  console.error(`Der Kern fehlt: ${core} (web/build.sh baut ihn)`);
  process.exit(1);
}
fs.mkdirSync(out, { recursive: true });
await esbuild.build({
  entryPoints: [path.join(web, 'src', 'main.js')],
  bundle: true,
  format: 'iife',
  minify: true,
  target: 'es2020',
  outfile: path.join(out, 'vorlux.js'),
  plugins: [virtual],
  logLevel: 'warning',
  logOverride: { 'empty-import-meta': 'silent' },
});
fs.copyFileSync(path.join(web, 'index.html'), path.join(out, 'index.html'));
fs.copyFileSync(path.join(web, 'src', 'vorlux.css'), path.join(out, 'vorlux.css'));
console.log(`Seite gebaut: ${out}`);
