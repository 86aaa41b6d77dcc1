#include "workbench/qt/file_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

#include "workbench/files.h"

namespace vorlux::gui {

namespace {

// The file dialogs name the kinds of files in German, the program's own kinds by name.
class TFileKinds : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    return QString::fromStdString(FileKindName(QFile::encodeName(info.fileName()).toStdString(), info.isDir()));
  }
};

// Sizes and dates in the file dialogs in German: the dialog's own model takes them from
// the system's locale, whatever the program's is.
class TGermanFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3))
      return QIdentityProxyModel::data(index, role);
    const QFileInfo info = files->fileInfo(mapToSource(index));
    const QLocale german;
    if (index.column() == 3) return german.toString(info.lastModified(), QLocale::ShortFormat);
    if (info.isDir()) return QString();
    return german.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
  }
};

}  // namespace

void PrepareFileDialog(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  static TFileKinds kinds;
  dialog.setIconProvider(&kinds);
  dialog.setProxyModel(new TGermanFileColumns(&dialog));
  dialog.resize(720, 440);
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    // Room for the German texts of the size, kind and date columns.
    const QFontMetrics m = list->fontMetrics();
    const int pad = 3 * m.averageCharWidth();
    list->header()->resizeSection(1, m.horizontalAdvance(QStringLiteral("1.023,9 KB")) + pad);
    list->header()->resizeSection(2, m.horizontalAdvance(QStringLiteral("Assembler-Listing")) + pad);
    list->header()->resizeSection(3, m.horizontalAdvance(QStringLiteral("21.12.26 14:40")) + pad);
  }
}

}  // namespace vorlux::gui
