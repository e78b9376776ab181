#include "staffing/attachments/DocumentBounds.h"
#include "staffing/attachments/DocumentFiles.h"
#include "staffing/attachments/KVDoc.h"
#include "staffing/attachments/KVDocPath.h"

#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/ui/xEdit.h"
#include "tests/TempDir.h"
#include "tests/frontdesk/calllog/OwnTestProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QLabel>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

const QString kOwner = "T        12";
const QString kOther = "T        13";

class Documents : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data folder is the program folder (no KVUSER.INI).
    paths::setProgramFolder(data.path());
    auto p = std::make_unique<ScriptedPrompter>();
    prompts = p.get();
    prompter::install(std::move(p));
    xbase::Table::create(data.file("KVDOC.DBF").toStdString(), catalog::documentTable().fields);
    folder = data.file("DOCRUN");
    TFormKVDoc::SetOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
  }
  void TearDown() override {
    TFormKVDoc::SetOpener(nullptr);
    prompter::install(nullptr);
    paths::setProgramFolder({});
  }
  QString source(const QString& rel, const QByteArray& bytes) {
    files.write(rel, bytes);
    return files.file(rel);
  }
  docs::AttachResult attach(const QString& path, const QString& ownerName = QStringLiteral("제1 작업팀"),
                            const QString& owner = kOwner, const QString& current = {},
                            const QStringList& inUse = {}) {
    return docs::AttachDocument(path, folder, ownerName, owner, current, QString(), inUse);
  }
  // The owner's row as another tool may have stored it: names taken as they are.
  void storeRow(const QStringList& names) {
    DataSet t;
    OpenDocumentTable(data.path(), t, false, false);
    t.cursor().append();
    t.setText("KVDOC01", kOwner);
    for (int n = 0; n < names.size(); ++n) t.setText(QByteArray("KVDOC" + QByteArray::number(n + 1) + "2").constData(), names[n]);
    t.cursor().setNumber("KVDOC02", names.size());
    t.cursor().unlockRecord();
    t.cursor().commit();
  }
  QByteArray stored(const QString& name) {
    QFile f(QDir(folder).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  TempDir data;
  TempDir files;
  QString folder;
  QList<QUrl> opened;
  ScriptedPrompter* prompts = nullptr;
};

}  // namespace

TEST_F(Documents, CopiesUnderTheOwnersNameAndProposesADescription) {
  const auto r = attach(source(QStringLiteral("docs/계약서.hwp"), "hwp-1"));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(r.copied);
  EXPECT_EQ(r.fileName, QStringLiteral("제1작업팀_계약서.hwp"));
  EXPECT_EQ(r.description, QStringLiteral("계약서"));
  EXPECT_EQ(stored(QStringLiteral("제1작업팀_계약서.hwp")), "hwp-1");

  // Chosen from the document folder with the prefix already: nothing copied, name kept.
  const auto again = attach(QDir(folder).filePath(QStringLiteral("제1작업팀_계약서.hwp")), QStringLiteral("제1 작업팀"),
                            kOwner, QStringLiteral("제1작업팀_계약서.hwp"));
  ASSERT_TRUE(again.ok);
  EXPECT_FALSE(again.copied);
  EXPECT_EQ(again.fileName, QStringLiteral("제1작업팀_계약서.hwp"));
}

TEST_F(Documents, NeverOverwritesAnotherRecordsDocument) {
  // Two teams of the same name attach files of the same name.
  const auto first = attach(source("a/계약서.hwp", "first team"));
  ASSERT_TRUE(first.ok);
  const auto second = attach(source("b/계약서.hwp", "second team"), QStringLiteral("제1 작업팀"), kOther, {},
                             {first.fileName});
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.fileName, QStringLiteral("제1작업팀_계약서(T13).hwp"));
  // The same owner again in another row: a counter is added.
  const auto third = attach(source("c/계약서.hwp", "third"), QStringLiteral("제1 작업팀"), kOther, {},
                            {first.fileName, second.fileName});
  ASSERT_TRUE(third.ok);
  EXPECT_EQ(third.fileName, QStringLiteral("제1작업팀_계약서(T13-2).hwp"));
  // A file left in the folder by nobody's row is not overwritten either.
  const auto fourth = attach(source("d/계약서.hwp", "fourth"), QStringLiteral("제1 작업팀"), QStringLiteral("T        14"));
  EXPECT_EQ(fourth.fileName, QStringLiteral("제1작업팀_계약서(T14).hwp"));
  EXPECT_EQ(stored(first.fileName), "first team");
  EXPECT_EQ(stored(second.fileName), "second team");
  EXPECT_EQ(stored(third.fileName), "third");

  // A row attaching a new version of its own file replaces it.
  const auto update = attach(source("e/계약서.hwp", "first team v2"), QStringLiteral("제1 작업팀"), kOwner, first.fileName);
  ASSERT_TRUE(update.ok);
  EXPECT_EQ(update.fileName, first.fileName);
  EXPECT_EQ(stored(first.fileName), "first team v2");
  // ... unless another row refers to it as well.
  const auto shared = attach(source("f/계약서.hwp", "v3"), QStringLiteral("제1 작업팀"), kOwner, first.fileName,
                             {first.fileName});
  EXPECT_EQ(shared.fileName, QStringLiteral("제1작업팀_계약서(T12).hwp"));
  EXPECT_EQ(stored(first.fileName), "first team v2");
}

