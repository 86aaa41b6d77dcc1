/*
 * Converts text and caret between the input control and the model, and keeps input that does not
 * fit out of the control. Both conversions split the text at the caret and convert each half
 * alone, so the length of the converted first half is the new caret. The memo measures selection
 * and insertion with ModelBytes and asks Fits before the base class inserts.
 */
#include "machine_window/qt/input_text.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMimeData>

namespace vorlux::gui {

TModelInput ToModelInput(const QString& text, int position) {
  position = std::clamp(position, 0, static_cast<int>(text.size()));
  // A caret between the two halves of a surrogate pair stands before the pair.
  if (position > 0 && position < text.size() && text.at(position).isLowSurrogate() &&
      text.at(position - 1).isHighSurrogate())
    --position;
  TModelInput in;
  // For "äb" and position 1 this half is two bytes, so Caret becomes 2.
  const QByteArray before = text.left(position).toUtf8();
  in.Text = before.toStdString();
  in.Caret = in.Text.size();
  in.Text += text.mid(position).toStdString();
  return in;
}

TControlInput ToControlInput(std::string_view text, size_t caret) {
  caret = std::min(caret, text.size());
  // Never inside a multi-byte character.
  while (caret > 0 && caret < text.size() &&
         (static_cast<unsigned char>(text[caret]) & 0xC0) == 0x80)
    --caret;
  // Nor between the two characters of a line break.
  if (caret > 0 && caret < text.size() && text[caret - 1] == '\r' && text[caret] == '\n') --caret;
  const auto lineFeeds = [](std::string_view part) {
    QString s = QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
    // Pairs go first; replacing lone CRs first would turn each CR LF into two breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
  };
  TControlInput out;
  const QString before = lineFeeds(text.substr(0, caret));
  out.Position = static_cast<int>(before.size());
  out.Text = before + lineFeeds(text.substr(caret));
  return out;
}

size_t ModelBytes(const QString& text) {
  size_t breaks = 0;
  for (const QChar c : text)
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator) ++breaks;
  return static_cast<size_t>(text.toUtf8().size()) + breaks;
}

bool TInputMemo::Allows(const QString& inserted) const {
  // The selection counts as replaced because the insertion overwrites it; without Fits everything
  // is allowed.
  return !Fits || Fits(ModelBytes(textCursor().selectedText()), ModelBytes(inserted));
}

void TInputMemo::insertFromMimeData(const QMimeData* source) {
  if (source && source->hasText() && !Allows(source->text())) {
    if (Refused) Refused();
    return;
  }
  QPlainTextEdit::insertFromMimeData(source);
}

void TInputMemo::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Keys without text or starting with a control character, such as Backspace, pass unchecked; a
  // refused character does not call Refused.
  if (!text.isEmpty() && text.at(0).isPrint() && !Allows(text)) {
    event->accept();  // full: the character is not added
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace vorlux::gui
