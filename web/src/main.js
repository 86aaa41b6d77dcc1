// Vorlux im Browser: the page around the core. It renders the machine window model's state
// and forwards every event to the core (bindings.cpp); the rules are the core's.
import VorluxCore from 'vorlux-core';
import assets from 'vorlux-assets';
import { EditorView } from '@codemirror/view';
import {
  makeState, breakpointLines, setBreakpointLines, showErrorLine, showStopLine,
} from './editor.js';

const $ = (id) => document.getElementById(id);
const kStore = 'vorlux.';  // localStorage keys
const kRegisterNames = ['Befehlszähler', 'Adressregister', 'Vergleichsreg.', 'Befehlsregister',
  'Ausgaberegister', 'Eingaberegister'];
const kEncodingUtf8 = 0;

let M = null;        // the core module
let core = null;     // its Workbench
let view = null;     // the CodeMirror view
let docs = [];       // {name, text, readOnly, encoding, breakpoints, state}
let active = 0;
let settings = load('settings', { memSize: 1024, registers: 3, stacks: 0 });
let assembledDoc = null;  // the document whose program is loaded, unchanged since
let exercise = null;      // {name, text, parsed}

function load(key, fallback) {
  try {
    const v = localStorage.getItem(kStore + key);
    return v === null ? fallback : JSON.parse(v);
  } catch { return fallback; }
}
let storeFailed = false;
function store(key, value) {
  try {
    localStorage.setItem(kStore + key, JSON.stringify(value));
    storeFailed = false;
  } catch {
    if (storeFailed) return;
    storeFailed = true;
    showMessage('Der Speicher des Browsers ist voll: Die Texte bleiben nur, solange diese Seite offen ist. Lade sie mit „Speichern“ herunter oder schließe nicht benötigte Editorfenster.');
  }
}

// --- Text in the model's form: CR LF line breaks, caret in bytes ----------------------
const encoder = new TextEncoder();
const utf8Length = (s) => encoder.encode(s).length;
const toCrLf = (s) => s.replace(/\r\n|\r|\n/g, '\r\n');
function fromModelCaret(text, caret) {  // model text (CR LF) and byte caret to LF text offset
  const bytes = encoder.encode(text).slice(0, caret);
  return new TextDecoder().decode(bytes).replace(/\r\n/g, '\n').length;
}

// --- Documents --------------------------------------------------------------------------
function saveDocs() {
  store('docs', docs.map((d) => ({
    name: d.name, text: d.state ? d.state.doc.toString() : d.text, readOnly: d.readOnly,
    encoding: d.encoding, breakpoints: d.state ? breakpointLines(d.state) : d.breakpoints,
  })));
  store('active', active);
}

function stateFor(doc) {
  if (!doc.state) {
    doc.state = makeState(doc.text, {
      classify: (text) => core.classify(text),
      readOnly: doc.readOnly,
      label: doc.readOnly ? 'Listing' : 'Quelltext',
      onChange: (state) => {
        doc.state = state;
        if (assembledDoc === doc) assembledDoc = null;
        $('editorMessage').textContent = '';
        $('editorMode').textContent = '';
        saveDocs();
      },
    });
  }
  return doc.state;
}

function nextNoname() {
  for (let n = 1; ; ++n) {
    const name = `NONAME${n}.ASS`;
    if (!docs.some((d) => d.name === name)) return name;
  }
}

function openDoc(name, text, { readOnly = false, encoding = kEncodingUtf8, breakpoints = [] } = {}) {
  let i = docs.findIndex((d) => d.name === name && d.readOnly === readOnly);
  if (i >= 0 && readOnly) {
    docs[i].text = text;
    docs[i].state = null;
  } else if (i < 0 || !readOnly) {
    docs.push({ name, text, readOnly, encoding, breakpoints });
    i = docs.length - 1;
  }
  activate(i);
  if (breakpoints.length) setBreakpointLines(view, breakpoints);
  saveDocs();
  return docs[i];
}

function activate(i) {
  if (view && docs[active]) docs[active].state = view.state;
  active = Math.max(0, Math.min(i, docs.length - 1));
  const doc = docs[active];
  const fresh = !doc.state;
  view.setState(stateFor(doc));
  if (fresh && doc.breakpoints && doc.breakpoints.length) setBreakpointLines(view, doc.breakpoints);
  renderTabs();
  saveDocs();
}

