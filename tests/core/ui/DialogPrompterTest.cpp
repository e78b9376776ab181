// The prompter on screen: its file dialog shows filters as written and lists the files
// they name in any letter case; after a box closes, the window that was active has the
// keys again, with the focus where it was.

#include "core/ui/DialogPrompter.h"

#include "core/lib/FileFilter.h"
#include "core/ui/KVMessage.h"
#include "core/ui/KVMessageYN.h"
#include "tests/TempDir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The names the dialog lists in its folder once the folder has been read.
QStringList listed(QFileDialog& dialog) {
  auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  if (!view) return {};
  QStringList names;
  for (int attempt = 0; attempt < 100 && names.isEmpty(); ++attempt) {
    QTest::qWait(20);
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r) names << view->model()->index(r, 0, root).data().toString();
  }
  names.sort();
  return names;
}

TEST(DialogPrompter, FileDialogShowsItsFilterAsWrittenAndFindsFilesInAnyCase) {
  TempDir dir;
  for (const char* name : {"code.xls", "CODE2.XLS", "Code3.Xlsx", "code4.xlsx", "코드표.xls", "a.b.XLS", "code.txt",
                           "xls", "code.xlsm"})
    dir.write(QString::fromUtf8(name), "x");
  const QString filter = FileFilters({FileFilter(QStringLiteral("엑셀 파일"), {"xlsx", "xls"}), AllFilesFilter()});
  const auto dialog = DialogPrompter::makeFileDialog(nullptr, QStringLiteral("엑셀 열기"), dir.path(), filter, false);
  dialog->show();
  auto* filters = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(filters, nullptr);
  EXPECT_EQ(filters->currentText(), QStringLiteral("엑셀 파일 (*.xlsx *.xls)"));
  EXPECT_EQ(listed(*dialog), QStringList({"CODE2.XLS", "Code3.Xlsx", "a.b.XLS", "code.xls", "code4.xlsx",
                                          QStringLiteral("코드표.xls")}));
  dialog->reject();
}

TEST(DialogPrompter, SaveDialogStartsAtTheProposedFile) {
  TempDir dir;
  dir.write("DOC/other.xlsx", "x");
  const auto dialog = DialogPrompter::makeFileDialog(nullptr, QStringLiteral("저장"), dir.file("DOC/통화.xlsx"),
                                                     FileFilter(QStringLiteral("엑셀 파일"), {"xlsx"}), true);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(dialog->directory().absolutePath(), dir.file("DOC"));
  dialog->show();
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QStringLiteral("통화.xlsx"));
  dialog->reject();
}

// The window that asked has the keys again when the box closes: its focused box is
// focused and the window active, so F12 reaches it without a click.
TEST(DialogPrompter, TheWindowThatAskedHasTheKeysAgainAfterABox) {
  for (const bool yesNo : {false, true}) {
    SCOPED_TRACE(yesNo);
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    box->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTimer::singleShot(50, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        // Whatever the desktop does with the focus when a window closes: none is left.
        QApplication::setActiveWindow(modal);
        qobject_cast<QDialog*>(modal)->accept();
      }
    });
    DialogPrompter prompter;
    if (yesNo)
      prompter.messageYesNo(QStringLiteral("질문"));
    else
      prompter.messageOk(QStringLiteral("알림"));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), box);
  }
}

}  // namespace