TEST_F(Documents, AwkwardFileNamesAndBadChoices) {
  struct Case {
    QString name, stored;
  };
  const Case cases[] = {
      {QStringLiteral("보고서 2026 최종.xls"), QStringLiteral("제1작업팀_보고서 2026 최종.xls")},
      {"a;b & $(rm -rf x) `c` 'd'.txt", "a;b & $(rm -rf x) `c` 'd'.txt"},
      {"100% #1 ?.doc", "100% #1 ?.doc"},
      {QStringLiteral("확장자없음"), QStringLiteral("확장자없음")},
  };
  for (const Case& c : cases) {
    const auto r = attach(source("odd/" + c.name, c.name.toUtf8()));
    ASSERT_TRUE(r.ok) << c.name.toStdString() << r.error.toStdString();
    const QString expected = c.stored.startsWith(QStringLiteral("제1작업팀_")) ? c.stored : QStringLiteral("제1작업팀_") + c.stored;
    EXPECT_EQ(r.fileName, expected);
    EXPECT_EQ(stored(r.fileName), c.name.toUtf8());
    // The address handed to the desktop names exactly that file.
    EXPECT_EQ(docs::DocumentUrl(folder, r.fileName).toLocalFile(), QDir(folder).filePath(expected));
  }
  EXPECT_EQ(attach(source(QStringLiteral("odd/확장자없음2"), "x")).description, QString());

  // A missing file, a folder, a link to a folder that is gone, a name CP949 lacks.
  QFile::link(files.file("gone"), files.file("dangling"));
  QDir().mkpath(files.file("afolder"));
  for (const QString& bad : {files.file("nothing.hwp"), files.file("afolder"), files.file("dangling"),
                             source(QStringLiteral("odd/사진😀.jpg"), "x")}) {
    const auto r = attach(bad);
    EXPECT_FALSE(r.ok) << bad.toStdString();
    EXPECT_FALSE(r.error.isEmpty());
  }
  // A document folder that cannot be made (a file stands in its way).
  files.write("blocked", "x");
  const auto blocked = docs::AttachDocument(source("x.txt", "x"), files.file("blocked/DOCRUN"), "A", kOwner, {}, {}, {});
  EXPECT_FALSE(blocked.ok);
  EXPECT_TRUE(blocked.error.contains(QStringLiteral("문서 폴더")));
}

TEST_F(Documents, LargeFilesAreCopiedWhole) {
  QByteArray big(12 * 1024 * 1024 + 7, '\0');
  for (int i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096);
  const auto r = attach(source("big.bin", big));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(stored(r.fileName), big);
}

TEST_F(Documents, SavesFilledRowsInOrderAndAtMostNine) {
  QVector<docs::DocumentSlot> rows(9);
  rows[1] = {QStringLiteral("계약서"), QStringLiteral("팀_계약서.hwp")};
  rows[2] = {QStringLiteral("파일 없음"), ""};
  rows[4] = {QStringLiteral("명단"), QStringLiteral("팀_명단.xls")};
  ASSERT_TRUE(docs::SaveDocumentSlots(data.path(), kOwner, rows));
  ASSERT_TRUE(docs::SaveDocumentSlots(data.path(), "T       123", rows));
  auto loaded = docs::LoadDocumentSlots(data.path(), kOwner);
  EXPECT_EQ(loaded[0].description, QStringLiteral("계약서"));
  EXPECT_EQ(loaded[0].fileName, QStringLiteral("팀_계약서.hwp"));
  EXPECT_EQ(loaded[1].fileName, QStringLiteral("팀_명단.xls"));
  EXPECT_EQ(loaded[2].description, "");
  DataSet t;
  OpenDocumentTable(data.path(), t, false, false);
  ASSERT_TRUE(t.cursor().seek(kOwner.toStdString(), false));
  EXPECT_EQ(t.cursor().getNumber("KVDOC02"), 2);
  t.close();

  // Nine fit; a tenth is refused and nothing changes.
  QVector<docs::DocumentSlot> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back({QString::number(i), QString("f%1.txt").arg(i)});
  QString error;
  EXPECT_FALSE(docs::SaveDocumentSlots(data.path(), kOwner, ten, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("9개")));
  EXPECT_EQ(docs::LoadDocumentSlots(data.path(), kOwner)[1].fileName, QStringLiteral("팀_명단.xls"));
  ten.removeLast();
  ASSERT_TRUE(docs::SaveDocumentSlots(data.path(), kOwner, ten));
  EXPECT_EQ(docs::LoadDocumentSlots(data.path(), kOwner)[8].fileName, "f9.txt");
  // The other owner is untouched, and a blank owner is refused.
  EXPECT_EQ(docs::LoadDocumentSlots(data.path(), "T       123")[0].fileName, QStringLiteral("팀_계약서.hwp"));
  EXPECT_FALSE(docs::SaveDocumentSlots(data.path(), "   ", rows, &error));
  EXPECT_EQ(docs::DocumentNamesOfOtherOwners(data.path(), kOwner),
            QStringList({QStringLiteral("팀_계약서.hwp"), QStringLiteral("팀_명단.xls")}));
}