function closeDoc(i) {
  if (docs[i] === assembledDoc) assembledDoc = null;
  docs.splice(i, 1);
  if (!docs.length) docs.push({ name: nextNoname(), text: '', readOnly: false, encoding: kEncodingUtf8, breakpoints: [] });
  if (active >= docs.length || i <= active) active = Math.max(0, active - (i <= active ? 1 : 0));
  view.setState(stateFor(docs[active]));
  renderTabs();
  saveDocs();
}

function renderTabs() {
  const tabs = $('tabs');
  tabs.replaceChildren();
  docs.forEach((d, i) => {
    const tab = document.createElement('div');
    tab.setAttribute('role', 'tab');
    tab.setAttribute('aria-selected', String(i === active));
    tab.tabIndex = i === active ? 0 : -1;
    tab.textContent = d.name;
    tab.setAttribute('aria-label', d.name);
    tab.addEventListener('click', (e) => { if (!e.target.classList.contains('tab-close')) activate(i); });
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'tab-close';
    close.textContent = '×';
    close.setAttribute('aria-label', `${d.name} schließen`);
    close.addEventListener('click', () => closeDoc(i));
    tab.append(close);
    tabs.append(tab);
  });
}

const activeDoc = () => docs[active];
const activeText = () => view.state.doc.toString();

// --- The machine window -----------------------------------------------------------------
const regEls = [];
const stackEls = [];
function makeDisplay(parent, id, label) {
  const box = document.createElement('div');
  box.className = 'reg';
  const l = document.createElement('label');
  l.htmlFor = id;
  l.textContent = label;
  const o = document.createElement('output');
  o.id = id;
  o.setAttribute('aria-label', label);
  box.append(l, o);
  parent.append(box);
  return { box, label: l, out: o };
}
function buildMachine() {
  for (let i = 0; i < 22; ++i) {
    const parent = i < 4 ? $('Steuerwerk') : i < 6 ? $('ioRegs') : $('Prozessor1');
    regEls[i] = makeDisplay(parent, `reg${i}`, i < 6 ? kRegisterNames[i] : i === 6 ? 'Akku' : `Register ${i - 6}`);
  }
  // The input register left, the output register right, as on the desktop.
  $('ioRegs').append(regEls[5].box, regEls[4].box);
  for (let j = 0; j < 16; ++j) stackEls[j] = makeDisplay($('stacks'), `stack${j}`, `Stack ${j}`);
}

function applyDisplay(el, d) {
  if (el.out.textContent !== d.text) el.out.textContent = d.text;
  if (el.label.textContent !== d.label) {
    el.label.textContent = d.label;
    el.out.setAttribute('aria-label', d.label);
  }
  el.box.classList.toggle('inactive', d.colour === 'face');
  el.box.classList.toggle('changed', d.changed);
}

const viewLists = [$('ProgSpeicher'), $('DatenSpeicher')];
function lineClass(l) {
  return (l.selected ? 'selected ' : '') + (l.changed ? 'changed ' : '') + (l.breakpoint ? 'bp' : '');
}
function applyLine(li, l) {
  li.textContent = l.text;
  li.className = lineClass(l);
}
function renderView(v, s) {
  const list = viewLists[v];
  if (s.lines) {
    const frag = document.createDocumentFragment();
    for (const l of s.lines) {
      const li = document.createElement('li');
      applyLine(li, l);
      frag.append(li);
    }
    list.replaceChildren(frag);
  }
  if (s.changed) for (const [i, l] of Object.entries(s.changed)) if (list.children[i]) applyLine(list.children[i], l);
  if (s.selected) {
    for (const li of list.querySelectorAll('li.selected')) li.classList.remove('selected');
    for (const i of s.selected) list.children[i]?.classList.add('selected');
    const current = list.children[s.current];
    if (current) scrollIntoList(list, current);
  }
}
function scrollIntoList(list, li) {
  const top = li.offsetTop - list.offsetTop, bottom = top + li.offsetHeight;
  if (top < list.scrollTop) list.scrollTop = top;
  else if (bottom > list.scrollTop + list.clientHeight) list.scrollTop = bottom - list.clientHeight;
}

function renderOutput(s) {
  const out = $('Ausgabefenster');
  if (s.output) out.replaceChildren();
  const lines = s.output || s.outputAppend || [];
  const frag = document.createDocumentFragment();
  for (const t of lines) {
    const li = document.createElement('li');
    li.textContent = t;
    frag.append(li);
  }
  out.append(frag);
  if (s.outputCurrent !== undefined) {
    out.querySelector('li.selected')?.classList.remove('selected');
    const cur = out.children[s.outputCurrent];
    if (cur) { cur.classList.add('selected'); scrollIntoList(out, cur); }
  }
}

