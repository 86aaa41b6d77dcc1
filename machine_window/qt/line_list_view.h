// A list box over one of the window model's line lists (a memory view or the output
// window): the list's lines are read in place, never copied per line; highlights, the
// current line and the first visible line follow the model, and what the user selects or
// scrolls goes back to it.
#pragma once
#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QListView>
#include <QVariant>
#include <functional>

#include "machine_window/cpu_form_model.h"

namespace vorlux::gui {

class TLineListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  TLineListModel(const TLineList& list, QObject* parent);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // A line's background (a colour, or nothing: the list's own) and whether it carries a
  // mark at its left edge, when the list's owner gives them.
  std::function<QVariant(int line)> Background;
  std::function<bool(int line)> Marked;
  static constexpr int MarkRole = Qt::UserRole + 1;
  QVariant data(const QModelIndex& index, int role) const override;

  // The rows as last announced; the list itself may already have changed.
  int Rows() const { return FRows; }
  void Reset();           // the lines were rebuilt, added or removed
  void LineChanged(int line);
  void LinesAppended();   // new lines at the end

 private:
  const TLineList& FList;
  int FRows = 0;
};

class TLineListView : public QListView {
  Q_OBJECT

 public:
  TLineListView(const TLineList& list, int lineHeight, QAbstractItemView::SelectionMode mode,
                QWidget* parent);

  // The model changed the list.
  void Rebuild();
  void LineChanged(int line);
  void LinesAppended();
  // Highlights, current line and first visible line as the model has them.
  void PushSelection();

  // What the user did, for the model.
  std::function<void(int line, bool selected)> OnSelect;
  std::function<void(int topLine)> OnScroll;
  std::function<void(int count)> OnVisibleLines;

  // Whether any line can be the first visible one, also one of the last page (the
  // output window keeps its newest line second from the top).
  void SetScrollPastEnd(bool on);

  int TopLine() const;
  int VisibleLineCount() const;
  int LineHeight() const { return FLineHeight; }
  // A new height of every line (the window is scaled anew).
  void SetLineHeight(int lineHeight);
  TLineListModel* LineModel() const { return FModel; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void updateGeometries() override;
  bool event(QEvent* event) override;

 private:
  void PullSelection();
  // The list's background and text in the palette's colour scheme.
  void ApplySchemeColours();

  const TLineList& FList;
  TLineListModel* FModel;
  int FLineHeight;
  bool FPushing = false;
  bool FScrollPastEnd = false;
};

}  // namespace vorlux::gui