// Document names as KVDOC.DBF may hold them when another tool or a hand-edited table
// wrote them: a name that leads out of the document folder never reaches a file. A row
// naming "../PJPART.DBF" beside a real document: changing the document folder and
// answering 예 moves the document and leaves the data folder's table where it is.
TEST_F(Documents, AFolderChangeMovesNothingOutsideTheDocumentFolder) {
  data.write("PJPART.DBF", "the member table");
  data.write("DOCRUN/P7_계약서.hwp", "hwp");
  storeRow({QStringLiteral("../PJPART.DBF"), QStringLiteral("P7_계약서.hwp"), QStringLiteral("..\\PJPART.DBF")});
  TempDir shared;
  const QString newFolder = shared.file(QStringLiteral("문서"));

  EXPECT_EQ(docs::AttachedDocumentsIn(data.path(), folder), QStringList{QStringLiteral("P7_계약서.hwp")});
  TFormKVDocPath w;
  w.show();
  w.xEditPathName->SetText(newFolder);
  prompts->yesNoAnswers = {true, true, true, true};  // the temporary folder, 예 to the move
  ASSERT_TRUE(w.Confirm());
  EXPECT_EQ(data.read("PJPART.DBF"), "the member table");
  EXPECT_FALSE(QFileInfo::exists(shared.file("PJPART.DBF")));
  EXPECT_TRUE(QFileInfo::exists(QDir(newFolder).filePath(QStringLiteral("P7_계약서.hwp"))));
  EXPECT_FALSE(QFileInfo::exists(data.file("DOCRUN/P7_계약서.hwp")));

  // Asked to move it all the same, the name is refused and named.
  const docs::DocumentMove m = docs::MoveDocuments(data.path(), {QStringLiteral("../PJPART.DBF")}, folder, newFolder);
  EXPECT_TRUE(m.moved.isEmpty());
  ASSERT_EQ(m.notMoved.size(), 1);
  EXPECT_TRUE(m.notMoved[0].contains(QStringLiteral("\"../PJPART.DBF\""))) << m.notMoved[0].toStdString();
  EXPECT_EQ(data.read("PJPART.DBF"), "the member table");
}

// 보기 on such a row opens nothing and says why; the row shows as missing; saving the
// window's rows refuses the name.
TEST_F(Documents, ViewAndSaveRefuseANameOutsideTheFolder) {
  data.write("PJPART.DBF", "the member table");
  storeRow({QStringLiteral("../PJPART.DBF")});
  TFormKVDoc w;
  w.SetOwnerKey(kOwner);
  w.SetOwnerName(QStringLiteral("제1 작업팀"));
  w.show();
  EXPECT_FALSE(w.SpeedButtonShow[0]->isEnabled());
  EXPECT_EQ(w.xEditFile[0]->palette().color(QPalette::Text), QColor(Qt::red));
  w.ShowRow(1);
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("\"../PJPART.DBF\""))) << prompts->lastText().toStdString();
  w.reject();

  EXPECT_TRUE(docs::FindDocument(data.path(), folder, QStringLiteral("../PJPART.DBF")).isEmpty());
  QString error;
  EXPECT_FALSE(docs::SaveDocumentSlots(data.path(), kOwner, {{QStringLiteral("x"), QStringLiteral("C:PJPART.DBF")}}, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("\"C:PJPART.DBF\""))) << error.toStdString();
  EXPECT_EQ(docs::LoadDocumentSlots(data.path(), kOwner)[0].fileName, QStringLiteral("../PJPART.DBF"));
}

