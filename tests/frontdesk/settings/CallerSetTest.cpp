// The caller-ID settings window against real INI files: what it shows of stored
// values, what 저장 and the closing write, the couplings and keys, bad input and a
// LOG folder that cannot be written.
#include "core/lib/Settings.h"
#include "core/ui/xEdit.h"
#include "frontdesk/settings/CallerSettings.h"
#include "frontdesk/settings/KVCallerPortSet.h"
#include "frontdesk/settings/KtCallerPanel.h"
#include "frontdesk/settings/LgCenPanel.h"
#include "tests/frontdesk/settings/CallerSetFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>
#include <tuple>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;
using Triples = std::vector<std::tuple<QString, QString, QString>>;

// One row of the table, used in the order of its fields: the files are written, the window is
// opened, shown checks it, act changes it, the button closes it, and the two After lists are
// compared with the files. An empty shown or act is skipped, and an empty After list checks no
// key.
struct RoundTrip {
  const char* name;
  QString set;   // [SET] lines of KVCALLER.INI; empty: no file
  QString user;  // the whole KVUSER.INI; empty: no file
  std::function<void(TFormKVCallerSet&)> shown;  // checks of the window as shown
  std::function<void(TFormKVCallerSet&)> act;    // what the user does
  bool save;                                      // 저장[F12], else 취소[Esc]
  Pairs setAfter;                                 // [SET] keys afterwards
  Triples userAfter;                              // section, key, stored text afterwards
};

