/*
 * Runs the data-folder program as a separate process and checks the folder it leaves behind. Each
 * test starts it through runTool, looks at the exit code and output, then opens the tables in this
 * process, with the program's own openers or directly, and compares them with the catalogue or
 * with an earlier snapshot. Folders are temporary and new for each test. The last suite works on a
 * network share instead and is skipped when none is set up.
 */
#include "core/data/RecordFiles.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/PhoneNumbers.h"
#include "engine/xbase/Expression.h"
#include "staffing/attachments/RecordPicture.h"
#include "tests/ShareFolder.h"
#include "tests/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
  // Stays -1 when the program did not finish, which matches neither the success code 0 nor the 2
  // for wrong arguments.
  int exitCode = -1;
  QString out, err;
};

ToolRun runTool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(QV_BINARY_DIR "/bin/quorvela-datafolder"), args);
  // Waits up to two minutes; the output is read only after the end, when it is complete. On a
  // timeout or a failed start the default result is returned and the caller's check of the exit
  // code fails.
  if (!p.waitForFinished(120000)) return {};
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Every file of the folder with a hash of its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder) {
  // Keyed by path relative to the folder, index files included. Comparing two snapshots therefore
  // shows added, removed and changed files at once.
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    files[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
  }
  return files;
}

// The catalogue also lists tables that live elsewhere, such as ZIPCODE.DBF in the program folder.
// POSTCODE.DBF is not catalogued under the data folder but is made there too, so it is added by
// name.
std::vector<std::string> dataTables() {
  std::vector<std::string> names;
  for (const auto& e : catalog::allTables())
    if (e.location == catalog::Location::Data || e.def.fileName == "POSTCODE.DBF") names.push_back(e.def.fileName);
  return names;
}

QString digitsOf(const QString& text) {
  QString d;
  for (QChar c : text)
    if (c.isDigit()) d += c;
  return d;
}

using Opener = void (*)(const QString&, DataSet&, bool, bool);

// Records of a table matching "<digits>" $ KVM55, as the caller lookup asks.
QStringList matches(const QString& folder, Opener open, const char* numberField, const QString& digits) {
  // A table object of its own, so that setting a filter here does not disturb a caller who is
  // stepping through the same table.
  DataSet t;
  open(folder, t, false, false);
  // Table texts are CP949 bytes, so the digits are encoded before they enter the expression.
  // literal() adds the quotes: for 0255500 the filter reads "0255500" $ KVM55.
  const QByteArray d = cp949::encode(digits);
  t.cursor().setFilter(xbase::literal(std::string_view(d.constData(), d.size())) + " $ KVM55");
  QStringList found;
  // The numbers are returned with their padding, so they can be compared with the text of the
  // number field as it stands.
  for (t.cursor().first(); !t.cursor().eof(); t.cursor().next()) found << t.text(numberField);
  return found;
}

class DataFolderTool : public ::testing::Test {
 protected:
  // The program folder is a setting of the whole process, so it points to a temporary folder
  // during a test and is cleared in TearDown for the tests that follow.
  void SetUp() override { paths::setProgramFolder(program.path()); }
  void TearDown() override { paths::setProgramFolder({}); }
  TempDir program;
  TempDir root;
};

}  // namespace

TEST_F(DataFolderTool, MakesEveryTableEmptyWithItsFolders) {
  const QString folder = root.file("data");
  const ToolRun r = runTool({folder});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  for (const char* sub : {"LOG", "sys", "Image", "MEMO", "DOCRUN", "TIME"})
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(sub)).isDir()) << sub;
  for (const std::string& name : dataTables()) {
    SCOPED_TRACE(name);
    const QString path = QDir(folder).filePath(QString::fromStdString(name));
    ASSERT_TRUE(QFileInfo(path).isFile());
    // Opened directly and not through the openers: those would build the index files, and the
    // check below expects none.
    auto t = xbase::Table::open(QFile::encodeName(path).toStdString(), xbase::OpenMode::Shared);
    EXPECT_EQ(t->recordCount(), 0u);
    // The names come from the catalogue itself, so findTable() finds each of them.
    EXPECT_EQ(t->fields().size(), catalog::findTable(name)->def.fields.size());
  }
  // No index files yet: the openers build them on first use.
  EXPECT_TRUE(QDir(folder).entryList({"*.NSX", "*.nsx"}, QDir::Files).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("ZIPCODE.DBF")));  // belongs to the program folder
}