TEST_F(Documents, FolderSettingAndProposals) {
  EXPECT_EQ(docs::DocumentFolder(data.path()), paths::resolvePath(data.path(), "DOCRUN"));
  data.write("LOG/KVDOC.INI", "[KVDOC]\r\nPATH= /srv/docs/ \r\n");
  EXPECT_EQ(docs::DocumentFolder(data.path()), "/srv/docs");
  EXPECT_EQ(docs::ProposedDocumentPath("D:\\KVDATA"), "D:\\DOCRUN");
  EXPECT_EQ(docs::ProposedDocumentPath("\\\\SRV\\DATA\\KV"), "\\\\SRV\\DOCRUN");
  EXPECT_EQ(docs::ProposedDocumentPath("\\\\SRV"), "\\\\SRV\\DOCRUN");
  // A POSIX data folder proposes its own DOCRUN, never a folder beside its top
  // folder (for data under /tmp that was the temporary folder itself).
  EXPECT_EQ(docs::ProposedDocumentPath("/srv/kv/data"), "/srv/kv/data/DOCRUN");
  EXPECT_EQ(docs::ProposedDocumentPath(data.path()), folder);
}

TEST_F(Documents, WindowAttachesNineRowsAndSavesOnF12) {
  TFormKVDoc w;
  w.SetOwnerKey(kOwner);
  w.SetOwnerName(QStringLiteral("제1 작업팀"));
  w.show();
  EXPECT_EQ(w.LabelDocPath->text(), QDir::toNativeSeparators(folder));
  for (int row = 1; row <= 9; ++row) {
    prompts->fileAnswers.push_back(source(QString("w/문서 %1.txt").arg(row), QByteArray::number(row)));
    w.SpeedButtonSend[row - 1]->click();
  }
  EXPECT_EQ(w.xEditFile[0]->Text(), QStringLiteral("제1작업팀_문서 1.txt"));
  EXPECT_EQ(w.xEditDesc[0]->Text(), QStringLiteral("문서 1"));
  EXPECT_TRUE(w.SpeedButtonShow[8]->isEnabled());

  w.SpeedButtonShow[2]->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toLocalFile(), QDir(folder).filePath(QStringLiteral("제1작업팀_문서 3.txt")));

  // Row 4 emptied; row 6's file removed behind the window's back shows red.
  w.SpeedButtonDele[3]->click();
  QFile::remove(QDir(folder).filePath(QStringLiteral("제1작업팀_문서 6.txt")));
  w.SpeedButtonCheck->click();
  EXPECT_FALSE(w.SpeedButtonShow[5]->isEnabled());
  EXPECT_EQ(w.xEditFile[5]->palette().color(QPalette::Text), QColor(Qt::red));
  EXPECT_EQ(w.xEditFile[6]->palette().color(QPalette::Text), QColor(Qt::black));

  ASSERT_TRUE(w.SaveDocuments());
  EXPECT_EQ(w.result(), QDialog::Accepted);
  const auto loaded = docs::LoadDocumentSlots(data.path(), kOwner);
  EXPECT_EQ(loaded[2].fileName, QStringLiteral("제1작업팀_문서 3.txt"));
  EXPECT_EQ(loaded[3].fileName, QStringLiteral("제1작업팀_문서 5.txt"));  // row 4 dropped
  EXPECT_EQ(loaded[7].fileName, QStringLiteral("제1작업팀_문서 9.txt"));
  EXPECT_EQ(loaded[8].fileName, "");

  // Reopened: the rows come back; a cancelled attach leaves the record as it was.
  TFormKVDoc again;
  again.SetOwnerKey(kOwner);
  again.SetOwnerName(QStringLiteral("제1 작업팀"));
  again.show();
  EXPECT_EQ(again.xEditFile[3]->Text(), QStringLiteral("제1작업팀_문서 5.txt"));
  EXPECT_EQ(again.xEditFile[8]->Text(), "");
  prompts->fileAnswers.push_back(source("w/new.txt", "n"));
  again.SpeedButtonSend[8]->click();
  again.reject();
  EXPECT_EQ(docs::LoadDocumentSlots(data.path(), kOwner)[8].fileName, "");
  EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("제1작업팀_new.txt"))));
}

TEST_F(Documents, FolderSettingWindowStoresThePath) {
  TFormKVDocPath w;
  w.show();
  EXPECT_TRUE(w.LabelServerPath->text().startsWith(QStringLiteral("→ ")));
  w.xEditPathName->SetText("/srv/shared/DOCRUN");
  ASSERT_TRUE(w.Confirm());
  EXPECT_EQ(docs::StoredDocumentPath(data.path()), "/srv/shared/DOCRUN");
  TFormKVDocPath cancelled;
  cancelled.show();
  EXPECT_EQ(cancelled.xEditPathName->Text(), "/srv/shared/DOCRUN");
  cancelled.xEditPathName->SetText("/elsewhere");
  cancelled.reject();
  EXPECT_EQ(docs::StoredDocumentPath(data.path()), "/srv/shared/DOCRUN");
}