// Writes to files fail while the object lives: the folder is made read-only, or,
// for root (whom permissions do not bind), the process may not grow any file.
struct UnwritableFiles {
  QString folder;
  // Decided once, before the constructor body runs, so that the destructor undoes exactly the
  // branch that was taken.
  bool root = geteuid() == 0;
  rlimit before{};
  explicit UnwritableFiles(QString f) : folder(std::move(f)) {
    if (!root) {
      // Read and entry stay allowed, so files in the folder can still be read; without the write
      // permission no file can be created, renamed or removed in it.
      QFile(folder).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
      return;
    }
    // Must come before the limit: a write beyond RLIMIT_FSIZE raises SIGXFSZ, which ends the
    // process by default. Ignored, the signal leaves the write failing with an error that the code
    // under test can report. The signal stays ignored after this object is gone.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit none = before;
    // Only the soft limit drops to 0; the hard limit is kept, so the destructor can raise the soft
    // one again. The limit holds for the whole process, including test output sent to a regular
    // file, so the object should live no longer than the writes it is to block.
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  // Puts back what the constructor changed. Anything that has to write to files again must wait
  // until this has run, which is why the object belongs in a block of its own.
  ~UnwritableFiles() {
    if (!root) QFile(folder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    else setrlimit(RLIMIT_FSIZE, &before);
  }
};

}  // namespace

// Opens the window once for each row on freshly prepared files, closes it with one of the two
// buttons and compares what is stored afterwards. A new stored value, default or coupling is best
// covered by adding a row.
TEST_F(CallerSetTest, RoundTripTable) {
  const std::vector<RoundTrip> cases = {
      {"fresh installation: this window's defaults, written on the first save", {}, {},
       [](TFormKVCallerSet& f) {
         EXPECT_TRUE(f.RadioButtonF7->isChecked());
         for (QCheckBox* c : f.CheckBoxCIDP) EXPECT_FALSE(c->isChecked());
         EXPECT_FALSE(f.CheckBoxTopOn->isChecked());
         EXPECT_TRUE(f.CheckBoxSpmOn->isChecked());
         EXPECT_TRUE(f.CheckBoxScrOn->isChecked());
         EXPECT_EQ(f.xEditCIDN[1][2]->Text(), "회선2x3");
         EXPECT_EQ(f.xEditMyCall->Text(), "010-");
         EXPECT_TRUE(f.RadioButtonS1->isChecked());
         EXPECT_TRUE(f.RadioButtonL11->isChecked());
         // A missing ID or password reads as "_" and is shown one character code lower, as "^".
         // Saving raises it again, so the untouched field is stored as "_", as the expected [KT]
         // values of this row say.
         EXPECT_EQ(f.ktPanel()->xEditKTID->Text(), "^");
         EXPECT_EQ(f.ktPanel()->xEditKTPW->Text(), "^");
         EXPECT_EQ(f.lgPanel()->xEditLGCenID[0]->Text(), "^");
         // The forwarding number and date are not shifted, so here the "_" of a missing value
         // appears as it is.
         EXPECT_EQ(f.lgPanel()->xEditLGCenFT[0]->Text(), "_");
         EXPECT_EQ(f.lgPanel()->xEditLGCenFD[8]->Text(), "_");
         // The log window reads the same missing keys with its own defaults.
         const CallerSettings reader = LoadCallerSettings();
         // All four differ from what the window has just shown for the same empty folder: model 3
         // against 7, port 1 on against off, TOPON on against off, SPMON off against on. The first
         // save therefore stores the window's values outright, such as CIDIS=7 and CIDP1=N.
         EXPECT_EQ(reader.CIDIS, "3");
         EXPECT_TRUE(reader.CIDP[0]);
         EXPECT_TRUE(reader.TOPON);
         EXPECT_FALSE(reader.SPMON);
       },
       {}, true,
       {{"CIDIS", "7"}, {"CIDP1", "N"}, {"CIDP5", "N"}, {"TOPON", "N"}, {"SPMON", "Y"}, {"SCRON", "Y"}, {"CIDSH", "Y"},
        {"DDDNO", "Y"}, {"CurGo", "N"}, {"COLON", "Y"}, {"ENTON", "Y"}, {"CIDN23", "회선2x3"}, {"CIDN55", "회선5x5"},
        {"MYCALL", "010-"}, {"OKCALL", "N"}, {"FLDNA", "신규A"}, {"FLDNB", "신규B"}, {"CHKNA", "N"}, {"SCRIS", "1"},
        {"LINIS", "11"}, {"MEMOFF", "N"}},
       {{"KT", "UserOK", "N"}, {"KT", "UserID", "_"}, {"KT", "UserPW", "_"}, {"LGCEN", "UserOK", "N"},
        {"LGCEN", "LINE", "0"}, {"LGCEN", "US01", "N"}, {"LGCEN", "ID01", "_"}, {"LGCEN", "PW09", "_"},
        {"LGCEN", "FT01", "_"}, {"LGCEN", "FD05", "_"}, {"LGCEN", "FW03", "0"}}},
      {"model 3 matches no button: 7 is shown and written", "CIDIS=3", {},
       [](TFormKVCallerSet& f) { EXPECT_TRUE(f.RadioButtonF7->isChecked()); }, {}, true, {{"CIDIS", "7"}}, {}},
      {"model 5 is kept", "CIDIS=5", {}, [](TFormKVCallerSet& f) { EXPECT_TRUE(f.RadioButtonF5->isChecked()); }, {},
       true, {{"CIDIS", "5"}}, {}},
      {"a model chosen is written", "CIDIS=7", {}, {}, [](TFormKVCallerSet& f) { f.RadioButtonF9->click(); }, true,
       {{"CIDIS", "9"}}, {}},
      {"SCRIS x and LINIS 10 read as standard and 6 lines", "SCRIS=x\r\nLINIS=10", {},
       [](TFormKVCallerSet& f) {
         // A text that matches no button falls back differently from a missing key: LINIS=10
         // selects the 06 button, while the fresh installation above, with no LINIS at all,
         // selects 11. Saving then replaces the stored 10 with 06.
         EXPECT_TRUE(f.RadioButtonS1->isChecked());
         EXPECT_TRUE(f.RadioButtonL06->isChecked());
       },
       {}, true, {{"SCRIS", "1"}, {"LINIS", "06"}}, {}},
      {"SCRIS 2 and LINIS 11 are kept", "SCRIS=2\r\nLINIS=11", {},
       [](TFormKVCallerSet& f) {
         EXPECT_TRUE(f.RadioButtonS2->isChecked());
         EXPECT_TRUE(f.RadioButtonL11->isChecked());
       },
       {}, true, {{"SCRIS", "2"}, {"LINIS", "11"}}, {}},
      {"a flag is on only when exactly Y", "CIDSH=y\r\nBIGON=Y\r\nNOBAL=Yes", {},
       [](TFormKVCallerSet& f) {
         // Neither the small y nor the longer Yes counts as on, and the save rewrites both as N,
         // so the odd spellings do not survive it.
         EXPECT_FALSE(f.CheckBoxCIDSH->isChecked());
         EXPECT_TRUE(f.CheckBoxBigOn->isChecked());
         EXPECT_FALSE(f.CheckBoxNoBal->isChecked());
       },
       {}, true, {{"CIDSH", "N"}, {"BIGON", "Y"}, {"NOBAL", "N"}}, {}},
      {"checking 8 unchecks 3", "SCRON=Y\r\nTOPON=N", {}, {}, [](TFormKVCallerSet& f) { f.CheckBoxTopOn->click(); },
       true, {{"SCRON", "N"}, {"TOPON", "Y"}}, {}},
      {"checking 3 unchecks 8", "SCRON=N\r\nTOPON=Y", {}, {}, [](TFormKVCallerSet& f) { f.CheckBoxScrOn->click(); },
       true, {{"SCRON", "Y"}, {"TOPON", "N"}}, {}},
      {"unchecking 8 leaves 3 alone; both stored on show both", "SCRON=Y\r\nTOPON=Y", {},
       [](TFormKVCallerSet& f) {
         // Loading does not apply the coupling of the two boxes: it acts when one of them is
         // checked by a click. A file with both set to Y is therefore shown as stored, and
         // unchecking one afterwards leaves the other on.
         EXPECT_TRUE(f.CheckBoxScrOn->isChecked());
         EXPECT_TRUE(f.CheckBoxTopOn->isChecked());
       },
       [](TFormKVCallerSet& f) { f.CheckBoxTopOn->click(); }, true, {{"SCRON", "Y"}, {"TOPON", "N"}}, {}},
      {"checking the away notice unchecks the big pop-up", "BIGON=Y\r\nMYCALL=010-1234-5678", {}, {},
       [](TFormKVCallerSet& f) { f.CheckBoxMyCall->click(); }, true,
       {{"BIGON", "N"}, {"OKCALL", "Y"}, {"MYCALL", "010-1234-5678"}}, {}},
      {"Korean names and words as typed", "CIDN11=사무실\r\nFLDNA=접수", {}, {},
       [](TFormKVCallerSet& f) {
         f.xEditCIDN[4][4]->SetText(QStringLiteral("야간 담당"));
         f.CheckBoxChkNB->click();
         f.xEditFldNB->SetText(QStringLiteral("상담B"));
       },
       true, {{"CIDN11", "사무실"}, {"CIDN55", "야간 담당"}, {"FLDNA", "접수"}, {"CHKNB", "Y"}, {"FLDNB", "상담B"}}, {}},
      {"취소 writes [KT] and [LGCEN] only", "CIDIS=4\r\nSPMON=N", "[KT]\r\nUserID=BCD\r\n", {},
       [](TFormKVCallerSet& f) {
         // The first two clicks touch [SET] values and must be lost: CIDIS stays 4 and SPMON stays
         // N. The next two touch log-in values, which are written on closing even by 취소: abc is
         // stored as bcd, and box [1] as US02=Y. Untouched keys of those sections are written as
         // well, with their defaults.
         f.RadioButtonF8->click();
         f.CheckBoxSpmOn->click();
         f.ktPanel()->xEditKTID->SetText("abc");
         f.lgPanel()->CheckBoxLGCenU[1]->click();
       },
       false, {{"CIDIS", "4"}, {"SPMON", "N"}},
       {{"KT", "UserID", "bcd"}, {"KT", "UserPW", "_"}, {"LGCEN", "US02", "Y"}, {"LGCEN", "US01", "N"}}},
      {"stored IDs are shown lowered and written raised", {},
       "[KT]\r\nUserOK=Y\r\nUserID=BCD\r\nUserPW=qbtt\r\n[LGCEN]\r\nUserOK=Y\r\nUS01=Y\r\nID01=181.2345.1112\r\n"
       "PW01=q2\r\nFT01=01099998888\r\nFD01=2026030509\r\nFW01=2\r\n",
       [](TFormKVCallerSet& f) {
         EXPECT_TRUE(f.ktPanel()->CheckBoxQookOK->isChecked());
         // Each character is one code lower than the stored one, BCD giving ABC. The save raises
         // it again, so the file must end with the same BCD; a shift missing on either side would
         // alter the ID at every opening.
         EXPECT_EQ(f.ktPanel()->xEditKTID->Text(), "ABC");
         EXPECT_EQ(f.ktPanel()->xEditKTPW->Text(), "pass");
         EXPECT_TRUE(f.lgPanel()->CheckBoxLGCenOK->isChecked());
         EXPECT_TRUE(f.lgPanel()->CheckBoxLGCenU[0]->isChecked());
         EXPECT_EQ(f.lgPanel()->xEditLGCenID[0]->Text(), "070-1234-0001");
         EXPECT_EQ(f.lgPanel()->xEditLGCenPW[0]->Text(), "p1");
         // Forwarding number and date pass through unshifted in both directions, unlike the ID and
         // password of the same line.
         EXPECT_EQ(f.lgPanel()->xEditLGCenFT[0]->Text(), "01099998888");
         EXPECT_EQ(f.lgPanel()->xEditLGCenFD[0]->Text(), "2026030509");
         // FW01 holds the index of the item, counted from 0, so the stored 2 selects the third
         // one.
         EXPECT_EQ(f.lgPanel()->ComboBoxLGCenFW[0]->currentText(), "무응답");
       },
       {}, true, {},
       {{"KT", "UserOK", "Y"}, {"KT", "UserID", "BCD"}, {"KT", "UserPW", "qbtt"}, {"LGCEN", "ID01", "181.2345.1112"},
        {"LGCEN", "PW01", "q2"}, {"LGCEN", "FT01", "01099998888"}, {"LGCEN", "FD01", "2026030509"},
        {"LGCEN", "FW01", "2"}}},
      {"a stored line or mode index out of range reads as the first item", {},
       "[LGCEN]\r\nLINE=12\r\nFW02=7\r\nFW03=3\r\nFW04=-1\r\n",
       [](TFormKVCallerSet& f) {
         // LINE=12 lies beyond the list and falls back to index 0, as do FW02=7 and FW04=-1, while
         // FW03=3 is still a valid item. The closing write then stores the corrected 0 in place of
         // 7 and -1.
         EXPECT_EQ(f.lgPanel()->ComboBoxLGCenLine->currentIndex(), 0);
         EXPECT_EQ(f.lgPanel()->ComboBoxLGCenFW[1]->currentIndex(), 0);
         EXPECT_EQ(f.lgPanel()->ComboBoxLGCenFW[2]->currentText(), "통화중");
       },
       [](TFormKVCallerSet& f) { f.lgPanel()->ComboBoxLGCenLine->setCurrentIndex(6); }, false, {},
       {{"LGCEN", "LINE", "6"}, {"LGCEN", "FW02", "0"}, {"LGCEN", "FW03", "3"}, {"LGCEN", "FW04", "0"}}},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one program folder, so both files of the previous row go first; otherwise its
    // values would show up in a row that expects missing keys.
    QFile::remove(callerIni());
    QFile::remove(userIni());
    if (!c.set.isEmpty()) write("LOG/KVCALLER.INI", QStringLiteral("[SET]\r\n") + c.set + QStringLiteral("\r\n"));
    if (!c.user.isEmpty()) write("LOG/KVUSER.INI", c.user);
    // Taken before the window opens, so that the comparison after 취소 would also notice a write
    // made while opening.
    const QByteArray setBefore = read("LOG/KVCALLER.INI");
    // The files have to be in place by now, because the window reads its values when shown. The
    // reference stays valid only until form.reset() at the end of the row.
    TFormKVCallerSet& f = open();
    if (c.shown) c.shown(f);
    if (c.act) c.act(f);
    if (c.save) {
      f.ButtonSave->click();
      EXPECT_TRUE(closedWith(QDialog::Accepted));
    } else {
      f.ButtonCancel->click();
      EXPECT_TRUE(closedWith(QDialog::Rejected));
      // Compared byte for byte, so even a rewrite with equal values but another layout or order
      // would fail.
      EXPECT_EQ(read("LOG/KVCALLER.INI"), setBefore);
    }
    for (const auto& [key, value] : c.setAfter) EXPECT_EQ(set(key), value) << qPrintable(key);
    for (const auto& [section, key, value] : c.userAfter) EXPECT_EQ(user(section, key), value) << qPrintable(key);
    // None of these rows may bring up a message or question; an unexpected one is reported with
    // its text.
    EXPECT_TRUE(prompts().asked.empty()) << qPrintable(prompts().lastText());
    // Destroys this window before the next row builds its own. Without it, open() would construct
    // the new window while the old one still existed.
    form.reset();
  }
}

// Fixes the exact layout of the saved file, so adding, removing or moving a setting means changing
// the expected list below as well.
TEST_F(CallerSetTest, SaveWritesEveryKeyInTheOrderOfTheSettingsAndKeepsOtherLines) {
  // Holds what a save must not lose or move: a comment, a key this window does not write (CIDX07),
  // a key in other letter case, and a foreign section after [SET].
  write("LOG/KVCALLER.INI", "; 메모\r\n[SET]\r\nCIDX07=창고\r\ncurgo=Y\r\n[BIG]\r\nA=1\r\n");
  TFormKVCallerSet& f = open();
  EXPECT_TRUE(f.CheckBoxCurGo->isChecked());  // keys match without regard to case
  ASSERT_TRUE(f.Save());
  const QString text = cp949::decode(read("LOG/KVCALLER.INI"));
  QStringList keys;
  for (const QString& line : text.split("\r\n"))
    if (line.contains('=')) keys << line.section('=', 0, 0);
  // CIDX07 and CurGo lead because they were in the file already and keep their places. The keys
  // that were missing follow in the order of the settings, and A comes last because its section
  // follows [SET].
  QStringList want = {"CIDX07", "CurGo", "CIDIS", "CIDSH", "SCRON", "AUTGO", "BIGON", "MEMON", "MEMGO", "COLON",
                      "ENTON", "DAYON", "TIMON", "CIDNO", "DDDNO", "TOPON", "NOBAL", "NOLEN", "SPMON"};
  for (int p = 1; p <= 5; ++p) want << QStringLiteral("CIDP%1").arg(p);
  // Port is the outer loop and line the inner one, so CIDN15 is followed by CIDN21.
  for (int p = 1; p <= 5; ++p)
    for (int l = 1; l <= 5; ++l) want << QStringLiteral("CIDN%1%2").arg(p).arg(l);
  want << "OKCALL" << "MYCALL" << "PRTON" << "ADDNO" << "CLPON" << "MOSON" << "COPON" << "CHKNA" << "CHKNB" << "FLDNA"
       << "FLDNB" << "SCRIS" << "LINIS" << "MEMOFF" << "A";
  EXPECT_EQ(keys, want);
  // The existing curgo line is replaced where it stands and takes the spelling CurGo; a second
  // line for the same key would fail here and in the key list.
  EXPECT_TRUE(text.startsWith("; 메모\r\n[SET]\r\nCIDX07=창고\r\nCurGo=Y\r\n"));
  EXPECT_TRUE(text.endsWith("[BIG]\r\nA=1\r\n"));
}

TEST_F(CallerSetTest, KeysSaveCancelAndShowPasswords) {
  TFormKVCallerSet& f = open();
  QApplication::setActiveWindow(&f);
  QLineEdit* kt = f.ktPanel()->xEditKTPW;
  EXPECT_EQ(kt->echoMode(), QLineEdit::Password);
  QTest::keyClick(&f, Qt::Key_F3);
  EXPECT_EQ(kt->echoMode(), QLineEdit::Normal);
  // F3 uncovers the KT password but only the first three of the nine LG U+ ones; fields 3 to 8
  // stay masked.
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(f.lgPanel()->xEditLGCenPW[std::size_t(k)]->echoMode(), k < 3 ? QLineEdit::Normal : QLineEdit::Password)
        << k;
  QTest::keyClick(&f, Qt::Key_F4);
  EXPECT_EQ(kt->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f.lgPanel()->xEditLGCenPW[0]->echoMode(), QLineEdit::Password);

  // A change made before F12 shows that the key really saves, not merely closes the window.
  f.RadioButtonF4->click();
  QTest::keyClick(&f, Qt::Key_F12);
  EXPECT_TRUE(closedWith(QDialog::Accepted));
  EXPECT_EQ(set("CIDIS"), "4");

  // open() replaces the fixture's window and destroys the earlier one, so f must not be used from
  // here on.
  TFormKVCallerSet& g = open();
  QApplication::setActiveWindow(&g);
  g.RadioButtonF8->click();
  QTest::keyClick(&g, Qt::Key_Escape);
  EXPECT_TRUE(closedWith(QDialog::Rejected));
  // Model 8 was clicked but Escape acts as 취소, so the 4 saved by F12 remains.
  EXPECT_EQ(set("CIDIS"), "4");
  EXPECT_EQ(user("KT", "UserID"), "_");
}

TEST_F(CallerSetTest, PositionIsKeptUnderItsKey) {
  TFormKVCallerSet& f = open();
  f.move(40, 50);
  f.ButtonCancel->click();
  // Opened only after the window has closed, since the position is looked for in the file as the
  // closing left it.
  IniFile positions(env->home.file("LOG/KVPOSITION.INI"));
  EXPECT_TRUE(positions.hasSection("KVCallerSet2"));
  // Compared with the window's own x and not with 40, so the check also holds where the platform
  // places the window elsewhere. The -1 stands for a missing key.
  EXPECT_EQ(positions.readInt("KVCallerSet2", "LEFT", -1), f.x());
}

// One bad value has to stop the whole save: a single message names it, its page comes forward, and
// neither INI file changes, whichever of the two the value belongs to.
TEST_F(CallerSetTest, BadInputIsNamedAndNothingIsWritten) {
  struct Bad {
    const char* name;
    QString set;
    std::function<void(TFormKVCallerSet&)> act;
    QStringList said;  // parts of the message
    int page;          // the page brought forward
  };
  const std::vector<Bad> cases = {
      {"a line name with a character that has no CP949 form", {},
       [](TFormKVCallerSet& f) { f.xEditCIDN[1][2]->SetText(QStringLiteral("회선😀")); }, {"COM2 회선(3)", "😀"}, 3},
      {"a stored button word beyond 8 bytes", "FLDNA=가나다라마", {}, {"신규A", "10바이트", "8바이트"}, 8},
      {"a stored line name beyond 14 bytes", "CIDN51=가나다라마바사아", {}, {"COM5 회선(1)", "16바이트"}, 3},
      {"the away notice on without a mobile number", "OKCALL=Y", {}, {"휴대폰번호가 올바르지 않습니다", "010-"}, 7},
      {"the away notice on with an office number", {},
       [](TFormKVCallerSet& f) {
         f.CheckBoxMyCall->click();
         f.xEditMyCall->SetText("02-123-4567");
       },
       {"휴대폰번호가 올바르지 않습니다", "02-123-4567"}, 7},
      {"a mobile number with a character that has no CP949 form", "OKCALL=Y",
       [](TFormKVCallerSet& f) { f.xEditMyCall->SetText(QStringLiteral("010-1234-567📱")); }, {"휴대폰번호", "📱"}, 7},
      {"a KT ID with a character that has no CP949 form", {},
       [](TFormKVCallerSet& f) { f.ktPanel()->xEditKTID->SetText(QStringLiteral("id😀")); }, {"KT 아이디", "😀"}, 4},
      {"an LG U+ forwarding number with a character that has no CP949 form", {},
       [](TFormKVCallerSet& f) { f.lgPanel()->xEditLGCenFT[3]->SetText(QStringLiteral("010😀")); },
       {"LG U+ 회선04 착신전환 번호", "😀"}, 5},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed for each row, so that its absence after the failed save proves that no log-ins were
    // written.
    QFile::remove(userIni());
    write("LOG/KVCALLER.INI", QStringLiteral("[SET]\r\nCIDIS=4\r\n") + c.set + QStringLiteral("\r\n"));
    const QByteArray before = read("LOG/KVCALLER.INI");
    // The prompter is shared by all rows; without clearing it, the count of exactly one message
    // would include those of earlier rows.
    prompts().asked.clear();
    TFormKVCallerSet& f = open();
    if (c.act) c.act(f);
    EXPECT_FALSE(f.Save());
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(prompts().texts("ok").size(), 1);
    for (const QString& part : c.said) EXPECT_TRUE(prompts().lastText().contains(part)) << qPrintable(prompts().lastText());
    EXPECT_EQ(f.PageControl1->currentIndex(), c.page);
    EXPECT_EQ(read("LOG/KVCALLER.INI"), before);
    EXPECT_FALSE(QFile::exists(userIni()));
    // The refused window is still open, so it is destroyed directly; the file checks above must
    // come first.
    form.reset();
  }
}

TEST_F(CallerSetTest, GoodMobileNumbersAreTaken) {
  // Hyphens and spaces are optional. With the accepted prefixes 010, 011, 016 and 019, both 10 and
  // 11 digits pass: 010-1234-567 has 10, while 010-1234-56789 has 12 and fails. A letter among the
  // digits, the prefixes 015 and 02, the empty text and the default "010-" are refused too.
  const std::vector<std::pair<QString, bool>> numbers = {
      {"010-1234-5678", true}, {"011 234 5678", true}, {"01912345678", true}, {"010-", false},
      {"02-123-4567", false},  {"010-1234-567", true},  {"010-1234-56789", false}, {"010-12a4-5678", false},
      {"", false},             {"016-123-4567", true},  {"015-123-4567", false}};
  for (const auto& [number, good] : numbers) EXPECT_EQ(IsMobileNumber(number), good) << qPrintable(number);
  TFormKVCallerSet& f = open();
  f.CheckBoxMyCall->click();
  f.xEditMyCall->SetText("010-9876-5432");
  EXPECT_TRUE(f.Save());
  EXPECT_EQ(set("OKCALL"), "Y");
  EXPECT_EQ(set("MYCALL"), "010-9876-5432");
}

TEST_F(CallerSetTest, ALogFolderThatCannotBeWrittenKeepsTheFilesAndTheWindow) {
  write("LOG/KVCALLER.INI", "[SET]\r\nCIDIS=4\r\n");
  write("LOG/KVUSER.INI", "[KT]\r\nUserID=BCD\r\n");
  const QByteArray setBefore = read("LOG/KVCALLER.INI"), userBefore = read("LOG/KVUSER.INI");
  TFormKVCallerSet& f = open();
  {
    // Created after the window has read its values and destroyed before the final comparison, so
    // the block covers just the attempts to write.
    UnwritableFiles blocked(env->home.file("LOG"));
    f.RadioButtonF8->click();
    f.ktPanel()->xEditKTID->SetText("new");
    EXPECT_FALSE(f.Save());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(prompts().lastText().contains("KVCALLER.INI")) << qPrintable(prompts().lastText());
    EXPECT_TRUE(prompts().lastText().contains("환경설정이 저장되지 않았습니다."));

    // Closing: the log-ins cannot be written either; the user chooses to stay.
    f.ButtonCancel->click();
    // No answer has been scripted yet, and the unanswered question counts as No, so the window
    // stays open.
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(prompts().asked.back().kind, "yesno");
    EXPECT_TRUE(prompts().lastText().contains("KVUSER.INI"));
    EXPECT_TRUE(prompts().lastText().contains("저장하지 않고 창을 닫을까요?"));
    // ... then to close without them.
    prompts().yesNoAnswers.push_back(true);
    // The same button asks the same question again; this time the queued Yes is used and the
    // window closes without storing the log-ins.
    f.ButtonCancel->click();
    EXPECT_TRUE(closedWith(QDialog::Rejected));
  }
  // The failed attempts must leave both files exactly as they were, neither emptied nor partly
  // written.
  EXPECT_EQ(read("LOG/KVCALLER.INI"), setBefore);
  EXPECT_EQ(read("LOG/KVUSER.INI"), userBefore);
}

TEST_F(CallerSetTest, SettingsSavedButLoginsNotStillCloseWithOk) {
  // KVUSER.INI taken by a folder: it reads as empty and cannot be written (for root too).
  QDir().mkpath(env->home.file("LOG/KVUSER.INI"));
  TFormKVCallerSet& f = open();
  f.RadioButtonF5->click();
  // True tells that [SET] was stored, not that the window has closed: the log-ins failed after it,
  // and the question about them keeps the window open.
  EXPECT_TRUE(f.Save());
  EXPECT_EQ(set("CIDIS"), "5");
  EXPECT_TRUE(f.isVisible());  // asked, answered No
  EXPECT_EQ(prompts().asked.back().kind, "yesno");
  prompts().yesNoAnswers.push_back(true);
  f.ButtonCancel->click();
  // [SET] changed during this opening: the log window is to read it again.
  EXPECT_TRUE(closedWith(QDialog::Accepted));
}

// Works with port name windows of its own on the stack instead of open(), one after another on the
// same file, so each sees what the one before it left.
TEST_F(CallerSetTest, PortNamesAreSavedByF12OrTheSaveButtonAndNotByCancel) {
  write("LOG/KVCALLER.INI", "[SET]\r\nCIDIS=8\r\n");
  {
    TFormKVCallerPortSet p;
    p.show();
    QApplication::setActiveWindow(&p);
    p.xEditCIDx[0]->SetText(QStringLiteral("창고"));
    QTest::keyClick(&p, Qt::Key_F12);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.result(), QDialog::Accepted);
    EXPECT_EQ(set("CIDx06"), "창고");
  }
  {
    TFormKVCallerPortSet p;
    p.show();
    p.xEditCIDx[0]->SetText(QStringLiteral("야간"));
    const QByteArray before = read("LOG/KVCALLER.INI");
    p.ButtonCancel->click();
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.result(), QDialog::Rejected);
    EXPECT_EQ(read("LOG/KVCALLER.INI"), before);
  }
  TFormKVCallerPortSet p;
  p.show();
  EXPECT_EQ(p.xEditCIDx[0]->Text(), "창고");
  p.xEditCIDx[1]->SetText(QStringLiteral("사무실"));
  p.ButtonSave->click();
  EXPECT_EQ(p.result(), QDialog::Accepted);
  EXPECT_EQ(set("CIDx07"), "사무실");
  EXPECT_EQ(set("CIDx06"), "창고");
}

