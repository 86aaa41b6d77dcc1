/*
 * Builds the memory-size dialog and passes its events to FModel. Moving the bar runs
 * SizeBarChange, and the buttons run OkBtnClick or AbbruchBtnClick. In the other direction the
 * model acts through SetBarPosition and ShowSize, so a position it sets can come back to it as a
 * bar change. The event filter sits in front of the bar, turning keys into slider actions and
 * colouring the frame as the focus comes and goes.
 */
#include "settings/qt/opt_form2.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "settings/settings.h"

namespace vorlux::gui {

TOptForm2::TOptForm2(TSettingsHost& host)
    : TOptForm(host, "OptForm2", "Hauptspeichereinstellungen", /*onTop=*/true), FModel(*this) {
  Label1 = MakeLabel("Label1", "Größe des Hauptspeichers:");
  SizeEdit = new QLineEdit(this);
  SizeEdit->setObjectName(QStringLiteral("SizeEdit"));
  SizeEdit->setFixedWidth(70);
  SizeBar = new QScrollBar(Qt::Horizontal, this);
  SizeBar->setObjectName(QStringLiteral("SizeBar"));
  // A step of 2 keeps an even position even, 1024 to 1026, but dragging can still stop on an odd
  // one such as 1025.
  SizeBar->setRange(kMinMemSize, kMaxMemSize);
  SizeBar->setSingleStep(2);
  SizeBar->setPageStep(2);
  SizeBar->setFixedHeight(20);
  SizeBar->setFocusPolicy(Qt::StrongFocus);  // Tab reaches it; arrows, page keys, Home, End
  OkBtn = MakeOkButton("OkBtn");
  OkBtn->setDefault(true);  // Return anywhere but on the cancel button
  AbbruchBtn = MakeCancelButton("AbbruchBtn");

  // A thin frame around the bar shows where the keyboard is.
  FBarFrame = new QFrame(this);
  FBarFrame->setFrameShape(QFrame::Box);
  FBarFrame->setLineWidth(2);
  auto* frameLayout = new QHBoxLayout(FBarFrame);
  frameLayout->setContentsMargins(2, 2, 2, 2);
  frameLayout->addWidget(SizeBar);
  SizeBar->installEventFilter(this);
  // The frame starts in the dialog's background colour, so it takes up its room unseen until the
  // bar has the focus.
  QPalette framePalette = FBarFrame->palette();
  framePalette.setColor(QPalette::WindowText, palette().color(QPalette::Window));
  FBarFrame->setPalette(framePalette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setSpacing(6);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(Label1);
  sizeRow->addWidget(SizeEdit);
  sizeRow->addStretch();
  layout->addLayout(sizeRow);
  layout->addWidget(FBarFrame);
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkBtn);
  buttons->addWidget(AbbruchBtn);
  layout->addLayout(buttons);

  setTabOrder(SizeEdit, SizeBar);
  setTabOrder(SizeBar, OkBtn);
  setTabOrder(OkBtn, AbbruchBtn);

  // After closing, the widgets live on until the deferred delete, so each handler asks IsClosed
  // before it calls the model.
  connect(SizeBar, &QScrollBar::valueChanged, this, [this](int position) {
    if (!IsClosed()) FModel.SizeBarChange(position);
  });
  connect(OkBtn, &QPushButton::clicked, this, [this] {
    if (!IsClosed()) FModel.OkBtnClick();
  });
  connect(AbbruchBtn, &QPushButton::clicked, this, [this] {
    if (!IsClosed()) FModel.AbbruchBtnClick();
  });

  // Needs the finished layout: the size hint can enlarge 292 x 138 before the size is fixed.
  PlaceCentred(QSize(292, 138));
  // FModel got its shell before any widget existed, so it is started only here, with the widgets
  // built and the bar connected.
  FModel.FormCreate();
  SizeEdit->setFocus(Qt::OtherFocusReason);
}

// The bar limits the value to its range, 5000 becoming 4096, and emits valueChanged only if the
// position really changes.
void TOptForm2::SetBarPosition(int position) { SizeBar->setValue(position); }

void TOptForm2::ShowSize(const std::string& text) { SizeEdit->setText(QString::fromStdString(text)); }

bool TOptForm2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SizeBar && event->type() == QEvent::KeyPress) {
    // As on a scroll bar of the teacher's desktop: right and down to the larger size,
    // Page Down one page larger, Page Up one smaller, Home and End to the ends.
    const auto* key = static_cast<QKeyEvent*>(event);
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (key->key()) {
      case Qt::Key_Left: case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepSub; break;
      case Qt::Key_Right: case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepAdd; break;
      case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
      case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
      case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
      case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
      default: break;
    }
    // A key with a modifier, the keypad's included, is left to the bar's own handling.
    if (action != QAbstractSlider::SliderNoAction && key->modifiers() == Qt::NoModifier) {
      SizeBar->triggerAction(action);
      // Handled here; passed on, the bar would act on the same key again.
      return true;
    }
  }
  if (watched == SizeBar && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    QPalette framePalette = FBarFrame->palette();
    framePalette.setColor(QPalette::WindowText, event->type() == QEvent::FocusIn
                                                    ? QColor(0, 0, 128)
                                                    : palette().color(QPalette::Window));
    FBarFrame->setPalette(framePalette);
  }
  return TOptForm::eventFilter(watched, event);
}

}  // namespace vorlux::gui