// "보기" when no program can open the document: the user is told, with the file's path.
TEST_F(Documents, ViewWithoutAProgramTellsThePath) {
  ASSERT_TRUE(attach(source(QStringLiteral("v/명단.xls"), "xls")).ok);
  ASSERT_TRUE(docs::SaveDocumentSlots(data.path(), kOwner, {{QStringLiteral("명단"), QStringLiteral("제1작업팀_명단.xls")}}));
  TFormKVDoc::SetOpener([this](const QUrl& url) {
    opened << url;
    return false;
  });
  TFormKVDoc w;
  w.SetOwnerKey(kOwner);
  w.SetOwnerName(QStringLiteral("제1 작업팀"));
  w.show();
  w.SpeedButtonShow[0]->click();
  const QString path = QDir(folder).filePath(QStringLiteral("제1작업팀_명단.xls"));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toLocalFile(), path);
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_TRUE(prompts->lastText().contains(QDir::toNativeSeparators(path))) << prompts->lastText().toStdString();
  w.reject();
}

// Changing the document folder with documents already attached: "예" moves them, "아니오"
// keeps them where they are, readable; either way no document turns red. A folder
// under the temporary folder is asked about first.
TEST_F(Documents, FolderChangeKeepsTheDocumentsReachable) {
  for (const bool move : {true, false}) {
    SCOPED_TRACE(move);
    QFile::remove(data.file("LOG/KVDOC.INI"));
    QDir(folder).removeRecursively();
    ASSERT_TRUE(attach(source(QStringLiteral("c/계약서.hwp"), "hwp")).ok);
    ASSERT_TRUE(docs::SaveDocumentSlots(data.path(), kOwner, {{QStringLiteral("계약서"), QStringLiteral("제1작업팀_계약서.hwp")}}));
    TempDir shared;
    const QString newFolder = shared.file(QStringLiteral("문서"));

    TFormKVDocPath w;
    w.show();
    EXPECT_EQ(w.xEditPathName->Text(), folder);  // proposed: where the documents are
    w.xEditPathName->SetText(newFolder);
    prompts->asked.clear();
    prompts->yesNoAnswers = {true, move};  // test folders live in the temporary folder
    ASSERT_TRUE(w.Confirm());
    ASSERT_EQ(prompts->texts("yesno").size(), 2);
    EXPECT_TRUE(prompts->texts("yesno")[0].contains(QStringLiteral("임시 폴더")));
    EXPECT_TRUE(prompts->texts("yesno")[1].contains(QStringLiteral("이미 첨부된 문서 1개")));
    // A move says how many documents moved.
    if (move) {
      ASSERT_EQ(prompts->texts("ok").size(), 1);
      EXPECT_TRUE(prompts->texts("ok")[0].startsWith(QStringLiteral("문서 1개를 새 폴더로 옮겼습니다."))) << prompts->lastText().toStdString();
    } else {
      EXPECT_TRUE(prompts->texts("ok").isEmpty());
    }
    EXPECT_EQ(docs::StoredDocumentPath(data.path()), newFolder);
    const QString inNew = QDir(newFolder).filePath(QStringLiteral("제1작업팀_계약서.hwp"));
    const QString inOld = QDir(folder).filePath(QStringLiteral("제1작업팀_계약서.hwp"));
    EXPECT_EQ(QFileInfo::exists(inNew), move);
    EXPECT_EQ(QFileInfo::exists(inOld), !move);

    TFormKVDoc docsWindow;
    docsWindow.SetOwnerKey(kOwner);
    docsWindow.SetOwnerName(QStringLiteral("제1 작업팀"));
    docsWindow.show();
    EXPECT_EQ(docsWindow.LabelDocPath->text(), QDir::toNativeSeparators(newFolder));
    EXPECT_TRUE(docsWindow.SpeedButtonShow[0]->isEnabled());
    EXPECT_EQ(docsWindow.xEditFile[0]->palette().color(QPalette::Text), QColor(Qt::black));
    opened.clear();
    docsWindow.SpeedButtonShow[0]->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), move ? inNew : inOld);
    docsWindow.reject();
  }
  // A folder under the temporary folder: asked first; "아니오" changes nothing.
  const QString before = docs::StoredDocumentPath(data.path());
  TFormKVDocPath w;
  w.show();
  w.xEditPathName->SetText(QDir(QDir::tempPath()).filePath("DOCRUN"));
  prompts->asked.clear();
  prompts->yesNoAnswers = {false};
  EXPECT_FALSE(w.Confirm());
  ASSERT_EQ(prompts->texts("yesno").size(), 1);
  EXPECT_TRUE(prompts->texts("yesno")[0].contains(QStringLiteral("임시 폴더")));
  EXPECT_EQ(docs::StoredDocumentPath(data.path()), before);
  w.reject();
}