TEST_F(CallerSetTest, PortNamesOfLinesSixToTwenty) {
  write("LOG/KVCALLER.INI", "[SET]\r\nCIDx07=창고\r\nCIDIS=8\r\n");
  TFormKVCallerPortSet p;
  p.show();
  EXPECT_EQ(p.xEditCIDx[0]->Text(), "회선06");
  EXPECT_EQ(p.xEditCIDx[1]->Text(), "창고");
  EXPECT_EQ(p.xEditCIDx[14]->Text(), "회선20");
  p.xEditCIDx[14]->SetText(QStringLiteral("야간"));
  p.xEditCIDx[2]->SetText(QStringLiteral("회선😀"));
  const QByteArray before = read("LOG/KVCALLER.INI");
  EXPECT_FALSE(p.Save());
  EXPECT_TRUE(p.isVisible());
  EXPECT_TRUE(prompts().lastText().contains("회선(8)"));
  EXPECT_EQ(read("LOG/KVCALLER.INI"), before);
  p.xEditCIDx[2]->SetText(QStringLiteral("회선08"));
  EXPECT_TRUE(p.Save());
  EXPECT_FALSE(p.isVisible());
  EXPECT_EQ(p.result(), QDialog::Accepted);
  EXPECT_EQ(set("CIDx20"), "야간");
  // Lines left untouched are written with the default they showed, while CIDIS, which this window
  // does not edit, keeps its 8.
  EXPECT_EQ(set("CIDx06"), "회선06");
  EXPECT_EQ(set("CIDx07"), "창고");
  EXPECT_EQ(set("CIDIS"), "8");
  // The reader used by the log window must find the name under the same key that this window
  // wrote.
  EXPECT_EQ(LoadCallerSettings().lineName(1, 20, {}), "야간");
  EXPECT_TRUE(IniFile(env->home.file("LOG/KVPOSITION.INI")).hasSection("KVCallerPortSet"));
}
