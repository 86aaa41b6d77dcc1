#include "machine_window/qt/line_list_view.h"

#include "common/qt/colour_scheme_qt.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace vorlux::gui {

namespace {

// One line of a list: text from the left edge, the highlight over the whole row.
class TLineDelegate : public QAbstractItemDelegate {
 public:
  TLineDelegate(int lineHeight, QObject* parent) : QAbstractItemDelegate(parent), FLineHeight(lineHeight) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    if (selected) {
      painter->fillRect(option.rect, option.palette.color(group, QPalette::Highlight));
    } else if (const QVariant background = index.data(Qt::BackgroundRole); background.isValid()) {
      painter->fillRect(option.rect, background.value<QColor>());
    }
    if (index.data(TLineListModel::MarkRole).toBool()) {
      // On a highlighted line the mark keeps the line's own colour beside it, over the
      // blank the line starts with, so that it shows on the highlight too.
      if (const QVariant background = index.data(Qt::BackgroundRole); selected && background.isValid())
        painter->fillRect(QRect(option.rect.left(), option.rect.top(),
                                2 + option.fontMetrics.horizontalAdvance(QLatin1Char(' ')), option.rect.height()),
                          background.value<QColor>());
      painter->fillRect(QRect(option.rect.left(), option.rect.top(), 3, option.rect.height()),
                        SchemeColor(TRole::BreakpointDot));
    }
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 0, -2, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(option);
      focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
      const QWidget* widget = option.widget;
      QStyle* style = widget ? widget->style() : nullptr;
      if (style) style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(1, FLineHeight);
  }

 private:
  int FLineHeight;
};

}  // namespace

TLineListModel::TLineListModel(const TLineList& list, QObject* parent)
    : QAbstractListModel(parent), FList(list), FRows(list.Count()) {}

int TLineListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows; }

QVariant TLineListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  const int row = index.row();
  // The list may have changed since the last announcement (a rebuild in progress).
  if (row < 0 || row >= FList.Count()) return QVariant();
  if (role == Qt::DisplayRole) return QString::fromStdString(FList.Text(row));
  if (role == Qt::BackgroundRole) return Background ? Background(row) : QVariant();
  if (role == MarkRole) return Marked ? Marked(row) : false;
  return QVariant();
}

void TLineListModel::Reset() {
  beginResetModel();
  FRows = FList.Count();
  endResetModel();
}

void TLineListModel::LineChanged(int line) {
  if (line < 0 || line >= FRows) return;
  const QModelIndex i = index(line);
  emit dataChanged(i, i, {Qt::DisplayRole});
}

void TLineListModel::LinesAppended() {
  const int count = FList.Count();
  if (count < FRows) {
    Reset();
    return;
  }
  if (count == FRows) return;
  beginInsertRows(QModelIndex(), FRows, count - 1);
  FRows = count;
  endInsertRows();
}

TLineListView::TLineListView(const TLineList& list, int lineHeight,
                             QAbstractItemView::SelectionMode mode, QWidget* parent)
    : QListView(parent), FList(list), FModel(new TLineListModel(list, this)), FLineHeight(std::max(1, lineHeight)) {
  setModel(FModel);
  setItemDelegate(new TLineDelegate(FLineHeight, this));
  setUniformItemSizes(true);
  setSpacing(0);
  setSelectionMode(mode);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  ApplySchemeColours();
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { PullSelection(); });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { PullSelection(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!FPushing && OnScroll) OnScroll(value);
  });
}

void TLineListView::Rebuild() {
  FPushing = true;
  FModel->Reset();
  FPushing = false;
  PushSelection();
}

void TLineListView::LineChanged(int line) {
  FModel->LineChanged(line);
  if (line < 0 || line >= FModel->Rows() || line >= FList.Count()) return;
  // A rewritten line comes without its highlight, as the model has it.
  FPushing = true;
  selectionModel()->select(FModel->index(line), FList.IsSelected(line) ? QItemSelectionModel::Select
                                                                         : QItemSelectionModel::Deselect);
  FPushing = false;
}