// Where a document is found: the document folder first, then the earlier folders whose
// documents were kept, then the data folder's DOCRUN that a workstation without a
// folder setting uses; missing everywhere, the path in the document folder.
TEST_F(Documents, FindDocumentLooksInEveryFolderTheDocumentsMayBeIn) {
  TempDir mine, earlier;
  data.write("DOCRUN/shared.hwp", "s");
  earlier.write("kept.hwp", "k");
  mine.write("mine.hwp", "m");
  data.write("DOCRUN/mine.hwp", "other copy");
  ASSERT_TRUE(docs::WriteDocumentFolderChange(data.path(), mine.path(), earlier.path()));
  EXPECT_EQ(docs::EarlierDocumentFolders(data.path()), QStringList{earlier.path()});
  const struct {
    const char* name;
    QString expected;
  } cases[] = {
      {"mine.hwp", mine.file("mine.hwp")},
      {"kept.hwp", earlier.file("kept.hwp")},
      {"shared.hwp", QDir(folder).filePath("shared.hwp")},
      {"none.hwp", mine.file("none.hwp")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(docs::FindDocument(data.path(), mine.path(), QString::fromLatin1(c.name)), c.expected) << c.name;
}

// The data folder itself as the document folder (PATH=.), with rows naming the
// program's own files as another DBF program could write them: the list, 보기 and the
// folder change with 예 leave every table, index, memo, settings file and folder of the
// program where it is and move the one real document.
TEST_F(Documents, TheDataFolderAsDocumentFolderLendsNoneOfTheProgramsFiles) {
  const QStringList own = {"PJP.DBF", "PJP.NSX", "PJP.DBT", "pjp.nsx.new", "KVUSER.INI", "Pjs.Cdx"};
  for (const QString& name : own) data.write(name, "program's " + name.toUtf8());
  data.write("LOG/KVDOC.INI", "[KVDOC]\r\nPATH=.\r\n");
  data.write("MEMO/PJP-0001.TXT", "memo");
  data.write("홍길동_계약서.hwp", "hwp");
  ASSERT_EQ(docs::DocumentFolder(data.path()), QDir::cleanPath(data.path()));
  QStringList rows = own;
  rows << "MEMO" << "LOG" << QStringLiteral("홍길동_계약서.hwp");
  ASSERT_EQ(rows.size(), docs::kSlotCount);
  storeRow(rows);

  EXPECT_EQ(docs::AttachedDocumentsIn(data.path(), data.path()), QStringList{QStringLiteral("홍길동_계약서.hwp")});
  for (const QString& name : own + QStringList{"MEMO", "LOG"}) {
    QString error;
    EXPECT_TRUE(docs::FindDocument(data.path(), data.path(), name, &error).isEmpty()) << name.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("프로그램이 쓰는"))) << name.toStdString() << ": " << error.toStdString();
  }

  // 보기 on the table's row opens nothing and says why.
  TFormKVDoc w;
  w.SetOwnerKey(kOwner);
  w.SetOwnerName(QStringLiteral("홍길동"));
  w.show();
  EXPECT_FALSE(w.SpeedButtonShow[0]->isEnabled());
  w.ShowRow(1);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("프로그램이 쓰는 파일"))) << prompts->lastText().toStdString();
  EXPECT_TRUE(w.SpeedButtonShow[8]->isEnabled());  // the real document
  w.reject();

  TempDir shared;
  const QString newFolder = shared.file(QStringLiteral("문서"));
  TFormKVDocPath change;
  change.show();
  change.xEditPathName->SetText(newFolder);
  prompts->asked.clear();
  prompts->yesNoAnswers = {true, true};  // the temporary folder, 예 to the move
  ASSERT_TRUE(change.Confirm());
  EXPECT_TRUE(prompts->texts("yesno").last().contains(QStringLiteral("이미 첨부된 문서 1개"))) << prompts->texts("yesno").last().toStdString();
  EXPECT_TRUE(prompts->texts("ok").last().startsWith(QStringLiteral("문서 1개를 새 폴더로 옮겼습니다."))) << prompts->texts("ok").last().toStdString();
  for (const QString& name : own) {
    EXPECT_EQ(data.read(name), "program's " + name.toUtf8()) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(newFolder).filePath(name))) << name.toStdString();
  }
  EXPECT_EQ(data.read("MEMO/PJP-0001.TXT"), "memo");
  EXPECT_TRUE(QFileInfo::exists(QDir(newFolder).filePath(QStringLiteral("홍길동_계약서.hwp"))));

  // Asked to move them all the same, each stays and is named.
  const docs::DocumentMove m = docs::MoveDocuments(data.path(), own, data.path(), newFolder);
  EXPECT_TRUE(m.moved.isEmpty());
  EXPECT_EQ(m.notMoved.size(), own.size());
  for (const QString& name : own) EXPECT_EQ(data.read(name), "program's " + name.toUtf8()) << name.toStdString();
}

