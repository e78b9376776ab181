/*
 * Runs the table openers against a freshly created data folder and checks what they leave behind:
 * a shared open table with its .NSX index and first order, or an xbase::Error and a closed
 * DataSet. The fixture gives each test its own program and data folders, and a table pairing
 * openers with their catalog definitions lets the same checks run over many of them. Comparing
 * file stamps tells a reused index from a rebuilt one. Contention comes from a second handle in
 * the same process or from forked children that report through pipes. The program folder and the
 * open wait are process-wide, so TearDown sets both again.
 */
#include "core/data/OpenRule.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Paths.h"
#include "tests/TempDir.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Opener = void (*)(const QString&, DataSet&, bool, bool);

// The definition is held as a function and called while a test runs, so filling the array needs no
// catalog table during static initialisation.
struct OpenerCase {
  const char* name;
  Opener open;
  const xbase::TableDef& (*def)();
};

// Two entries must not share a table file: the first would build the index that the second asserts
// is absent. An entry also needs at least one tag, because the test reads def.tags[0]; the code
// list, which has none, is tested separately.
const OpenerCase kOpeners[] = {
    {"OpenEventLogTable", OpenEventLogTable, catalog::eventLogTable},
    {"OpenAnniversaryTable", OpenAnniversaryTable, catalog::anniversaryTable},
    {"OpenConsultationTable", OpenConsultationTable, catalog::consultationTable},
    {"OpenSmsTemplateTable", OpenSmsTemplateTable, catalog::smsTemplateTable},
    {"OpenCallLogTable", OpenCallLogTable, catalog::callLogTable},
    {"OpenOldCallLogTable", OpenOldCallLogTable, catalog::oldCallLogTable},
    {"OpenTaxTable", OpenTaxTable, catalog::taxTable},
    {"OpenTaxItemTable", OpenTaxItemTable, catalog::taxItemTable},
    {"OpenDocumentTable", OpenDocumentTable, catalog::documentTable},
    {"OpenCmsAccountTable", OpenCmsAccountTable, catalog::cmsAccountTable},
    {"OpenCmsDetailTable", OpenCmsDetailTable, catalog::cmsDetailTable},
    {"OpenCashReceiptTable", OpenCashReceiptTable, catalog::cashReceiptTable},
    {"OpenSiteTable", OpenSiteTable, catalog::siteTable},
    {"OpenTeamTable", OpenTeamTable, catalog::teamTable},
    {"OpenMemberTable", OpenMemberTable, catalog::memberTable},
    {"OpenAreaTable", OpenAreaTable, catalog::areaTable},
    {"OpenAgeClassTable", OpenAgeClassTable, catalog::ageClassTable},
    {"OpenSkillTable", OpenSkillTable, catalog::skillTable},
    {"OpenOrderTable", OpenOrderTable, catalog::orderTable},
    {"OpenDayOrderTable", OpenDayOrderTable, catalog::dayOrderTable},
    {"OpenAttendanceTable", OpenAttendanceTable, catalog::attendanceTable},
    {"OpenMemberHistoryTable", OpenMemberHistoryTable, catalog::memberHistoryTable},
    {"OpenSiteHistoryTable", OpenSiteHistoryTable, catalog::siteHistoryTable},
    {"OpenOrderLineTable", OpenOrderLineTable, catalog::orderLineTable},
};

