#include "app/CallerWiring.h"

#include "app/MainQuorvela.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "frontdesk/KVCallerMain.h"

#include <QAbstractButton>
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

QString CallerWiring::registerUnavailableMessage(const QString& registerName) {
  return QString::fromUtf8("%1 창은 아직 이 시스템에서 열 수 없습니다.").arg(registerName);
}

void CallerWiring::wireHooks() {
  window_.OnLookupCaller = [this](const QString& number, const QString& option, TCallerData& caller) {
    lookup_.LookupCaller(number, option, caller);
  };
  window_.OnCustomerExists = [this](const QString& no, const QString& mode) { return lookup_.CustomerExists(no, mode); };
  // The registers that open a caller's record, a new site or a consultation are
  // not part of the program yet: the operator is told so.
  window_.OnShowCustomer = [this](const QString&, const QString& telephone, const QString& number, const QString& mode,
                                  const QString&, const QString&) {
    if (mode == QLatin1String("P") && showMember) {
      showMember(telephone, number);
      return true;
    }
    const QString name = mode == QLatin1String("S")   ? QString::fromUtf8("현장(거래처)등록")
                         : mode == QLatin1String("T") ? QString::fromUtf8("팀(소속)등록")
                                                      : QString::fromUtf8("멤버등록");
    MessageOk(registerUnavailableMessage(name));
    return false;
  };
  window_.OnNewCustomerA = [](const QString&, const QString&, const QString&) {
    MessageOk(registerUnavailableMessage(QString::fromUtf8("현장(거래처)등록")));
    return false;
  };
  window_.OnConsultation = [](const QString&, const QString&, const QString&) {
    MessageOk(registerUnavailableMessage(QString::fromUtf8("상담내역")));
    return false;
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
  wireHooks();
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

void CallerWiring::CallerButtonClicked(const std::function<void()>& showCallerWindow) {
  QAbstractButton* button = window_.CallerButton;
  if (!button || button->text().trimmed() == QString::fromUtf8("발신자표시")) {
    if (showCallerWindow) showCallerWindow();
    return;
  }
  const QString number = window_.LastCallCustomerNumber.trimmed();
  if (!number.isEmpty()) {
    if (window_.OnShowCustomer)
      window_.OnShowCustomer(QString(), window_.LastCallTele, number.rightJustified(10, QLatin1Char(' ')),
                             window_.LastCallMode, window_.LastCallLine, window_.LastCallSerial);
  } else if (window_.OnNewCustomerA) {
    window_.OnNewCustomerA(window_.LastCallTele, window_.LastCallLine, window_.LastCallSerial);
  }
}

void CallerWiring::CloseTables() {
  sites_.close();
  teams_.close();
  members_.close();
  callLog_.close();
}
