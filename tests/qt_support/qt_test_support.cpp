/*
 * Implements a fixture that isolates each GUI test and scripts its modal dialogs. SetUp moves the
 * test into a temporary directory and installs a handler behind the dialog seam; the Answer
 * functions queue callbacks, and the handler consumes them first in, first out. Answers must
 * therefore be queued before the action that opens the dialog. TearDown reports leftover answers
 * and undoes the handler and the directory change.
 */
#include "tests/qt_support/qt_test_support.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QSettings>
#include <QWidget>
#include <fstream>
#include <sstream>

#include "common/qt/dialogs.h"

namespace vorlux::test {

void GuiTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  oldDir_ = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  // The user's own settings (zoom, line numbers) go to a folder of the test.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("config")));
  // And the kept unsaved texts and the session to a state folder of the test.
  qputenv("XDG_STATE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("state"))));
  // The handler captures this fixture, so TearDown has to uninstall it before the fixture is
  // destroyed.
  gui::SetModalAnswerer([this](QDialog& dialog) {
    QString text = dialog.windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) text += QStringLiteral("|") + box->text();
    seen.push_back(text.toStdString());
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected dialog: " << text.toStdString();
      return static_cast<int>(QDialog::Rejected);
    }
    // The answer leaves the queue before it runs, so a further dialog opened from inside it gets
    // the next answer and not the same one again.
    auto answer = std::move(answers_.front());
    answers_.pop_front();
    return answer(dialog);
  });
}

void GuiTest::TearDown() {
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " expected dialog(s) never came";
  gui::SetModalAnswerer({});
  for (QWidget* w : QApplication::topLevelWidgets()) w->close();
  QApplication::processEvents();
  QDir::setCurrent(oldDir_);
}

void GuiTest::Answer(std::function<int(QDialog&)> answer) { answers_.push_back(std::move(answer)); }

void GuiTest::AnswerButton(int standardButton, QString* textSeen) {
  Answer([standardButton, textSeen](QDialog& dialog) {
    if (textSeen) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      *textSeen = box ? box->text() : dialog.windowTitle();
    }
    return standardButton;
  });
}

void GuiTest::AnswerFile(const QString& path) {
  Answer([path](QDialog& dialog) {
    auto* fd = qobject_cast<QFileDialog*>(&dialog);
    EXPECT_NE(fd, nullptr) << "expected a file dialog, got " << dialog.windowTitle().toStdString();
    if (!fd) return static_cast<int>(QDialog::Rejected);
    fd->selectFile(path);
    return static_cast<int>(QDialog::Accepted);
  });
}

void GuiTest::AnswerCancel() {
  Answer([](QDialog& dialog) {
    // The result must suit the kind of dialog: a message box reports a standard button, other
    // dialogs report Accepted or Rejected.
    if (qobject_cast<QMessageBox*>(&dialog)) return static_cast<int>(QMessageBox::Cancel);
    return static_cast<int>(QDialog::Rejected);
  });
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

void ClickIndicator(QAbstractButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const QStyle::SubElement indicator = qobject_cast<QRadioButton*>(button)
                                           ? QStyle::SE_RadioButtonIndicator
                                           : QStyle::SE_CheckBoxIndicator;
  // The rectangle is in the button's own coordinates, as mouseClick expects. The option is filled
  // first because a style may lay out the indicator from its size, state and text.
  const QRect place = button->style()->subElementRect(indicator, &option, button);
  QTest::mouseClick(button, Qt::LeftButton, {}, place.center());
}

}  // namespace vorlux::test
