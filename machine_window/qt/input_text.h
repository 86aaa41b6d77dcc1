// The input window's text between the text control and the window model. The control
// counts positions in UTF-16 units with one character per line break; the model keeps
// UTF-8 with CR LF breaks and counts its caret in bytes. Every crossing goes through
// these two functions.
#pragma once
#include <QString>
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

}  // namespace vorlux::gui
