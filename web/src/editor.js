// The editor: CodeMirror 6 with the assembler's own syntax classes (the core's
// ClassifySourceLine), line numbers, breakpoints in a gutter, the faulty line of the last
// assembly and the line the machine stands at.
import { EditorState, StateField, StateEffect, RangeSet, RangeSetBuilder } from '@codemirror/state';
import {
  EditorView, keymap, lineNumbers, gutter, GutterMarker, Decoration, ViewPlugin,
  drawSelection, highlightActiveLineGutter,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, insertNewline } from '@codemirror/commands';

// TSourceClass in the core's order.
const kClassNames = ['plain', 'label', 'mnemonic', 'directive', 'register', 'number', 'name',
  'literal', 'comment', 'unknown'];
const kClassMarks = kClassNames.map((n) => Decoration.mark({ class: `cm-v-${n}` }));

// --- Breakpoints: markers that stay with their line when lines come and go above it ---
const toggleBreakpoint = StateEffect.define({ map: (pos, mapping) => mapping.mapPos(pos) });
const setBreakpoints = StateEffect.define();
class BreakpointMarker extends GutterMarker {
  toDOM() {
    const span = document.createElement('span');
    span.className = 'cm-v-bp';
    span.textContent = '●';
    span.setAttribute('aria-label', 'Haltepunkt');
    return span;
  }
}
const bpMarker = new BreakpointMarker();
const breakpointField = StateField.define({
  create: () => RangeSet.empty,
  update(set, tr) {
    set = set.map(tr.changes);
    for (const e of tr.effects) {
      if (e.is(toggleBreakpoint)) {
        let on = false;
        set.between(e.value, e.value, () => { on = true; });
        set = on ? set.update({ filter: (from) => from !== e.value })
          : set.update({ add: [bpMarker.range(e.value)] });
      } else if (e.is(setBreakpoints)) {
        set = RangeSet.of(e.value.map((pos) => bpMarker.range(pos)), true);
      }
    }
    return set;
  },
});
const breakpointGutter = gutter({
  class: 'cm-breakpoints',
  markers: (v) => v.state.field(breakpointField),
  domEventHandlers: {
    mousedown(view, line) {
      view.dispatch({ effects: toggleBreakpoint.of(line.from) });
      return true;
    },
  },
});

// --- The marked lines: the faulty one, the machine's ---
const setMarks = StateEffect.define();
const lineMarks = StateField.define({
  create: () => ({ error: 0, stop: 0 }),
  update(value, tr) {
    for (const e of tr.effects) if (e.is(setMarks)) value = { ...value, ...e.value };
    // Typing takes the error mark away; a changed text no longer matches the machine.
    if (tr.docChanged && (value.error || value.stop)) value = { error: 0, stop: 0 };
    return value;
  },
});
const errorLine = Decoration.line({ class: 'cm-v-error' });
const stopLine = Decoration.line({ class: 'cm-v-stop' });

function classesPlugin(classify) {
  return ViewPlugin.fromClass(class {
    constructor(view) { this.decorations = this.build(view); }
    update(u) {
      if (u.docChanged || u.viewportChanged || u.startState.field(lineMarks) !== u.state.field(lineMarks))
        this.decorations = this.build(u.view);
    }
    build(view) {
      const doc = view.state.doc;
      const marks = view.state.field(lineMarks);
      const builder = new RangeSetBuilder();
      const { from, to } = view.viewport;
      const first = doc.lineAt(from).number, last = doc.lineAt(to).number;
      const text = doc.sliceString(doc.line(first).from, doc.line(last).to);
      const spans = classify(text);
      let k = 0;
      for (let n = first; n <= last; ++n) {
        const line = doc.line(n);
        if (n === marks.error) builder.add(line.from, line.from, errorLine);
        else if (n === marks.stop) builder.add(line.from, line.from, stopLine);
        for (; k < spans.length && spans[k] + first - 1 === n; k += 4) {
          const begin = Math.min(line.from + spans[k + 1], line.to);
          const end = Math.min(begin + spans[k + 2], line.to);
          if (end > begin) builder.add(begin, end, kClassMarks[spans[k + 3]]);
        }
      }
      return builder.finish();
    }
  }, { decorations: (p) => p.decorations });
}

// An editor state for a text; readOnly for a listing.
export function makeState(text, { classify, readOnly, label, onChange }) {
  const extensions = [
    lineNumbers(),
    highlightActiveLineGutter(),
    drawSelection(),
    EditorView.contentAttributes.of({ 'aria-label': label, spellcheck: 'false', autocapitalize: 'off' }),
    EditorView.updateListener.of((u) => { if (u.docChanged) onChange(u.state); }),
    lineMarks,
  ];
  if (readOnly) {
    extensions.push(EditorState.readOnly.of(true));
  } else {
    extensions.push(
      history(),
      breakpointField,
      breakpointGutter,
      classesPlugin(classify),
      // A new line starts in column 1: the columns of a source line mean something.
      keymap.of([{ key: 'Enter', run: insertNewline }, ...historyKeymap, ...defaultKeymap]),
    );
  }
  return EditorState.create({ doc: text, extensions });
}

// Breakpoints as line numbers (from 1), ascending.
export function breakpointLines(state) {
  const lines = [];
  const field = state.field(breakpointField, false);
  if (!field) return lines;
  field.between(0, state.doc.length, (from) => { lines.push(state.doc.lineAt(from).number); });
  return [...new Set(lines)].sort((a, b) => a - b);
}

export function setBreakpointLines(view, lines) {
  if (!view.state.field(breakpointField, false)) return;
  const doc = view.state.doc;
  const positions = lines.filter((n) => n >= 1 && n <= doc.lines).map((n) => doc.line(n).from);
  view.dispatch({ effects: setBreakpoints.of([...new Set(positions)].sort((a, b) => a - b)) });
}

// The faulty line (selected, as the assembler selects it) and the machine's line; 0: none.
export function showErrorLine(view, line) {
  const effects = [setMarks.of({ error: line })];
  if (line >= 1 && line <= view.state.doc.lines) {
    const l = view.state.doc.line(line);
    view.dispatch({ effects, selection: { anchor: l.from, head: l.to }, scrollIntoView: true });
  } else {
    view.dispatch({ effects });
  }
}

export function showStopLine(view, line) {
  if (view.state.field(lineMarks).stop === line) return;
  const effects = [setMarks.of({ stop: line })];
  if (line >= 1 && line <= view.state.doc.lines)
    effects.push(EditorView.scrollIntoView(view.state.doc.line(line).from, { y: 'nearest' }));
  view.dispatch({ effects });
}