// Folders that never hold documents: the program's own folders of the data and program
// folders, the system's folders, hidden ones; the data folder itself, its DOCRUN and an
// ordinary shared folder may.
TEST_F(Documents, OnlyFoldersAnOfficeMayChooseHoldDocuments) {
  TempDir other;
  const struct {
    QString folder;
    bool refused;
  } cases[] = {
      {data.path(), false},
      {data.file("DOCRUN"), false},
      {data.file("DOCRUN/2026"), false},
      {other.file("문서"), false},
      {data.file("LOG"), true},
      {data.file("log"), true},
      {data.file("MEMO"), true},
      {data.file("Image"), true},
      {data.file("TIME/old"), true},
      {QStringLiteral("/etc"), true},
      {QStringLiteral("/etc/ssl"), true},
      {QStringLiteral("/"), true},
      {QStringLiteral("/usr/share/doc"), true},
      {QStringLiteral("/proc/self"), true},
      {other.file(".ssh"), true},
  };
  QDir().mkpath(data.file("LOG"));
  for (const auto& c : cases)
    EXPECT_EQ(!docs::DocumentFolderRefusal(data.path(), c.folder).isEmpty(), c.refused) << c.folder.toStdString();

  // The folder change refuses such a folder before anything is stored or moved.
  const QString before = docs::StoredDocumentPath(data.path());
  TFormKVDocPath w;
  w.show();
  w.xEditPathName->SetText(data.file("LOG"));
  EXPECT_FALSE(w.Confirm());
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("프로그램이 쓰는 폴더"))) << prompts->lastText().toStdString();
  EXPECT_EQ(docs::StoredDocumentPath(data.path()), before);
  w.reject();
}

// The shared settings file names the earlier folders, and any program may write it: an
// earlier folder the office could not have chosen is never searched, and a link in a
// document folder that leads elsewhere is no document.
TEST_F(Documents, EarlierFoldersAndLinksNeverLeadToOtherFiles) {
  TempDir earlier;
  earlier.write("kept.hwp", "k");
  data.write("LOG/KVDOC.INI", "[KVDOC]\r\nPATH=_\r\nEARLIER=/etc|" + QFile::encodeName(earlier.path()) + "|/proc/self\r\n");
  EXPECT_EQ(docs::EarlierDocumentFolders(data.path()), QStringList{earlier.path()});
  EXPECT_EQ(docs::FindDocument(data.path(), folder, QStringLiteral("kept.hwp")), earlier.file("kept.hwp"));
  EXPECT_EQ(docs::FindDocument(data.path(), folder, QStringLiteral("passwd")), QDir(folder).filePath("passwd"));

  QDir().mkpath(folder);
  ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), QDir(folder).filePath("link.txt")));
  QString error;
  EXPECT_TRUE(docs::FindDocument(data.path(), folder, QStringLiteral("link.txt"), &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());

  storeRow({QStringLiteral("passwd"), QStringLiteral("link.txt"), QStringLiteral("kept.hwp")});
  TFormKVDoc w;
  w.SetOwnerKey(kOwner);
  w.SetOwnerName(QStringLiteral("제1 작업팀"));
  w.show();
  EXPECT_FALSE(w.SpeedButtonShow[0]->isEnabled());
  EXPECT_FALSE(w.SpeedButtonShow[1]->isEnabled());
  EXPECT_TRUE(w.SpeedButtonShow[2]->isEnabled());
  w.ShowRow(1);
  w.ShowRow(2);
  w.ShowRow(3);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toLocalFile(), earlier.file("kept.hwp"));
  w.reject();
}

// A copy whose name the document field holds (200 bytes of code page 949) but the file
// system does not (255 bytes of UTF-8) is refused naming the cause, and nothing is left.
TEST_F(Documents, ANameLongerThanTheFileSystemTakesIsNamedAsTheCause) {
  const QString name = QString(80, QChar(0xAC00)) + QStringLiteral(".hwp");  // 244 bytes here, 164 in the field
  const docs::AttachResult r = attach(source(name, "hwp"), QStringLiteral("제1 작업팀"));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains(QStringLiteral("255바이트"))) << r.error.toStdString();
  EXPECT_FALSE(r.error.contains(QStringLiteral("디스크 공간"))) << r.error.toStdString();
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

// ---- two workstations on one data folder ---------------------------------------------

