// The input window's text between the text control and the window model. The control
// counts positions in UTF-16 units with one character per line break; the model keeps
// UTF-8 with CR LF breaks and counts its caret in bytes. Every crossing goes through
// these two functions.
#pragma once
#include <QPlainTextEdit>
#include <QString>
#include <functional>
#include <cstddef>
#include <string>
#include <string_view>

namespace vorlux::gui {

struct TModelInput {
  std::string Text;  // UTF-8, breaks as the control has them (the model makes them CR LF)
  size_t Caret = 0;  // byte offset into Text
};
// The control's text and caret position to what the model takes.
TModelInput ToModelInput(const QString& text, int position);

struct TControlInput {
  QString Text;      // breaks as line feeds
  int Position = 0;  // the caret in UTF-16 units
};
// The model's text and byte caret to what the control shows.
TControlInput ToControlInput(std::string_view text, size_t caret);

// How many bytes a text of the control takes in the model (UTF-8, CR LF breaks).
size_t ModelBytes(const QString& text);

// The input window's control: a paste, a drop or a typed character is asked first
// whether it fits (Fits(replaced, inserted) in model bytes); a paste or drop that does not
// is refused with Refused() instead of being inserted.
class TInputMemo : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  std::function<bool(size_t replaced, size_t inserted)> Fits;
  std::function<void()> Refused;

 protected:
  void insertFromMimeData(const QMimeData* source) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool Allows(const QString& inserted) const;
};

}  // namespace vorlux::gui
