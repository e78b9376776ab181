// The register, the editor and the quick search over the demo's tax documents,
// grabbed as pictures. With QV_SCREENSHOT_DIR set (run under a real X server, e.g.
// xvfb-run with QT_QPA_PLATFORM=xcb) the pictures are saved there as PNG files.

#include "billing/tax/KVTaxItem.h"
#include "billing/tax/KVTaxMain.h"
#include "billing/tax/KVTaxSeek.h"
#include "billing/tax/TaxListModel.h"
#include "core/ui/xEdit.h"
#include "tests/Screenshot.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoTaxDocuments.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Fills a data folder with twelve demo tax documents, then opens one window over it per test,
// brings it to a known state and grabs it. GoogleTest builds a new fixture for each test, so no
// window or document carries over. The editor and the quick search block their caller, so their
// checks are queued on a zero-delay timer beforehand and run inside the window's own event loop.
class TaxScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    const DataFolderReport r = CreateDataFolder(env.home.path());
    ASSERT_TRUE(r.ok());
    QStringList failed;
    // A short count ends the test before a window opens, and the entries collected in failed are
    // printed with it.
    ASSERT_EQ(AddDemoTaxDocuments(env.home.path(), r.created, &failed), 12) << failed.join(' ').toStdString();
  }
  TestEnvironment env;
};

}  // namespace

TEST_F(TaxScreens, Register) {
  TFormKVTaxMain w;
  w.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(w.model()->rowCount(), 12);
  w.GoToRecord(w.model()->recordAt(9));
  w.ToggleMark();
  w.ToggleMark();
  keepScreenshot(w, "tax-register.png", 300, 50);
  w.close();
}

TEST_F(TaxScreens, Editor) {
  TFormKVTaxMain w;
  w.show();
  QCoreApplication::processEvents();
  w.GoToRecord(w.model()->recordAt(5));
  // Must be queued before EditDocument, which returns only after the editor closes; the reject at
  // the end of the callback closes it.
  QTimer::singleShot(0, [] {
    auto* editor = qobject_cast<TFormKVTaxItem*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Rows[4].name->Text().isEmpty(), false);
    keepScreenshot(*editor, "tax-editor.png", 300, 50);
    editor->reject();
  });
  w.EditDocument();
  w.close();
}

TEST_F(TaxScreens, QuickSearch) {
  TFormKVTaxSeek seek;
  QTimer::singleShot(0, &seek, [&seek] {
    seek.xEditData->SetText(QStringLiteral("건설"));
    QTest::keyClick(seek.xEditData, Qt::Key_Return);
    EXPECT_TRUE(seek.LabelRet->text().contains(QStringLiteral("존재합니다"))) << seek.LabelRet->text().toStdString();
    keepScreenshot(seek, "tax-quick-search.png", 300, 50);
    seek.reject();
  });
  seek.exec();
}