let timer = null;
let timerInterval = 1000;
let timerLast = 0;
function setTimer(enabled, interval) {
  if (enabled && timer && interval === timerInterval) return;
  timerInterval = interval;
  if (timer) { clearInterval(timer); timer = null; }
  if (!enabled) return;
  timerLast = performance.now();
  // Short intervals: the browser's timer is coarser, so each tick catches up the ticks due.
  timer = setInterval(onTick, Math.max(interval, 4));
}
function onTick() {
  const now = performance.now();
  let due = interval4(now);
  let more = false;
  while (due-- > 0 && timer && !more) {
    more = core.timerTick();
    // The timer's state after the tick, without painting in between.
    const t = core.timerState();
    if (!t.enabled) { setTimer(false, t.interval); break; }
  }
  refresh();
  if (more) scheduleSlice();
}
function interval4(now) {
  if (timerInterval >= 4) { timerLast = now; return 1; }
  const due = Math.min(Math.floor((now - timerLast) / timerInterval), 50);
  timerLast += due * timerInterval;
  return due;
}

function refresh(all = false) {
  const s = core.state(all);
  if (s.status !== undefined) $('Meldungszeile').textContent = s.status;
  if (s.caption !== undefined) $('caption').textContent = s.caption;
  for (const [i, d] of Object.entries(s.registers)) applyDisplay(regEls[i], d);
  for (const [j, d] of Object.entries(s.stacks)) applyDisplay(stackEls[j], d);
  renderView(0, s.views[0]);
  renderView(1, s.views[1]);
  renderOutput(s);
  if (s.input !== undefined) {
    const ta = $('Eingabefenster');
    const text = s.input.replace(/\r\n/g, '\n');
    if (ta.value !== text) ta.value = text;
    const caret = fromModelCaret(s.input, s.inputCaret);
    ta.setSelectionRange(caret, caret);
  }
  if (s.timer !== undefined) setTimer(s.timer, s.interval);
  if (s.focus === 1 && document.activeElement !== $('Eingabefenster')) $('Eingabefenster').focus();
  for (const r of document.querySelectorAll('input[name=mode]')) r.checked = Number(r.value) === s.mode;
  if (s.messages) showMessage(s.messages.join('\n'));
  // The machine's line in the editor of the program it runs.
  const doc = activeDoc();
  if (assembledDoc === doc) showStopLine(view, s.sliceWaiting ? 0 : s.stopLine);
  const menu = core.menu();
  $('assemble').disabled = !menu.assemble;
  $('start').disabled = !menu.start;
  $('reset').disabled = !menu.reset;
  $('stepBack').disabled = !menu.stepBack;
  $('saveCod').disabled = !menu.saveCod;
  // Only what changed: an attribute of the body makes the browser restyle the page.
  const running = s.running ? 'ja' : 'nein';
  if (document.body.dataset.running !== running) document.body.dataset.running = running;
  if (!s.sliceWaiting) document.body.dataset.steps = String(s.steps);
}

// A run-mode run goes on in slices; between two of them the page answers.
let slicePending = false;
const sliceChannel = new MessageChannel();
// How the slices went, for the benchmark: their number and the time spent in the core.
window.vorluxSlices = { count: 0, coreMs: 0 };
sliceChannel.port1.onmessage = () => {
  slicePending = false;
  const t0 = performance.now();
  const more = core.resume();
  window.vorluxSlices.count += 1;
  window.vorluxSlices.coreMs += performance.now() - t0;
  refresh();
  if (more) scheduleSlice();
};
function scheduleSlice() {
  if (slicePending) return;
  slicePending = true;
  // A timeout now and then lets the page paint; otherwise straight on.
  sliceChannel.port2.postMessage(0);
}
function drive(more) {
  refresh();
  if (more) scheduleSlice();
}

// --- Commands ---------------------------------------------------------------------------
function assemble() {
  const doc = activeDoc();
  if (doc.readOnly) return;
  $('editorMessage').textContent = ' Das Programm wird assembliert...';
  const r = core.assemble(doc.name, activeText());
  $('editorMessage').textContent = r.message;
  if (!r.ok) {
    $('editorMode').textContent = '';
    showErrorLine(view, r.errorLine);
    refresh();
    return;
  }
  $('editorMode').textContent = '';
  const source = doc;
  const lines = core.setSourceBreakpoints(breakpointLines(view.state));
  setBreakpointLines(view, lines);
  const listingName = `${r.base}.LST`;
  const sourceIndex = docs.indexOf(source);
  openDoc(listingName, r.listing.replace(/\r\n/g, '\n'), { readOnly: true });
  activate(sourceIndex);
  assembledDoc = source;
  view.focus();
  refresh();
}

