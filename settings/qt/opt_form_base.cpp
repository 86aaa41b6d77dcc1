#include "settings/qt/opt_form_base.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QValidator>

#include "common/qt/dialogs.h"

static void InitSettingsPictures() { Q_INIT_RESOURCE(settings_pictures); }

namespace vorlux::gui {

namespace {

// Refuses, as it is typed or pasted, every character that has no place in Windows-1252.
class TPasswordValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    const QByteArray utf8 = input.toUtf8();
    return IsPasswordText(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())))
               ? Acceptable
               : Invalid;
  }
};

// The small green tick of the OK buttons (settings/qt/ok.svg).
QIcon OkIcon() {
  InitSettingsPictures();
  return QIcon(QStringLiteral(":/settings/ok.svg"));
}

}  // namespace

TOptFormBase::TOptFormBase(TSettingsHost& host, const char* name, const char* caption, bool onTop)
    : QDialog(onTop ? host.MainWidget() : nullptr), host_(host) {
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(QString::fromUtf8(caption));
  Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  if (onTop) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  // An ordinary window of its own keeps the program running no longer than the main window.
  setAttribute(Qt::WA_QuitOnClose, false);
  if (!onTop && host.MainWidget()) {
    // Not a child of the main window (so that it does not stay above it), but gone with it.
    mainGone_ = connect(host.MainWidget(), &QObject::destroyed, this, [this] { delete this; });
  }
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(kOptFormRed, kOptFormGreen, kOptFormBlue));
  // Disabled controls in the grey of the labels, still readable on the background.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    pal.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
  setPalette(pal);
  setAutoFillBackground(true);
  focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

TOptFormBase::~TOptFormBase() {
  // The widgets that go with the base classes may move the focus: nothing of the dialog
  // may hear of it any more.
  disconnect(focusConnection_);
  disconnect(mainGone_);
}

void TOptFormBase::PlaceCentred(QSize size) {
  const QSize wanted = size.expandedTo(sizeHint());
  setFixedSize(wanted);
  Centre();
}

void TOptFormBase::Centre() {
  QScreen* screen = host_.MainWidget() ? host_.MainWidget()->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = frameGeometry();  // with the title bar, once the window has one
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

void TOptFormBase::ShowModeless() {
  show();
  Centre();
  raise();
  activateWindow();
}

void TOptFormBase::PromptBoth(const std::string& prompt) {
  const QString text = QString::fromUtf8(prompt.c_str());
  setProperty("hint", text);  // first, so that the main window finds it when it looks again
  host_.SetOwnHint(text);
}

void TOptFormBase::CloseNow() { close(); }

void TOptFormBase::Message(const std::string& text) { Box(false, text); }

void TOptFormBase::Error(const std::string& text) { Box(true, text); }

void TOptFormBase::Box(bool error, const std::string& text) {
  const QString message = QString::fromUtf8(text.c_str());
  if (!closed_ && !isVisible()) {
    // Said while the dialog is made: the box comes once the dialog is on the screen.
    QTimer::singleShot(0, this, [this, error, message] {
      if (error)
        ShowErrorBox(this, message);
      else
        ShowBareMessage(this, message);
    });
    return;
  }
  if (!closed_) {
    if (error)
      ShowErrorBox(this, message);
    else
      ShowBareMessage(this, message);
    return;
  }
  // The dialog is on its way out (it may be inside a focus change of its own): the box
  // comes right after, over the main window.
  QWidget* main = host_.MainWidget();
  QTimer::singleShot(0, main ? static_cast<QObject*>(main) : qApp, [main, message, error] {
    if (error)
      ShowErrorBox(main, message);
    else
      ShowBareMessage(main, message);
  });
}

QLineEdit* TOptFormBase::MakePasswordField(const char* name) {
  auto* field = new QLineEdit(this);
  field->setObjectName(QString::fromLatin1(name));
  field->setEchoMode(QLineEdit::Password);  // also keeps copy, cut and drag away from it
  field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
  field->setMaxLength(static_cast<int>(kPasswordFieldLength));
  field->setValidator(new TPasswordValidator(field));
  field->setContextMenuPolicy(Qt::NoContextMenu);
  field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  return field;
}

QLabel* TOptFormBase::MakeLabel(const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), this);
  label->setObjectName(QString::fromLatin1(name));
  SetLabelGrey(label, false);
  return label;
}

QPushButton* TOptFormBase::MakeOkButton(const char* name) {
  auto* button = new QPushButton(OkIcon(), QStringLiteral("OK"), this);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(true);  // Return on the focused button presses it
  return button;
}

QPushButton* TOptFormBase::MakeCancelButton(const char* name) {
  auto* button = new QPushButton(QStringLiteral("Abbrechen"), this);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(true);
  return button;
}

void TOptFormBase::SetLabelGrey(QLabel* label, bool grey) {
  QPalette pal = label->palette();
  const QColor colour = grey ? QColor(128, 128, 128) : QColor(0, 0, 0);
  pal.setColor(QPalette::Active, QPalette::WindowText, colour);
  pal.setColor(QPalette::Inactive, QPalette::WindowText, colour);
  label->setPalette(pal);
}

std::string TOptFormBase::Utf8(const QLineEdit* field) {
  return field->text().toUtf8().toStdString();
}

bool TOptFormBase::IsReturnKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void TOptFormBase::MoveFocus(QWidget* to) {
  movingFocus_ = true;
  // As a keyboard move, so that the control shows its focus frame.
  setAttribute(Qt::WA_KeyboardFocusChange);
  to->setFocus(Qt::TabFocusReason);
  movingFocus_ = false;
  lastFocus_ = to;  // also while the dialog is not the active window
}

void TOptFormBase::MarkFocus(QWidget* control) {
  control->setProperty("focusMark", true);
  QPalette pal = control->palette();
  pal.setColor(QPalette::Window, QColor(255, 255, 232));
  control->setPalette(pal);
  control->installEventFilter(this);
}

bool TOptFormBase::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
      watched->property("focusMark").toBool()) {
    auto* control = static_cast<QWidget*>(watched);
    control->setAutoFillBackground(event->type() == QEvent::FocusIn);
    control->update();
  }
  return QDialog::eventFilter(watched, event);
}

void TOptFormBase::FocusChanged(QWidget* now) {
  // Only a move between two controls of this dialog counts: the dialog losing or gaining
  // the active window, a popup, or the dialog closing moves the focus out of it or back.
  if (closed_ || !now || now->window() != this) return;
  QWidget* from = lastFocus_;
  lastFocus_ = now;
  if (movingFocus_ || !from || from == now) return;
  FocusMoved(from, now);
}

void TOptFormBase::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    closed_ = true;
    FormClose();
    host_.SetOwnHint(QString());
  }
  event->accept();
}

void TOptFormBase::reject() { Cancel(); }

}  // namespace vorlux::gui