// Identity of a file's current content: inode and modification time. A rebuilt
// index (rewritten in place or replaced) changes one of them.
struct FileStamp {
  ino_t inode = 0;
  timespec mtime{};
  // Nanoseconds count too, since a rebuild can fall within the same second as the first build.
  bool operator==(const FileStamp& o) const {
    return inode == o.inode && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

// A file that cannot be read gives the zero stamp, so an index that disappears differs from its
// earlier stamp, but two missing files compare equal. Take the first stamp only when the file is
// known to exist.
FileStamp stamp(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {st.st_ino, st.st_mtim};
}

// Cuts the last four characters, so dbf must end in a dot and three letters: "PJT.DBF" becomes
// "PJT.NSX" in the given folder.
QString nsxOf(const QString& folder, const std::string& dbf) {
  QString name = QString::fromStdString(dbf);
  name.chop(4);
  return QDir(folder).filePath(name + ".NSX");
}

// Sorted by name, so two listings compare directly. They show files or folders added or removed,
// not changed contents.
QStringList listing(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

class Openers : public ::testing::Test {
 protected:
  // A failed assertion here makes gtest skip the test body, so no test runs against a half-made
  // data folder.
  void SetUp() override {
    paths::setProgramFolder(program.path());
    ASSERT_TRUE(CreateDataFolder(data.path()).ok());
  }
  // Runs after a failed test as well, so a wait cut to 300 in one test does not carry over into
  // the next.
  void TearDown() override {
    paths::setProgramFolder({});
    openrule::setOpenWait(60000);
  }
  // Replaces the whole INI file in the program folder. Call it before the opener whose commit
  // level is to follow the setting.
  void setAutoSave(bool on) {
    program.write("LOG/KVUSER.INI", QByteArray("[SERVER]\r\nAutoSaveMode=") + (on ? "1" : "0") + "\r\n");
  }

  // Both folders are new for each test because gtest builds a new fixture object each time; an
  // index built by one test is not seen by another.
  TempDir program;
  TempDir data;
};

}  // namespace

TEST_F(Openers, BuildTagsOnceThenReopenShared) {
  for (const OpenerCase& c : kOpeners) {
    SCOPED_TRACE(c.name);
    const xbase::TableDef& def = c.def();
    const QString nsx = nsxOf(data.path(), def.fileName);
    // The creator makes tables without indexes. Without this check, finding the file after the
    // open would not prove that the opener built it.
    ASSERT_FALSE(QFileInfo::exists(nsx));

    DataSet table;
    c.open(data.path(), table, false, false);
    ASSERT_TRUE(table.isOpen());
    EXPECT_TRUE(QFileInfo::exists(nsx));
    // Building tags needs the table exclusively, so this checks that the opener has gone back to
    // shared use afterwards.
    EXPECT_EQ(table.table().mode(), xbase::OpenMode::Shared);
    const auto tags = table.table().tags();
    // Has to stop the test on a mismatch, since the loop uses the same index into def.tags.
    ASSERT_EQ(tags.size(), def.tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
      EXPECT_EQ(tags[i].name, def.tags[i].name);
      EXPECT_EQ(tags[i].unique, def.tags[i].unique);
    }
    // Orders count from 1, with 0 for record order, so order 1 is def.tags[0].
    EXPECT_EQ(table.cursor().order(), 1);
    EXPECT_EQ(table.cursor().orderName(), def.tags[0].name);
    table.close();

    // Stamped after the close, so anything written while closing is not taken for a rebuild by the
    // second open.
    const FileStamp before = stamp(nsx);
    c.open(data.path(), table, false, false);
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.cursor().order(), 1);
    EXPECT_TRUE(stamp(nsx) == before) << "index rebuilt on the second open";
  }
}

TEST_F(Openers, ReopeningAnOpenDataSetClosesItFirst) {
  DataSet table;
  OpenCallLogTable(data.path(), table, false, false);
  // Moves away from the opener's default order. Finding CIDDATE again after the second call shows
  // that the table was really opened anew, not left as it was.
  table.cursor().setOrder("CIDSNUM");
  OpenCallLogTable(data.path(), table, false, false);
  EXPECT_EQ(table.cursor().orderName(), "CIDDATE");
}

TEST_F(Openers, RebuildBuildsTheTagsAgain) {
  DataSet table;
  OpenConsultationTable(data.path(), table, false, false);
  table.close();
  const QString nsx = nsxOf(data.path(), "KVFRONT.DBF");
  const FileStamp before = stamp(nsx);
  // The last argument asks for the rebuild. With false the stamp would stay the same, as the
  // second open in the first test shows.
  OpenConsultationTable(data.path(), table, false, true);
  EXPECT_FALSE(stamp(nsx) == before);
  EXPECT_EQ(table.cursor().orderName(), "KVFRONT01");
}

TEST_F(Openers, ARebuildWhileAnotherHasTheTableOpenFailsAtOnce) {
  DataSet other;
  // A shared handle is enough to block the rebuild, which needs the table to itself.
  OpenConsultationTable(data.path(), other, false, false);
  const QString nsx = nsxOf(data.path(), "KVFRONT.DBF");
  const FileStamp before = stamp(nsx);
  DataSet table;
  QElapsedTimer took;
  took.start();
  EXPECT_THROW(OpenConsultationTable(data.path(), table, false, true), xbase::Error);
  // After an earlier test's TearDown the open wait is 60000, so an opener that waited it out would
  // overrun this bound by far.
  EXPECT_LT(took.elapsed(), 10000);  // not the wait for a workstation building the index
  EXPECT_FALSE(table.isOpen());
  // The index the other DataSet is using must survive the refused rebuild untouched.
  EXPECT_TRUE(stamp(nsx) == before);
}

TEST_F(Openers, CodeListOpensWithoutTags) {
  DataSet table;
  OpenCodeListTable(data.path(), table, false, false);
  EXPECT_TRUE(table.isOpen());
  // With no tags there is nothing to order by, so the cursor stays in record order and no index
  // file is made.
  EXPECT_EQ(table.cursor().order(), 0);
  EXPECT_FALSE(QFileInfo::exists(nsxOf(data.path(), "KVWITH.DBF")));
}

TEST_F(Openers, CommitLevelFollowsTheAutoSaveSetting) {
  struct Case {
    bool autoSave, asked;
    xbase::CommitLevel expected;
  };
  // Full needs both the setting and the caller's request. With the setting off, a caller that asks
  // for it still gets Normal.
  const Case cases[] = {{true, true, xbase::CommitLevel::Full},
                        {true, false, xbase::CommitLevel::Normal},
                        {false, true, xbase::CommitLevel::Normal},
                        {false, false, xbase::CommitLevel::Normal}};
  for (const Case& c : cases) {
    setAutoSave(c.autoSave);
    // A new DataSet is opened each round after the INI is written, so the level comes from this
    // round's setting.
    DataSet table;
    OpenSiteTable(data.path(), table, c.asked, false);
    EXPECT_EQ(table.table().commitLevel(), c.expected) << c.autoSave << c.asked;
  }
}

TEST_F(Openers, MissingTableNamesItAndChangesNothing) {
  ASSERT_TRUE(QFile::remove(data.file("PJS.DBF")));
  // Listed after the removal, so the comparison at the end shows that the failed open created
  // neither an empty table nor an index.
  const QStringList before = listing(data.path());
  DataSet table;
  try {
    OpenSiteTable(data.path(), table, false, false);
    // FAIL returns from the test at once, so the checks after the try block run only when the
    // error was thrown.
    FAIL() << "no error";
  } catch (const xbase::Error& e) {
    EXPECT_EQ(e.kind(), xbase::Error::Kind::NotFound);
    const QString text = QString::fromStdString(e.what());
    EXPECT_TRUE(text.contains("PJS.DBF")) << e.what();
    EXPECT_TRUE(text.contains(QStringLiteral("없습니다"))) << e.what();
  }
  EXPECT_FALSE(table.isOpen());
  EXPECT_EQ(listing(data.path()), before);
}

// A missing post-code table is to be installed in the program's ZIPCODE folder; a
// missing table of the data folder in the data folder.
TEST_F(Openers, MissingTableSaysWhichFolderItBelongsIn) {
  ASSERT_TRUE(QDir().mkpath(program.file("ZIPCODE")));
  // Returns the error's text. A lambda with a return value cannot use FAIL, so a missing error is
  // recorded with ADD_FAILURE and the empty text then fails the caller's contains checks too.
  const auto messageOf = [](const std::function<void()>& open) {
    try {
      open();
    } catch (const xbase::Error& e) {
      EXPECT_EQ(e.kind(), xbase::Error::Kind::NotFound);
      return QString::fromStdString(e.what());
    }
    ADD_FAILURE() << "no error";
    return QString();
  };
  DataSet table;
  // The province opener takes its file name from the DataSet, so it must be set before the call.
  table.setTableName("ZIPGG.DBF");
  const QString zip = messageOf([&] { OpenProvinceTable(program.path(), table, false, false); });
  EXPECT_TRUE(zip.contains("ZIPGG.DBF")) << zip.toStdString();
  EXPECT_TRUE(zip.contains(QStringLiteral("프로그램 폴더의 ZIPCODE 폴더"))) << zip.toStdString();
  // Naming the data folder as well would send the user to the wrong place, so its absence is
  // checked too.
  EXPECT_FALSE(zip.contains(QStringLiteral("데이타 폴더"))) << zip.toStdString();

  ASSERT_TRUE(QFile::remove(data.file("PJS.DBF")));
  DataSet site;
  const QString pjs = messageOf([&] { OpenSiteTable(data.path(), site, false, false); });
  EXPECT_TRUE(pjs.contains(QStringLiteral("데이타 폴더에 테이블을 설치한"))) << pjs.toStdString();
}

TEST_F(Openers, FindsTablesWhateverTheirLetterCase) {
  // On a file system that distinguishes case, the catalog's upper-case name no longer matches
  // directly, and the opener has to search without regard to case.
  ASSERT_TRUE(QFile::rename(data.file("KVDOC.DBF"), data.file("kvdoc.dbf")));
  DataSet table;
  OpenDocumentTable(data.path(), table, false, false);
  EXPECT_TRUE(table.isOpen());
  EXPECT_EQ(table.cursor().orderName(), "KVDOC01");
}

TEST_F(Openers, TableHeldExclusivelyElsewhereStaysClosed) {
  const std::string path = QFile::encodeName(data.file("PJT.DBF")).toStdString();
  // Must stay alive to the end of the test, since its exclusive hold is what the opener runs into.
  auto other = xbase::Table::open(path, xbase::OpenMode::Exclusive);
  const QStringList before = listing(data.path());
  DataSet table;
  // Keeps the test short. The lower bound of 250 checked below leaves some slack in the timing of
  // a 300 wait.
  openrule::setOpenWait(300);
  QElapsedTimer waited;
  waited.start();
  try {
    OpenTeamTable(data.path(), table, false, false);
    FAIL() << "no error";
  } catch (const xbase::Error& e) {
    EXPECT_EQ(e.kind(), xbase::Error::Kind::Exclusive);
    EXPECT_TRUE(QString::fromStdString(e.what()).contains("PJT.DBF")) << e.what();
  }
  EXPECT_GE(waited.elapsed(), 250);  // waited for the holder, as for a lock
  EXPECT_FALSE(table.isOpen());
  EXPECT_EQ(listing(data.path()), before);
}

TEST_F(Openers, IndexCannotBeBuiltWhileAnotherUserHasTheTableOpen) {
  const std::string path = QFile::encodeName(data.file("PJP.DBF")).toStdString();
  // Shared use lets others open the table but not build its index, so the failure comes at the
  // second step and the message names PJP.NSX, not the table.
  auto other = xbase::Table::open(path, xbase::OpenMode::Shared);
  DataSet table;
  openrule::setOpenWait(300);
  try {
    OpenMemberTable(data.path(), table, false, false);
    FAIL() << "no error";
  } catch (const xbase::Error& e) {
    const QString text = QString::fromStdString(e.what());
    EXPECT_TRUE(text.contains("PJP.NSX")) << e.what();
    EXPECT_TRUE(text.contains(QStringLiteral("다른 사용자"))) << e.what();
  }
  // A table whose index could not be built is closed again, not handed back without its orders.
  EXPECT_FALSE(table.isOpen());
  EXPECT_FALSE(QFileInfo::exists(nsxOf(data.path(), "PJP.DBF")));

  // Once the other user has closed it, the index is built.
  other.reset();
  // Uses the same DataSet again, which shows that the failed open left it fit for another try.
  OpenMemberTable(data.path(), table, false, false);
  EXPECT_TRUE(table.isOpen());
}

// A pipe between a test and the workstation it forks.
struct Pipe {
  // fds[0] is the read end and fds[1] the write end. After a fork both processes hold both ends,
  // and a reader sees end of file only when every write end is closed.
  int fds[2];
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  void send(const void* v, std::size_t n) { (void)!write(fds[1], v, n); }
  // Blocks until something arrives and is true only for exactly n bytes, so a short read counts as
  // a failure.
  bool receive(void* v, std::size_t n) { return read(fds[0], v, n) == ssize_t(n); }
};

// Waits for the child and reaps it, so call it once per child. A child killed by a signal gives -1
// and cannot pass for success.
int exitCode(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Openers, AWorkstationFindingTheIndexBeingBuiltWaitsAndUsesIt) {
  const std::string path = QFile::encodeName(data.file("PJT.DBF")).toStdString();
  const QString nsx = nsxOf(data.path(), "PJT.DBF");
  Pipe holding, built;
  pid_t other = fork();
  if (pid_t(0) == other) {  // the other workstation: holds the table alone while it builds
    // Becomes 0 only after the index is built and its stamp sent, so an exception on the way ends
    // in exit code 1.
    int rc = 1;
    try {
      auto t = xbase::Table::open(path, xbase::OpenMode::Exclusive);
      // Sent once the table is held, so the parent's open is sure to meet the exclusive lock.
      holding.send("x", 1);
      usleep(1000 * 1000);
      t->buildTags(catalog::teamTable().tags);
      const FileStamp s = stamp(nsx);
      built.send(&s, sizeof s);
      rc = 0;
    } catch (...) {
    }
    // Leaves without returning into gtest, which would otherwise go on running tests in the child.
    _exit(rc);
  }
  char x;
  ASSERT_TRUE(holding.receive(&x, 1));
  DataSet table;
  QElapsedTimer waited;
  waited.start();
  EXPECT_NO_THROW(OpenTeamTable(data.path(), table, false, false));
  // The holder sleeps 1000 ms after its signal. The parent's clock starts a little later, so 800
  // leaves room for scheduling.
  EXPECT_GE(waited.elapsed(), 800);
  EXPECT_EQ(exitCode(other), 0);
  FileStamp theirs;
  // The small stamp stays in the pipe after the child has ended, so reading it after the wait is
  // in time.
  ASSERT_TRUE(built.receive(&theirs, sizeof theirs));
  ASSERT_TRUE(table.isOpen());
  EXPECT_TRUE(table.table().hasIndexFile());
  EXPECT_EQ(table.cursor().orderName(), catalog::teamTable().tags.front().name);
  EXPECT_TRUE(stamp(nsx) == theirs);  // their index, not built a second time
}

TEST_F(Openers, TwoWorkstationsStartingTogetherOnANewFolderBothOpenEveryTable) {
  Pipe go, trouble;
  auto workstation = [&] {
    pid_t pid = fork();
    if (pid == 0) {
      char x;
      // Each child blocks here until the parent has forked both, so that they reach the first
      // table at nearly the same moment.
      go.receive(&x, 1);
      int failed = 0;
      for (const OpenerCase& c : kOpeners) {
        DataSet table;
        std::string why;
        try {
          c.open(data.path(), table, false, false);
          if (!table.isOpen()) why = "not open";
          else if (!c.def().tags.empty() && !table.table().hasIndexFile()) why = "opened without its index";
        } catch (const std::exception& e) {
          why = e.what();
        }
        if (!why.empty()) {
          ++failed;
          // One line per failed opener, sent in a single write so that the two children's lines do
          // not mix.
          const std::string line = std::string(c.name) + ": " + why + "\n";
          trouble.send(line.data(), line.size());
        }
      }
      _exit(failed == 0 ? 0 : 1);
    }
    return pid;
  };
  const pid_t one = workstation(), two = workstation();
  // Two bytes, one for each child to take.
  go.send("xx", 2);
  const int rcOne = exitCode(one), rcTwo = exitCode(two);
  // The parent's own write end must be closed, or the read loop below would wait for ever instead
  // of reaching end of file.
  close(trouble.fds[1]);
  // Keeps the destructor from closing a descriptor that may since have been given to something
  // else.
  trouble.fds[1] = -1;
  std::string said;
  char buf[512];
  for (ssize_t n; (n = read(trouble.fds[0], buf, sizeof buf)) > 0;) said.append(buf, std::size_t(n));
  EXPECT_EQ(rcOne, 0) << said;
  EXPECT_EQ(rcTwo, 0) << said;
  for (const OpenerCase& c : kOpeners)
    if (!c.def().tags.empty()) EXPECT_TRUE(QFileInfo::exists(nsxOf(data.path(), c.def().fileName))) << c.name;
}

TEST_F(Openers, PostCodeTablesComeFromTheProgramFolderFirst) {
  DataSet lot;
  OpenLotPostcodeTable(data.path(), lot, false, false);  // no program tables: the data folder's
  EXPECT_EQ(QFileInfo(lot.path()).absolutePath(), QFileInfo(data.path()).absoluteFilePath());
  lot.close();

  DataSet road;
  // Unlike the lot table, the road table is not found at this point, so its opener throws.
  EXPECT_THROW(OpenRoadPostcodeTable(data.path(), road, false, false), xbase::Error);
  EXPECT_FALSE(road.isOpen());

  const QString zip = program.file("ZIPCODE");
  ASSERT_TRUE(QDir().mkpath(zip));
  // The lot table now exists in both folders, which makes the next open a real test of which one
  // comes first.
  for (const auto* def : {&catalog::roadPostcodeTable(), &catalog::lotPostcodeTable()})
    xbase::Table::create(QFile::encodeName(QDir(zip).filePath(QString::fromStdString(def->fileName))).toStdString(),
                         def->fields);
  OpenLotPostcodeTable(data.path(), lot, false, false);
  EXPECT_EQ(QFileInfo(lot.path()).absolutePath(), QFileInfo(zip).absoluteFilePath());
  EXPECT_EQ(lot.cursor().orderName(), "ZIPCODE");
  // No data folder is given, so the table can only come from the program folder.
  OpenRoadPostcodeTable(QString(), road, false, false);
  EXPECT_EQ(QFileInfo(road.path()).absolutePath(), QFileInfo(zip).absoluteFilePath());
  EXPECT_EQ(road.cursor().orderName(), "ZIPCODE");
}

TEST_F(Openers, ProvinceTableByItsPresetName) {
  const QString zip = program.file("ZIPCODE");
  ASSERT_TRUE(QDir().mkpath(zip));
  xbase::Table::create(QFile::encodeName(QDir(zip).filePath("ZIPSW.DBF")).toStdString(),
                       catalog::provinceTable("SW").fields);
  DataSet table;
  EXPECT_THROW(OpenProvinceTable(program.path(), table, false, false), xbase::Error);  // no name preset
  table.setTableName("ZIPSW.DBF");
  OpenProvinceTable(program.path(), table, false, false);
  EXPECT_TRUE(table.isOpen());
  EXPECT_EQ(table.cursor().orderName(), "ETC");
  // The index is built beside the table in ZIPCODE.
  EXPECT_TRUE(QFileInfo::exists(QDir(zip).filePath("ZIPSW.NSX")));
}