void TLineListView::LinesAppended() {
  FPushing = true;
  FModel->LinesAppended();
  FPushing = false;
  PushSelection();
}

void TLineListView::PushSelection() {
  FPushing = true;
  const int n = std::min(FModel->Rows(), FList.Count());
  QItemSelection selection;
  int runStart = -1;
  for (int i = 0; i <= n; ++i) {
    const bool selected = i < n && FList.IsSelected(i);
    if (selected && runStart < 0) runStart = i;
    if (!selected && runStart >= 0) {
      selection.select(FModel->index(runStart), FModel->index(i - 1));
      runStart = -1;
    }
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  const int current = FList.CurrentLine;
  selectionModel()->setCurrentIndex(current >= 0 && current < n ? FModel->index(current) : QModelIndex(),
                                    QItemSelectionModel::NoUpdate);
  // The scroll range must be that of the current lines before the first line is set.
  executeDelayedItemsLayout();
  verticalScrollBar()->setValue(FList.TopLine);
  FPushing = false;
}

void TLineListView::PullSelection() {
  if (FPushing || !OnSelect) return;
  const int n = std::min(FModel->Rows(), FList.Count());
  const QItemSelectionModel* sm = selectionModel();
  for (int i = 0; i < n; ++i) {
    const bool selected = sm->isSelected(FModel->index(i));
    if (selected != FList.IsSelected(i)) OnSelect(i, selected);
  }
  const QModelIndex current = sm->currentIndex();
  if (current.isValid() && current.row() < n) OnSelect(current.row(), sm->isSelected(current));
}

void TLineListView::SetScrollPastEnd(bool on) {
  FScrollPastEnd = on;
  updateGeometries();
}

void TLineListView::updateGeometries() {
  // A new scroll range may move the first visible line; that is no scrolling by the user.
  const bool pushing = FPushing;
  FPushing = true;
  const int top = verticalScrollBar()->value();
  QListView::updateGeometries();
  if (FScrollPastEnd) {
    // Whether the bar shows depends on the lines alone: left to "as needed", a bar shown
    // for the wider range would narrow the viewport, the list would find that its lines
    // fit and hide the bar again, and so on without end.
    const int last = std::max(0, FModel->Rows() - 1);
    const Qt::ScrollBarPolicy policy = last > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
    verticalScrollBar()->setRange(0, last);
    verticalScrollBar()->setValue(top);
  }
  FPushing = pushing;
}

int TLineListView::TopLine() const { return verticalScrollBar()->value(); }

void TLineListView::SetLineHeight(int lineHeight) {
  lineHeight = std::max(1, lineHeight);
  if (lineHeight == FLineHeight) return;
  FLineHeight = lineHeight;
  QAbstractItemDelegate* old = itemDelegate();
  setItemDelegate(new TLineDelegate(FLineHeight, this));
  delete old;
  doItemsLayout();
}

int TLineListView::VisibleLineCount() const { return viewport()->height() / FLineHeight; }

void TLineListView::ApplySchemeColours() {
  QPalette pal = QApplication::palette(this);
  pal.setColor(QPalette::Base, SchemeColor(TRole::DisplayBackground));
  pal.setColor(QPalette::Text, SchemeColor(TRole::DisplayText));
  setPalette(pal);
}

bool TLineListView::event(QEvent* event) {
  if (event->type() == QEvent::ApplicationPaletteChange) ApplySchemeColours();
  return QListView::event(event);
}

void TLineListView::keyPressEvent(QKeyEvent* event) {
  // The space bar belongs to the window (a step in step mode): toggling the current line
  // here would take away the highlight the step has just set.
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    event->ignore();
    return;
  }
  QListView::keyPressEvent(event);
}

void TLineListView::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  if (OnVisibleLines) OnVisibleLines(VisibleLineCount());
}

}  // namespace vorlux::gui