function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

let focusBeforeMessage = null;
function showMessage(text) {
  if ($('messageBox').hidden) focusBeforeMessage = document.activeElement;
  $('messageText').textContent = text;
  $('messageBox').hidden = false;
  $('messageOk').focus();
}

function closeMessage() {
  $('messageBox').hidden = true;
  focusBeforeMessage?.focus?.();
  focusBeforeMessage = null;
}

async function openFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const lower = file.name.toLowerCase();
  if (lower.endsWith('.cod')) {
    core.loadCod(file.name, bytes);
    assembledDoc = null;
    refresh();
    return;
  }
  const { text, encoding } = M.Workbench.decode(bytes);
  if (lower.endsWith('.aufgabe')) {
    chooseExercise(file.name, text);
    togglePanel('exercisePanel', true);
    return;
  }
  openDoc(file.name, text.replace(/\r\n|\r/g, '\n'), { readOnly: lower.endsWith('.lst'), encoding });
}

// --- Exercises --------------------------------------------------------------------------
function chooseExercise(name, text) {
  const parsed = M.Workbench.exercise(text);
  if (!parsed.ok) { showMessage(parsed.error); return; }
  exercise = { name, text, parsed };
  store('exercise', { name, text });
  $('exerciseTitle').textContent = parsed.title;
  $('exerciseText').textContent = parsed.text;
  $('exerciseMachine').textContent = `Modellrechner der Aufgabe: ${parsed.memSize} Bytes Speicher, Register $${hex4(parsed.registers)}, Stacks $${hex4(parsed.stacks)}; ${parsed.cases.length} Fälle.`;
  $('checkTable').hidden = true;
  $('checkScore').textContent = '';
  const list = $('exerciseList');
  if (![...list.options].some((o) => o.value === name)) list.append(new Option(name, name));
  list.value = name;
  const wanted = { memSize: parsed.memSize, registers: parsed.registers, stacks: parsed.stacks };
  if (wanted.memSize !== settings.memSize || wanted.registers !== settings.registers || wanted.stacks !== settings.stacks)
    applySettings(wanted);
}
const hex4 = (n) => n.toString(16).toUpperCase().padStart(4, '0');

function check() {
  if (!exercise) return;
  const doc = activeDoc();
  const r = M.Workbench.check(exercise.text, doc.name, activeText());
  if (!r.ok) { showMessage(r.error); return; }
  $('checkScore').textContent = r.score;
  const body = $('checkTable').tBodies[0];
  body.replaceChildren();
  for (const c of r.cases) {
    const tr = body.insertRow();
    tr.className = c.passed ? 'passed' : 'failed';
    const cells = [c.name, c.passed ? 'bestanden' : 'nicht bestanden',
      c.hidden ? '(verdeckt)' : c.input.join(', '), c.hidden ? '' : c.expected.join(', '),
      c.hidden ? '' : c.actual.join(', '), c.reason];
    for (const t of cells) tr.insertCell().textContent = t;
  }
  $('checkTable').hidden = false;
}

// --- Settings ---------------------------------------------------------------------------
function newCore() {
  if (core) core.delete();
  core = new M.Workbench(settings.memSize, settings.registers, settings.stacks);
  assembledDoc = null;
  setTimer(false, 1000);
  core.modeBar(Number($('modeBar').value));
  refresh(true);
  $('Eingabefenster').value = '';
  if (view) showStopLine(view, 0);
}
function applySettings(s) {
  settings = { ...s };
  store('settings', settings);
  renderSettings();
  newCore();
  // The editor's colours follow the machine's registers and memory size: the states are
  // made anew (their texts, histories aside, stay).
  if (view) {
    for (const d of docs) {
      if (d.state) { d.text = d.state.doc.toString(); d.breakpoints = breakpointLines(d.state); }
      d.state = null;
    }
    view.setState(stateFor(docs[active]));
    setBreakpointLines(view, docs[active].breakpoints || []);
  }
}
function renderSettings() {
  $('memSize').value = settings.memSize;
  for (const [box, mask] of [['regChecks', settings.registers], ['stackChecks', settings.stacks]])
    $(box).querySelectorAll('input').forEach((c, k) => { c.checked = (mask & (1 << k)) !== 0; });
}
function buildSettings() {
  for (const [box, label] of [['regChecks', (k) => (k === 0 ? 'Akku' : `Register ${k}`)], ['stackChecks', (k) => `Stack ${k}`]]) {
    for (let k = 0; k < 16; ++k) {
      const l = document.createElement('label');
      const c = document.createElement('input');
      c.type = 'checkbox';
      l.append(c, ` ${label(k)}`);
      $(box).append(l);
    }
  }
  renderSettings();
}
function maskOf(box) {
  let m = 0;
  $(box).querySelectorAll('input').forEach((c, k) => { if (c.checked) m |= 1 << k; });
  return m;
}

