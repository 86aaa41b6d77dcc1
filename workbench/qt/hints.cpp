#include "workbench/qt/hints.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace vorlux::gui {

QString ShortHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.mid(bar + 1);
}

QString HintAt(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant hint = w->property(kHintProperty);
    if (hint.isValid()) return hint.toString();
  }
  return QString();
}

namespace {

std::function<void(const QString&)>& Receiver() {
  static std::function<void(const QString&)> receiver;
  return receiver;
}

QPointer<QWidget>& Current() {
  static QPointer<QWidget> current;
  return current;
}

void Report(QWidget* widget) {
  Current() = widget;
  if (Receiver()) Receiver()(LongHint(HintAt(widget)));
}

class THintFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* object, QEvent* event) override {
    // An open menu reports the hint of its highlighted entry itself, also when it was
    // opened with the keyboard; the mouse crossing widgets meanwhile does not replace it.
    switch (event->type()) {
      case QEvent::Enter:
        if (object->isWidgetType() && !QApplication::activePopupWidget())
          Report(static_cast<QWidget*>(object));
        break;
      case QEvent::Leave:
        // Moving from a child back onto its parent brings no Enter: look again once the
        // mouse has settled.
        QTimer::singleShot(0, [] {
          if (QApplication::activePopupWidget()) return;
          if (QWidget* under = QApplication::widgetAt(QCursor::pos())) Report(under);
        });
        break;
      default:
        break;
    }
    return false;
  }
};

}  // namespace

void InstallHintFilter(QApplication& app) {
  static THintFilter* filter = nullptr;
  if (!filter) {
    filter = new THintFilter(&app);
    app.installEventFilter(filter);
  }
}

void SetHintReceiver(std::function<void(const QString&)> receiver) {
  Receiver() = std::move(receiver);
}

void RefreshHint() {
  if (Current()) Report(Current());
}

}  // namespace vorlux::gui