namespace {

const QString kMember = "P        49";

// The other workstation: its own program folder (QV_DOC_HOME), the data folder reached
// by a path of its own. It opens the member's documents and prints, per filled row,
// the file name, whether "보기" is enabled and the file "보기" opens.
TEST(DocumentsOtherWorkstation, DISABLED_ShowsTheMembersDocuments) {
  paths::setProgramFolder(qEnvironmentVariable("QV_DOC_HOME"));
  prompter::install(std::make_unique<ScriptedPrompter>());
  QStringList opened;
  TFormKVDoc::SetOpener([&](const QUrl& url) {
    opened << url.toLocalFile();
    return true;
  });
  {
    TFormKVDoc w;
    w.SetOwnerKey(kMember);
    w.SetOwnerName(QStringLiteral("회원49"));
    w.show();
    for (int row = 0; row < 9; ++row) {
      if (w.xEditFile[row]->Text().isEmpty()) continue;
      opened.clear();
      if (w.SpeedButtonShow[row]->isEnabled()) w.SpeedButtonShow[row]->click();
      printf("%s|%s|%s\n", w.xEditFile[row]->Text().toUtf8().constData(),
             w.SpeedButtonShow[row]->isEnabled() ? "shown" : "red", opened.value(0).toUtf8().constData());
    }
    w.reject();
  }
  TFormKVDoc::SetOpener(nullptr);
  prompter::install(nullptr);
}

}  // namespace

// Member 49 attaches a file on one workstation, which then moves the documents to a
// folder of the data folder, and later to a folder outside it keeping them where they
// are. The other workstation (its own program folder, the data folder by another path)
// finds every document each time, where it is.
TEST(DocumentsOnTwoWorkstations, EveryWorkstationFindsTheDocumentsAfterAFolderChange) {
  TempDir data, here, there, outside, files;
  ASSERT_TRUE(QFile::link(data.path(), there.file("share")));
  const QString dataThere = there.file("share");
  here.write("LOG/KVUSER.INI", ("[SERVER]\r\nServerName=" + data.path() + "\r\n").toLocal8Bit());
  there.write("LOG/KVUSER.INI", ("[SERVER]\r\nServerName=" + dataThere + "\r\n").toLocal8Bit());
  xbase::Table::create(data.file("KVDOC.DBF").toStdString(), catalog::documentTable().fields);
  paths::setProgramFolder(here.path());
  auto p = std::make_unique<ScriptedPrompter>();
  ScriptedPrompter* prompts = p.get();
  prompter::install(std::move(p));

  // What the other workstation shows: "file|shown or red|the file 보기 opens".
  const auto otherWorkstation = [&] {
    QProcess child;
    StartOwnTest(child, "DocumentsOtherWorkstation.DISABLED_ShowsTheMembersDocuments",
                 {{"QV_DOC_HOME", there.path()}});
    EXPECT_TRUE(child.waitForFinished(30000));
    QStringList rows;
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n')))
      if (line.count(QLatin1Char('|')) == 2) rows << line;
    return rows;
  };
  const auto attach = [&](int row, const QString& name, QVector<docs::DocumentSlot>& rows) {
    files.write(name, name.toUtf8());
    const QString folder = docs::DocumentFolder(data.path());
    const auto r = docs::AttachDocument(files.file(name), folder, QStringLiteral("회원49"), kMember, {}, {}, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    rows[row] = {r.description, r.fileName};
    ASSERT_TRUE(docs::SaveDocumentSlots(data.path(), kMember, rows));
  };
  const auto changeFolder = [&](const QString& to, bool move) {
    TFormKVDocPath w;
    w.show();
    w.xEditPathName->SetText(to);
    prompts->asked.clear();
    prompts->yesNoAnswers = {true, move};  // test folders lie in the temporary folder
    EXPECT_TRUE(w.Confirm());
  };

  QVector<docs::DocumentSlot> rows(docs::kSlotCount);
  attach(0, QStringLiteral("계약서.hwp"), rows);
  const QString first = QStringLiteral("회원49_계약서.hwp");
  EXPECT_EQ(otherWorkstation(), QStringList{first + "|shown|" + QDir(dataThere).filePath("DOCRUN/" + first)});

  // Moved to a folder of the data folder: the other workstation looks there, by its path.
  changeFolder(data.file(QStringLiteral("문서함")), true);
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_TRUE(prompts->texts("ok")[0].startsWith(QStringLiteral("문서 1개를 새 폴더로 옮겼습니다."))) << prompts->lastText().toStdString();
  EXPECT_FALSE(QFileInfo::exists(data.file("DOCRUN/" + first)));
  EXPECT_EQ(docs::StoredDocumentPath(data.path()), QStringLiteral("문서함"));
  EXPECT_EQ(otherWorkstation(), QStringList{first + "|shown|" + QDir(dataThere).filePath(QStringLiteral("문서함/") + first)});

  // Then a folder outside it, the documents kept where they are; a new one goes there.
  changeFolder(outside.path(), false);
  attach(1, QStringLiteral("명단.xls"), rows);
  const QString second = QStringLiteral("회원49_명단.xls");
  EXPECT_TRUE(QFileInfo::exists(outside.file(second)));
  EXPECT_EQ(otherWorkstation(), QStringList({first + "|shown|" + QDir(dataThere).filePath(QStringLiteral("문서함/") + first),
                                             second + "|shown|" + outside.file(second)}));

  prompter::install(nullptr);
  paths::setProgramFolder({});
}
