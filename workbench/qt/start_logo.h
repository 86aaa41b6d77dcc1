// The start logo TStartlogo, which doubles as the "Info" window: borderless, on top, centred on the
// screen; a click anywhere on it or its five-second timer closes it.
#pragma once
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace vorlux::gui {

class TMainForm;

class TStartlogo : public QWidget {
  Q_OBJECT
 public:
  static const char* const kHint;  // "<Mausklick> auf das Infofenster zum Schließen"
  static constexpr int kTimeout = 5000;

  explicit TStartlogo(TMainForm& main);
  ~TStartlogo() override;
  QTimer* Timer1() { return &FTimer1; }
  QLabel* Label1() const { return FLabel1; }
  QLabel* Label2() const { return FLabel2; }

  void Timer1Timer();  // and every click: stop the timer, close the window

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TMainForm& FMain;
  QLabel* FImage1 = nullptr;
  QLabel* FLabel1 = nullptr;
  QLabel* FLabel2 = nullptr;
  QTimer FTimer1;
  bool FClosed = false;
};

}  // namespace vorlux::gui
