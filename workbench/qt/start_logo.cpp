/*
 * Builds the info window, reports it to the main form and takes it down again. The constructor
 * puts a picture and two labels at fixed places, sets the main form's hint, centres the window and
 * starts the timer. Timer and mouse click both go through Timer1Timer to close; closeEvent then
 * clears the main form's state, and the window is deleted.
 */
#include "workbench/qt/start_logo.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "workbench/qt/hints.h"
#include "workbench/qt/icons.h"
#include "workbench/qt/main_form.h"

namespace vorlux::gui {

const char* const TStartlogo::kHint = "<Mausklick> auf das Infofenster zum Schließen";

namespace {
QLabel* MakeLabel(QWidget* parent, const QRect& place, const QString& text, const QString& family,
                  int pixelSize) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(place);
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  QFont font(family);
  font.setPixelSize(pixelSize);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(pal);
  // Where the named font is replaced by a wider one, the text is made smaller until it
  // fits its place.
  for (int size = pixelSize; size > 8; --size) {
    // Sizes are tried downward from the wanted one. If none fits, the loop ends with 9, the
    // smallest tried, still set in the font.
    font.setPixelSize(size);
    const QFontMetrics metrics(font);
    // The width is fixed and the height left open, so the text wraps at the label's width and the
    // result tells the height it needs.
    const QRect needed = metrics.boundingRect(QRect(0, 0, place.width(), 10000),
                                              Qt::TextWordWrap | Qt::AlignRight, text);
    if (needed.width() <= place.width() && needed.height() <= place.height()) break;
  }
  label->setFont(font);
  // A click on a label or the picture is a click on the window.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}
}  // namespace

TStartlogo::TStartlogo(TMainForm& main)
    : QWidget(&main, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FMain(main) {
  // Closing deletes the object, so it has to be created with new and not be used after it is
  // closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Info zu Vorlux"));
  setFixedSize(447, 148);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(63, 192, 192));
  setPalette(pal);
  const QString hint = QString::fromUtf8(kHint);
  setProperty(kHintProperty, hint);

  FImage1 = new QLabel(this);
  FImage1->setGeometry(8, 8, 185, 134);
  FImage1->setPixmap(ProgramPicture(QSize(185, 134)));
  FImage1->setScaledContents(true);
  FImage1->setAttribute(Qt::WA_TransparentForMouseEvents);
  FLabel1 = MakeLabel(this, QRect(200, 3, 238, 57), QString::fromUtf8(TMainForm::kVersionText), QStringLiteral("Footlight MT Light"), 53);
  FLabel2 = MakeLabel(this, QRect(195, 69, 243, 42),
                      QStringLiteral("Maschinennahe Programmierung mit einem Modellrechner"),
                      QStringLiteral("Times New Roman"), 19);
  FLabel2->setWordWrap(true);

  // On creation: the version into Label1, the prompt into the main window's own hint.
  FLabel1->setText(QString::fromUtf8(TMainForm::kVersionText));
  FMain.SetOwnHint(hint);
  FMain.SetLogoShowing(true);

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // The centre less half the size is the top left corner: for 447 by 148 that is 223 to the left
    // and 74 up.
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  FTimer1.setSingleShot(true);
  FTimer1.setInterval(kTimeout);
  connect(&FTimer1, &QTimer::timeout, this, &TStartlogo::Timer1Timer);
  FTimer1.start();
}

TStartlogo::~TStartlogo() {
  if (!FClosed) {
    FMain.SetOwnHint(QString());
    FMain.SetLogoShowing(false);
  }
}

void TStartlogo::Timer1Timer() {
  FTimer1.stop();
  close();
}

void TStartlogo::mousePressEvent(QMouseEvent* event) {
  event->accept();
  Timer1Timer();
}

void TStartlogo::closeEvent(QCloseEvent* event) {
  FTimer1.stop();
  // Tells the destructor, which runs after this, that the main form is already reset; a second
  // reset could wipe a hint set in between.
  FClosed = true;
  FMain.SetOwnHint(QString());
  FMain.SetLogoShowing(false);
  QWidget::closeEvent(event);
}

}  // namespace vorlux::gui