// --- Panels and help --------------------------------------------------------------------
function togglePanel(id, show) {
  const panel = $(id);
  const open = show ?? panel.hidden;
  for (const p of document.querySelectorAll('.side-panel')) if (p.id !== id) p.hidden = true;
  panel.hidden = !open;
  for (const b of document.querySelectorAll('[aria-controls]')) b.setAttribute('aria-expanded', String(!$(b.getAttribute('aria-controls')).hidden));
  if (open && id === 'helpPanel' && !$('helpFrame').srcdoc) showHelp('inhalt.html');
}
function showHelp(page) {
  const html = assets.help[page];
  if (!html) return;
  $('helpPages').value = page;
  const css = `<style>${assets.help['hilfe.css'] || ''}</style>`;
  $('helpFrame').srcdoc = html.replace(/<link[^>]*hilfe\.css[^>]*>/i, css).replace('</head>', `${css}</head>`);
}
$('helpFrame').addEventListener('load', () => {
  const d = $('helpFrame').contentDocument;
  d?.addEventListener('click', (e) => {
    const a = e.target.closest('a[href]');
    if (!a) return;
    const href = a.getAttribute('href');
    if (href.startsWith('#')) return;
    e.preventDefault();
    const page = href.split('#')[0];
    if (assets.help[page]) showHelp(page);
  });
});

