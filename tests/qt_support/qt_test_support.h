// The fixture of the GUI tests: each test runs in a temporary working directory of its
// own, and the modal dialogs it expects are answered in order through the dialog seam.
#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <string>

namespace vorlux::test {

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The next modal dialog is answered by this function (it may inspect the dialog, fill
  // it in, and returns the dialog's result). A dialog nobody expects fails the test and
  // is rejected.
  void Answer(std::function<int(QDialog&)> answer);
  // Shorthands: answer the next message box with a button; accept the next file dialog
  // with a path; cancel the next dialog.
  void AnswerButton(int standardButton, QString* textSeen = nullptr);
  void AnswerFile(const QString& path);
  void AnswerCancel();
  // How many answers are still waiting for their dialog.
  size_t PendingAnswers() const { return answers_.size(); }
  // The texts of the dialogs seen so far (window title and, for a message box, its text).
  std::vector<std::string> seen;

  QString WorkDir() const { return dir_.path(); }
  std::string WorkPath(const char* name) const { return QDir(dir_.path()).filePath(name).toStdString(); }

 private:
  QTemporaryDir dir_;
  QString oldDir_;
  std::deque<std::function<int(QDialog&)>> answers_;
};

// Clicks a check box or radio button on its indicator, where its own style puts it, so the
// click hits whatever font the machine has and however wide the layout made the button.
void ClickIndicator(QAbstractButton* button);

// Reads a whole file (empty when missing).
std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);

}  // namespace vorlux::test
