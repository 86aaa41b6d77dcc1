// The look of the program's file dialogs: Qt's own dialog (the same on every desktop), the
// kinds of files named in German with the program's own kinds by name, sizes and dates in
// German, and room for those texts.
#pragma once

class QFileDialog;

namespace vorlux::gui {

void PrepareFileDialog(QFileDialog& dialog);

}  // namespace vorlux::gui
