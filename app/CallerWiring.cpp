#include "app/CallerWiring.h"

#include "app/MainQuorvela.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "frontdesk/calllog/KVCallerMain.h"

#include <QPushButton>
#include <QTimer>

namespace {

// Messages raised while the bar is being shown wait for the event loop, so that a
// box never holds up the start of the program.
void tellLater(const QString& text) {
  QTimer::singleShot(0, [text] { MessageOk(text); });
}

}  // namespace

CallerWiring::CallerWiring(TFormKVCallerMain& window)
    : window_(window), lookup_(sites_, teams_, members_) {}

QString CallerWiring::versionMismatchMessage() {
  return QString::fromUtf8(
      "프로그램 버전과 데이타베이스 버전이 일치하지 않아 발신자표시 서비스는\r지원되지 않습니다. "
      "프로그램내에서 열려있는 모든 창을 닫고 { 환경정보-시스템점검 }에서\r정밀검사를 하면 문제가 해결됩니다.");
}

void CallerWiring::wireHooks(TFormMainQuorvela& bar) {
  window_.OnLookupCaller = [this](const QString& number, const QString& option, TCallerData& caller) {
    lookup_.LookupCaller(number, option, caller);
  };
  window_.OnCustomerExists = [this](const QString& no, const QString& mode) { return lookup_.CustomerExists(no, mode); };
  // The records, a new site and the consultation register: through the bar's doors.
  TFormMainQuorvela* b = &bar;
  window_.OnShowCustomer = [b](const QString& date, const QString& telephone, const QString& no, const QString& mode,
                               const QString& line, const QString& serial) {
    return b->ShowCustomer(date, telephone, no, mode, line, serial);
  };
  window_.OnNewCustomerA = [b](const QString& telephone, const QString& line, const QString& serial) {
    return b->NewCustomer(telephone, line, serial);
  };
  window_.OnConsultation = [b](const QString& no, const QString& name, const QString& telephone) {
    return b->OpenConsultation(no, name, telephone);
  };
  // The caller button opens the last call the window remembers.
  TFormKVCallerMain* w = &window_;
  bar.callerButtonClicked = [b, w] {
    b->SpeedButtonCallerClick({w->LastCallTele, w->LastCallCustomerNumber, w->LastCallMode, w->LastCallLine,
                               w->LastCallSerial});
  };
}

bool CallerWiring::callLogLayoutOk() {
  const xbase::Table& table = callLog_.table();
  const int index = table.fieldIndex("CIDSNUM");
  return index >= 0 && table.fields()[static_cast<std::size_t>(index)].type == xbase::FieldType::Character;
}

void CallerWiring::openStaffingTables(const QString& folder) {
  missing_.clear();
  problems_.clear();
  struct Opener {
    DataSet* table;
    void (*open)(const QString&, DataSet&, bool, bool);
    const char* name;
  };
  const Opener openers[] = {{&sites_, OpenSiteTable, "PJS.DBF"},
                            {&teams_, OpenTeamTable, "PJT.DBF"},
                            {&members_, OpenMemberTable, "PJP.DBF"}};
  QStringList problems;
  for (const Opener& o : openers) {
    o.table->close();
    try {
      o.open(folder, *o.table, false, false);
      // Record-number order: the first and last matches are the first and last added.
      o.table->cursor().setOrder(0);
    } catch (const xbase::Error& e) {
      o.table->close();
      missing_ << QString::fromLatin1(o.name);
      problems << QString::fromUtf8(e.what());
    }
  }
  if (!problems.isEmpty()) {
    // Calls are still recorded; their callers are looked up in the tables that opened.
    problems_ = {QString(), QString::fromUtf8(" 고객조회에 쓸 수 없는 자료가 있습니다: ") + missing_.join(", ")};
    problems_ << problems;
  }
}

bool CallerWiring::ConnectCallerWindow(TFormMainQuorvela& bar) {
  // 1. The lookup options.
  paths::ensureFolder(paths::resolvePath(paths::programFolder(), "LOG"));
  IniFile ini(paths::resolvePath(paths::programFolder(), "LOG\\KVCALLER.INI"));
  CallerLookupOptions options;
  options.stripAreaCode = ini.readString("SET", "DDDNO", "Y") == QLatin1String("Y");
  options.takeLast = ini.readString("SET", "CurGo", "Y") == QLatin1String("Y");
  lookup_.setOptions(options);

  // 2. The window's hooks, table and button.
  wireHooks(bar);
  window_.CallLogTable = &callLog_;
  window_.CallerButton = bar.callerButton();

  // 3. The call log, closed first: each show opens it afresh.
  CloseTables();
  QString failure;
  try {
    OpenCallLogTable(bar.dataFolder(), callLog_, false);
  } catch (const xbase::Error& e) {
    callLog_.close();
    failure = QString::fromUtf8(e.what());
  }

  // 4. Its layout.
  if (callLog_.isOpen() && !callLogLayoutOk()) {
    callLog_.close();
    if (bar.callerButton()) bar.callerButton()->setEnabled(false);
    tellLater(versionMismatchMessage());
    return true;
  }
  // 5.
  if (bar.callerButton()) bar.callerButton()->setEnabled(true);

  // 6. The staffing tables of the lookup.
  openStaffingTables(bar.dataFolder());

  // 8. The call intake, with the grid rebuilt and the last call shown.
  window_.OpenDevices(true);
  // Told in the pane after the intake's own lines (OpenDevices empties it first).
  if (!failure.isEmpty()) problems_ << QString() << QString::fromUtf8(" 수신내역을 기록할 수 없습니다.") << failure;
  if (!problems_.isEmpty()) {
    window_.addDeviceLogLines(problems_);
    window_.showDeviceLogTab();
  }
  return true;
}

void CallerWiring::CloseTables() {
  sites_.close();
  teams_.close();
  members_.close();
  callLog_.close();
}