// --- Events -----------------------------------------------------------------------------
function wire() {
  $('assemble').addEventListener('click', assemble);
  $('start').addEventListener('click', () => drive(core.start()));
  $('reset').addEventListener('click', () => { core.reset(); refresh(); });
  $('escape').addEventListener('click', () => { core.escape(); refresh(); });
  $('step').addEventListener('click', () => drive(core.step()));
  $('stepBack').addEventListener('click', () => { core.stepBack(); refresh(); });
  for (const r of document.querySelectorAll('input[name=mode]'))
    r.addEventListener('change', () => { if (r.checked) drive(core.setMode(Number(r.value))); });
  $('modeBar').addEventListener('input', (e) => { core.modeBar(Number(e.target.value)); refresh(); });

  const input = $('Eingabefenster');
  const syncInput = () => {
    const before = input.value.slice(0, input.selectionStart);
    core.setInput(toCrLf(input.value), utf8Length(toCrLf(before)));
  };
  input.addEventListener('input', syncInput);
  input.addEventListener('focus', () => core.focusInput(true));
  input.addEventListener('blur', () => core.focusInput(false));
  input.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || e.shiftKey || e.ctrlKey || e.altKey) return;
    e.preventDefault();
    syncInput();
    drive(core.enter());
  });

  $('ProgSpeicher').addEventListener('dblclick', (e) => {
    const li = e.target.closest('li');
    if (!li) return;
    core.toggleViewBreakpoint([...li.parentNode.children].indexOf(li));
    refresh();
  });

  $('new').addEventListener('click', () => { openDoc(nextNoname(), ''); view.focus(); });
  $('open').addEventListener('click', () => $('openFile').click());
  $('openFile').addEventListener('change', async (e) => {
    for (const f of e.target.files) await openFile(f);
    e.target.value = '';
  });
  $('save').addEventListener('click', () => {
    const d = activeDoc();
    download(d.name, M.Workbench.encode(activeText(), d.encoding ?? kEncodingUtf8));
  });
  $('saveCod').addEventListener('click', () => {
    const name = core.programName().replace(/\.cod$/i, '') + '.cod';
    download(name.split(/[\\/:]/).pop(), M.Workbench.encode(core.codText(), kEncodingUtf8));
    refresh();
  });
  for (const name of Object.keys(assets.examples)) $('examples').append(new Option(name, name));
  $('examples').addEventListener('change', (e) => {
    const name = e.target.value;
    if (name) openDoc(name, assets.examples[name].replace(/\r\n|\r/g, '\n'));
    e.target.value = '';
  });

  $('exercisesBtn').addEventListener('click', () => togglePanel('exercisePanel'));
  $('settingsBtn').addEventListener('click', () => togglePanel('settingsPanel'));
  $('helpBtn').addEventListener('click', () => togglePanel('helpPanel'));
  for (const b of document.querySelectorAll('[data-close]')) b.addEventListener('click', () => togglePanel(b.dataset.close, false));
  for (const name of Object.keys(assets.exercises)) $('exerciseList').append(new Option(name, name));
  $('exerciseList').addEventListener('change', (e) => {
    const name = e.target.value;
    chooseExercise(name, assets.exercises[name] ?? exercise?.text ?? '');
  });
  $('exerciseOpen').addEventListener('click', () => $('exerciseFile').click());
  $('exerciseFile').addEventListener('change', async (e) => {
    const f = e.target.files[0];
    if (f) chooseExercise(f.name, M.Workbench.decode(new Uint8Array(await f.arrayBuffer())).text);
    e.target.value = '';
  });
  $('check').addEventListener('click', check);
  $('applySettings').addEventListener('click', () => {
    const mem = M.Workbench.evenMemSize(Math.trunc(Number($('memSize').value)) || 0);
    applySettings({ memSize: mem, registers: maskOf('regChecks'), stacks: maskOf('stackChecks') });
  });
  for (const page of Object.keys(assets.help).filter((p) => p.endsWith('.html')))
    $('helpPages').append(new Option(assets.helpTitles[page] || page, page));
  $('helpPages').addEventListener('change', (e) => showHelp(e.target.value));
  $('messageOk').addEventListener('click', closeMessage);

  document.addEventListener('keydown', (e) => {
    const inEditor = view.hasFocus;
    const inField = e.target.closest?.('textarea, input, select');
    if (e.key === 'Escape') {
      if (!$('messageBox').hidden) { closeMessage(); return; }
      const open = document.querySelector('.side-panel:not([hidden])');
      core.escape();
      refresh();
      if (open && !core.state(false).running) togglePanel(open.id, false);
      e.preventDefault();
    } else if (e.key === 'Enter' && e.ctrlKey) {
      e.preventDefault();
      if (!$('assemble').disabled) assemble();
    } else if (e.key === 'F8') {
      e.preventDefault();
      if (!$('start').disabled) drive(core.start());
    } else if (e.key === 'F1') {
      e.preventDefault();
      togglePanel('helpPanel', true);
    } else if (e.key === ' ' && !inEditor && !inField && !e.target.closest?.('button')) {
      e.preventDefault();
      drive(core.step());
    } else if (e.key === 'Backspace' && !inEditor && !inField) {
      e.preventDefault();
      if (!$('stepBack').disabled) core.stepBack();
      refresh();
    }
  });
}

// --- Start ------------------------------------------------------------------------------
async function main() {
  M = await VorluxCore();
  buildMachine();
  buildSettings();
  newCore();
  const saved = load('docs', null);
  docs = Array.isArray(saved) && saved.length ? saved.map((d) => ({ ...d, state: null }))
    : [{ name: 'NONAME1.ASS', text: '', readOnly: false, encoding: kEncodingUtf8, breakpoints: [] }];
  active = Math.min(load('active', 0), docs.length - 1);
  view = new EditorView({ parent: $('editor'), state: stateFor(docs[active]) });
  if (docs[active].breakpoints?.length) setBreakpointLines(view, docs[active].breakpoints);
  renderTabs();
  wire();
  const ex = load('exercise', null);
  if (ex) {
    const parsed = M.Workbench.exercise(ex.text);
    if (parsed.ok) {
      exercise = { ...ex, parsed };
      const list = $('exerciseList');
      if (![...list.options].some((o) => o.value === ex.name)) list.append(new Option(ex.name, ex.name));
      list.value = ex.name;
      $('exerciseTitle').textContent = parsed.title;
      $('exerciseText').textContent = parsed.text;
    }
  } else {
    const first = Object.keys(assets.exercises)[0];
    if (first) {
      exercise = { name: first, text: assets.exercises[first], parsed: M.Workbench.exercise(assets.exercises[first]) };
      $('exerciseList').value = first;
      $('exerciseTitle').textContent = exercise.parsed.title;
      $('exerciseText').textContent = exercise.parsed.text;
    }
  }
  document.body.dataset.ready = 'ja';
}
main();