// Asks for demo data both times, so the test also covers sample rows being appended twice: that
// would change the hashes.
TEST_F(DataFolderTool, SecondRunLeavesTheFirstFoldersDataUntouched) {
  const QString folder = root.file("data");
  ASSERT_EQ(runTool({folder, "--demo"}).exitCode, 0);
  const auto before = snapshot(folder);
  // Two empty snapshots would be equal as well, so the comparison below would prove nothing
  // without this.
  ASSERT_FALSE(before.isEmpty());

  const ToolRun again = runTool({folder, "--demo"});
  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_EQ(snapshot(folder), before);
  for (const std::string& name : dataTables())
    EXPECT_TRUE(again.out.contains("exists   " + QString::fromStdString(name))) << name;
  EXPECT_FALSE(again.out.contains("created"));
}

TEST_F(DataFolderTool, ExistingTableIsSkippedAndKeepsItsRecords) {
  const QString folder = root.file("data");
  ASSERT_TRUE(QDir().mkpath(folder));
  {
    auto t = xbase::Table::create(QFile::encodeName(QDir(folder).filePath("PJP.DBF")).toStdString(),
                                  catalog::memberTable().fields);
    // Lets go of the newly created table before the opener opens the same file.
    t.reset();
    DataSet members;
    OpenMemberTable(folder, members, false, false);
    members.cursor().append();
    // Written with its padding, seven blanks and three digits, because setText() is given the
    // field's full ten characters.
    members.setText("PJP01", "       999");
    members.setText("PJP03", QStringLiteral("기존회원"));
    members.cursor().unlockRecord();
    // The record is unlocked and committed, and the block closes the table, before the snapshot is
    // taken; otherwise bytes written later would look like a change made by the tool.
    members.cursor().commit();
  }
  const auto memberFiles = snapshot(folder);
  const ToolRun r = runTool({folder, "--demo"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("exists   PJP.DBF"));
  // Only files that were there before are compared, because the run adds the other tables beside
  // them.
  for (auto it = memberFiles.begin(); it != memberFiles.end(); ++it)
    EXPECT_EQ(snapshot(folder).value(it.key()), it.value()) << it.key().toStdString();

  DataSet members;
  OpenMemberTable(folder, members, false, false);
  // Still the one record: a table that existed gets no demo members, while the site table made in
  // the same run does.
  EXPECT_EQ(members.cursor().recordCount(), 1u);
  DataSet sites;
  OpenSiteTable(folder, sites, false, false);
  EXPECT_EQ(sites.cursor().recordCount(), 20u);  // the other tables got their sample rows
}

// No folder, an unknown option and two folders each end with code 2. The arguments are checked
// before anything is made, so even the folder named beside the bad option does not appear.
TEST_F(DataFolderTool, WrongArgumentsChangeNothing) {
  EXPECT_EQ(runTool({}).exitCode, 2);
  EXPECT_EQ(runTool({"--nonsense", root.file("x")}).exitCode, 2);
  EXPECT_EQ(runTool({root.file("a"), root.file("b")}).exitCode, 2);
  EXPECT_TRUE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(DataFolderTool, DemoCallersAreFoundByTheirNumbers) {
  const QString folder = root.file("data");
  const ToolRun r = runTool({folder, "--demo"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("20 sites, 10 teams, 50 members")) << r.out.toStdString();

  // One searched table: how to open it, its number field, the phone fields that must lead back to
  // a record, and the expected number of demo records.
  struct Kind {
    Opener open;
    const char* numberField;
    std::vector<const char*> phoneFields;
    unsigned count;
  };
  // The order matters. It is the order in which a caller is looked up, and the inner loop over
  // "earlier" tables relies on it.
  const Kind kinds[] = {{OpenSiteTable, "KVM05", {"KVM27", "KVM35", "PJS02", "PJS04"}, 20},
                        {OpenTeamTable, "PJT01", {"PJT05", "PJT27"}, 10},
                        {OpenMemberTable, "PJP01", {"PJP05", "PJP27"}, 50}};
  int numbers = 0;
  for (std::size_t k = 0; k < std::size(kinds); ++k) {
    const Kind& kind = kinds[k];
    DataSet t;
    kind.open(folder, t, false, false);
    ASSERT_EQ(t.cursor().recordCount(), kind.count);
    for (t.cursor().first(); !t.cursor().eof(); t.cursor().next()) {
      const QString number = t.text(kind.numberField);
      EXPECT_EQ(number.size(), 10);
      EXPECT_FALSE(t.trimmed("KVM55").isEmpty());
      EXPECT_FALSE(t.trimmed("KVM66").isEmpty());
      for (const char* field : kind.phoneFields) {
        const QString stored = t.trimmed(field);
        if (stored.isEmpty()) continue;
        const QString digits = digitsOf(stored);
        SCOPED_TRACE((QString(field) + " " + stored).toStdString());
        EXPECT_EQ(stored, FormatPhoneNumber(digits).trimmed());  // stored as the registers store it
        // Found in its own table, as its own record only, and in no table searched
        // before it (sites, then teams, then members).
        EXPECT_EQ(matches(folder, kind.open, kind.numberField, digits), QStringList{number});
        // For members, k is 2, so sites and teams are searched too. A hit there would answer the
        // call first and the member would not be reached.
        for (std::size_t earlier = 0; earlier < k; ++earlier)
          EXPECT_TRUE(matches(folder, kinds[earlier].open, kinds[earlier].numberField, digits).isEmpty());
        ++numbers;
      }
    }
  }
  // Empty phone fields are skipped above, so this makes sure enough were tested: four for each
  // site, two for each team and at least one for each member on average, 150 in all.
  EXPECT_GE(numbers, 20 * 4 + 10 * 2 + 50);
}

// Compares the records field by field, not the files byte by byte: a DBF header also holds the
// date of the last update, which may differ between equal tables.
TEST_F(DataFolderTool, DemoDataIsTheSameEveryTime) {
  ASSERT_EQ(runTool({root.file("one"), "--demo"}).exitCode, 0);
  ASSERT_EQ(runTool({root.file("two"), "--demo"}).exitCode, 0);
  for (const char* name : {"PJS.DBF", "PJT.DBF", "PJP.DBF", "PJTBL01.DBF", "KVWITH.DBF", "KVFRONT.DBF"}) {
    const auto* def = catalog::findTable(name);
    auto a = std::make_shared<xbase::Cursor>(
        xbase::Table::open(QFile::encodeName(root.file(QString("one/") + name)).toStdString(), xbase::OpenMode::Shared));
    auto b = std::make_shared<xbase::Cursor>(
        xbase::Table::open(QFile::encodeName(root.file(QString("two/") + name)).toStdString(), xbase::OpenMode::Shared));
    ASSERT_EQ(a->recordCount(), b->recordCount()) << name;
    ASSERT_GT(a->recordCount(), 0u) << name;
    // Both cursors step together and only a is tested for the end. That works because the equal
    // record counts were asserted just before.
    for (a->first(), b->first(); !a->eof(); a->next(), b->next())
      for (const auto& f : def->def.fields) EXPECT_EQ(a->getString(f.name), b->getString(f.name)) << name << f.name;
  }
}

// The site and team registers show the demo's first records with a picture, a memo and
// (sites) an order history; each file lies where the registers look for it.
TEST_F(DataFolderTool, DemoSitesAndTeamsCarryPicturesMemosAndHistory) {
  const QString folder = root.file("data");
  const ToolRun r = runTool({folder, "--demo"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  struct Case {
    Opener open;
    const char* numberField;
    QChar kind;
    const char* memoPrefix;
    // How many records from the start have a picture; the one after them must have none.
    int pictures;
  };
  for (const Case& c : {Case{OpenSiteTable, "KVM05", QLatin1Char('S'), "PJS", 3},
                        Case{OpenTeamTable, "PJT01", QLatin1Char('T'), "PJT", 2}}) {
    DataSet t;
    c.open(folder, t, false, false);
    QStringList numbers;
    for (t.cursor().first(); !t.cursor().eof(); t.cursor().next()) numbers << t.text(c.numberField);
    // Must be greater, not equal: the loop below also reads numbers[pictures], the first record
    // without a picture.
    ASSERT_GT(numbers.size(), c.pictures);
    for (int i = 0; i <= c.pictures; ++i) {
      SCOPED_TRACE((QString(c.kind) + numbers[i]).toStdString());
      const QString picture = FindRecordPicture(folder, RecordPictureKey(c.kind, numbers[i]));
      if (i == c.pictures) {
        EXPECT_TRUE(picture.isEmpty());
        continue;
      }
      ASSERT_FALSE(picture.isEmpty());
      QString error;
      // Finding the file is not enough, it also has to load as an image.
      EXPECT_FALSE(ReadPictureFile(picture, &error).isNull()) << error.toStdString();
    }
    QString memo;
    // The path is written with a backslash, as the program names its files, and resolvePath()
    // turns it into the real one. For site number 1 it is MEMO\PJS-1.TXT, with the number trimmed,
    // while the picture key takes it with its padding.
    const QString memoPath =
        paths::resolvePath(folder, QStringLiteral("MEMO\\%1-%2.TXT").arg(QLatin1String(c.memoPrefix), numbers[0].trimmed()));
    ASSERT_TRUE(LoadMemoFile(memoPath, memo));
    EXPECT_FALSE(memo.trimmed().isEmpty());
  }
  DataSet history;
  OpenSiteHistoryTable(folder, history, false);
  DataSet sites;
  OpenSiteTable(folder, sites, false, false);
  for (sites.cursor().first(); !sites.cursor().eof(); sites.cursor().next()) {
    const QByteArray number = cp949::encode(sites.text("KVM05"));
    // The number goes in with its padding because PJSS02 is compared as a whole. A new filter is
    // set for each site, and first() then has to find at least one order.
    history.cursor().setFilter("PJSS02 = " + xbase::literal(std::string_view(number.constData(), number.size())));
    history.cursor().first();
    EXPECT_FALSE(history.cursor().eof()) << sites.trimmed("KVM05").toStdString();
  }
}

// On a share (WS1, set by the office-share tool) the tool makes every table where the
// program can share them, and where the mount gives sharing up (CIFS_OPTS=nobrl) it
// says so in one line naming the option and leaves nothing behind: no table the
// program would refuse, no table without its index.
//   office-share run -- build/bin/test_tools --gtest_filter='DataFolderToolOnAShare.*'
TEST(DataFolderToolOnAShare, MakesTablesOnlyWhereTheProgramCanShareThem) {
  // Works in a folder on the share and is skipped, not failed, where there is none, so the suite
  // can run on any machine.
  const ShareFolder share(QStringLiteral("qv-datafolder-"), false);
  if (!share.skip.isEmpty()) GTEST_SKIP() << share.skip.toStdString();
  ASSERT_FALSE(share.ws1.isEmpty());
  const QString folder = share.ws1 + QStringLiteral("/DATA");
  const QString options = ShareMountOptions(qEnvironmentVariable("WS1"));
  ASSERT_FALSE(options.isEmpty()) << "WS1 is not a mount point";
  // The options are split at the commas so that nobrl is matched as a whole option and not as part
  // of another.
  const bool unsharable = options.split(',').contains(QStringLiteral("nobrl"));
  std::printf("share mount (%s)\n", options.toLatin1().constData());

  const ToolRun run = runTool({folder});
  // Both spellings are listed, so that a leftover table with a lower-case name is noticed too.
  const QStringList tables = QDir(folder).entryList({"*.DBF", "*.dbf"}, QDir::Files);
  if (unsharable) {
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("nobrl"))) << run.err.toStdString();
    // One report for the whole run, not one for each table; together with the empty list it shows
    // that the run left no table behind.
    EXPECT_EQ(run.err.count(QStringLiteral("failed")), 1) << run.err.toStdString();
    EXPECT_TRUE(tables.isEmpty()) << tables.join(' ').toStdString();
  } else {
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(tables.isEmpty());
  }
}
