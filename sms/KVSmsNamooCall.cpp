/*
 * Fits the common service window to a text-only service: the constructor hides what the service
 * lacks, adds its own option and buttons, and registers the window under "N". Showing the window
 * restores options, senders and text from the settings and then tries to log in; closing it writes
 * them back and releases the server. Senders that came with a job are flagged, so that they are
 * neither replaced on show nor remembered on close.
 */
#include "sms/KVSmsNamooCall.h"

#include "core/lib/Clock.h"
#include "core/lib/IniFile.h"
#include "core/lib/MemoText.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/ShellServices.h"
#include "core/ui/xEdit.h"
#include "sms/KeptMessage.h"
#include "sms/RecipientListModel.h"
#include "sms/SmsRules.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("Namoo");
constexpr SmsFormDesign kDesign{563, 766, true};
// FormShow reads and FormClose writes SENDMESS0 to SENDMESS4 by this count; lines of a memo beyond
// the fifth are not kept.
constexpr int kKeptLines = 5;

QPushButton* extraButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  // A click leaves the keyboard focus where it was, for example in the memo being typed.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QString editorText(const QString& text) { return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")); }
}  // namespace

TFormKVSmsNamooCall::TFormKVSmsNamooCall(QWidget* parent, std::shared_ptr<NamooSmsCom> com)
    : SmsServiceForm(parent, kDesign), com_(std::move(com)) {
  setObjectName(QStringLiteral("FormKVSmsNamooCall"));
  if (!com_) com_ = CreateNamooSmsCom();
  // Works on *com_, so the default must be settled first; com_ is declared before service_ and
  // outlives it.
  service_ = std::make_unique<NamooService>(*this, *com_);
  setLogic(service_.get());
  setWindowTitle(QStringLiteral(" 문자메시지-나무넷 (") + NamooService::HomeAddress() + QStringLiteral(")"));

  // What this service has not.
  for (QWidget* w : std::initializer_list<QWidget*>{GroupBox1, RadioButtonSMS, RadioButtonMMS, StaticTextPic,
                                                    SpeedButtonExcel, SpeedButtonManage})
    w->hide();
  ListBoxNames->removeAction(PopUpDele);
  ListBoxNames->setContextMenuPolicy(Qt::NoContextMenu);
  // Taking the action off the list removes it from there only; disabling it also stops any other
  // way of triggering it.
  PopUpDele->setEnabled(false);
  LabelMessage->setText(QStringLiteral("0 / 80"));
  LabelMessageR->setText(QStringLiteral("0 / 80"));
  // Only 잔액조회 waits for a log-in here; 잔액충전 waits for [SMS] UserCash.
  SpeedButtonPayMent->setEnabled(false);
  SpeedButtonResult->setEnabled(true);
  // Set here because sendPossible() asks com_, and a call from the base constructor would not
  // reach this class's override.
  SpeedButtonSendOK->setEnabled(sendPossible());

  // What it has besides.
  CheckBoxDupe = new QCheckBox(QStringLiteral("단체발송목록에서 중복된 전화번호는 제외합니다"), GroupBoxBase);
  CheckBoxDupe->setObjectName(QStringLiteral("CheckBoxDupe"));
  // rowCount() is the first row after the existing ones, so the box gets a new row of its own, two
  // columns wide.
  baseGrid_->addWidget(CheckBoxDupe, baseGrid_->rowCount(), 0, 1, 2);
  SpeedButtonHome = extraButton(SpeedButtonLogin->parentWidget(), "SpeedButtonHome", QStringLiteral("고객지원"));
  SpeedButtonHome->setToolTip(QStringLiteral("문의사항이 있으시거나 장애가 발생하면 이 버튼을 눌러 나무넷 홈페이지로 접속하세요."));
  SpeedButtonSystem = extraButton(SpeedButtonLogin->parentWidget(), "SpeedButtonSystem", QStringLiteral("레지스터"));
  buttonGrid_->addWidget(SpeedButtonHome, 1, 1);
  buttonGrid_->addWidget(SpeedButtonSystem, 2, 2);
  SpeedButtonLoadR = extraButton(PanelRight, "SpeedButtonLoadR", QStringLiteral("문장가져오기"));
  SpeedButtonSaveR = extraButton(PanelRight, "SpeedButtonSaveR", QStringLiteral("문장저장하기"));
  auto* rightButtons = new QHBoxLayout;
  rightButtons->addWidget(SpeedButtonLoadR);
  rightButtons->addWidget(SpeedButtonSaveR);
  rightColumn_->addLayout(rightButtons);
  addPackLabels();

  connect(CheckBoxDupe, &QCheckBox::toggled, this, [this](bool on) { service_->SkipDuplicates = on; });
  connect(SpeedButtonCashRefer, &QPushButton::clicked, this, &TFormKVSmsNamooCall::SpeedButtonCashReferClick);
  connect(SpeedButtonPayMent, &QPushButton::clicked, this, [this] {
    if (!isBusy()) service_->OpenChargingPage();
  });
  connect(SpeedButtonResult, &QPushButton::clicked, this, [this] {
    if (!isBusy()) service_->OpenResultsPage();
  });
  connect(SpeedButtonHome, &QPushButton::clicked, this, [this] { openPage(NamooService::HomeAddress()); });
  connect(SpeedButtonHelp, &QPushButton::clicked, this, [] { OpenWebHelp(QStringLiteral("u_cow122"), QStringLiteral("u")); });
  connect(SpeedButtonSystem, &QPushButton::clicked, this, [this] {
    if (!isBusy()) service_->RegisterServerAgain();
  });
  connect(SpeedButtonLoadR, &QPushButton::clicked, this, &TFormKVSmsNamooCall::SpeedButtonLoadRClick);
  connect(SpeedButtonSaveR, &QPushButton::clicked, this, &TFormKVSmsNamooCall::SpeedButtonSaveRClick);
  smsservices::registerWindow(QStringLiteral("N"), this);
}

TFormKVSmsNamooCall::~TFormKVSmsNamooCall() {
  // Leaves the entry alone if another window has taken "N" in the meantime.
  if (smsservices::window(QStringLiteral("N")) == this) smsservices::registerWindow(QStringLiteral("N"), nullptr);
}

// The flag can only be switched on here: true followed by false stays true, so one job step cannot
// give up a sender that another wants kept. FormShow then does not fill the sender box and
// FormClose does not store it. The step holds its own copy of keep and does not depend on the
// caller's variable.
void TFormKVSmsNamooCall::setKeepJobSender(bool keep) {
  stageJobStep([this, keep] { KeepJobSender = KeepJobSender || keep; });
}

// Works like setKeepJobSender, for the sender box of the right pane.
void TFormKVSmsNamooCall::setKeepJobSecondSender(bool keep) {
  stageJobStep([this, keep] { KeepJobSecondSender = KeepJobSecondSender || keep; });
}

void TFormKVSmsNamooCall::setOnEntryMessage(std::function<QString(const QString&, const QString&)> callback) {
  stageJobStep([this, callback] { service_->OnEntryMessage = callback; });
}

void TFormKVSmsNamooCall::setServiceButtonsEnabled(bool on) { SpeedButtonCashRefer->setEnabled(on); }

// Restores the window's state first and logs in near the end, so the boxes are already filled if
// the log-in fails. The Busy object spans the whole method, log-in included.
void TFormKVSmsNamooCall::FormShow() {
  Busy busy(*this);
  DataFolder = GetDataFolder();
  service_->ReadAccount();
  // UserCash is looked at only after ReadAccount().
  SpeedButtonPayMent->setEnabled(service_->UserCash == QLatin1String("Y"));
  CheckBoxDupe->setChecked(ReadStringSetting(kSection, QStringLiteral("UserDupe"), QStringLiteral("N")) == QLatin1String("Y"));
  // Set directly as well, since toggled is emitted only on a change: a box that already had the
  // stored state would not pass it on to the service.
  service_->SkipDuplicates = CheckBoxDupe->isChecked();
  const KeptOptions options = LoadKeptOptions(kSection);
  CheckBoxSave->setChecked(options.save);
  CheckBoxDown->setChecked(options.close);
  const QDateTime now = appclock::get().now();
  xEditDate->SetText(now.toString(QStringLiteral("yyyy.MM.dd")));
  xEditTime->SetText(now.toString(QStringLiteral("HH:mm")));
  // The remembered senders fill only blank boxes: a job's own sender stays.
  if (!KeepJobSender && IsBlank(xEditFrom->Text()))
    xEditFrom->SetText(ReadStringSettingAsWritten(kSection, QStringLiteral("SENDFROM")));
  if (!KeepJobSecondSender && IsBlank(xEditFromR->Text()))
    xEditFromR->SetText(ReadStringSettingAsWritten(kSection, QStringLiteral("SENDFROMR")));
  LabelCost->setText(QStringLiteral("0"));
  LabelCount->setText(QStringLiteral("0"));
  // Comes before the log-in, so that it cannot undo what the log-in sets.
  setServiceButtonsEnabled(false);
  // A text already in the memo, such as one from a job, is not replaced.
  if (CheckBoxSave->isChecked() && IsBlank(SmsMemoText(MemoMessage->toPlainText()))) {
    QStringList lines;
    // mid(1) drops the "/" that FormClose puts before each line. Blank lines at the end go, those
    // in between stay: "/A", "/", "/B", "/", "/" becomes "A\n\nB". A missing entry reads as an
    // empty line.
    for (int i = 0; i < kKeptLines; ++i)
      lines << ReadStringSettingAsWritten(kSection, QStringLiteral("SENDMESS%1").arg(i)).mid(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    MemoMessage->setPlainText(lines.join(QLatin1Char('\n')));
  }
  logic().Silent = false;
  // Each step runs only if the one before it succeeded, so there is no log-in without a created
  // server.
  if (service_->CheckComServer() && service_->CreateServer()) service_->LoginService(false);
  PageControl1->setCurrentWidget(TabSheet1);
  if (recipientList()->rowCount() > 0) ListBoxNames->setCurrentIndex(recipientList()->index(0));
}

// Gathers all entries first and writes them in one checked call. The server is released whether or
// not that write succeeded.
void TFormKVSmsNamooCall::FormClose() {
  IniFile ini(settings::programLogFile(QStringLiteral("KVSTRING.INI")));
  std::vector<IniEntry> entries{IniEntry::text(kSection, "UserDupe", CheckBoxDupe->isChecked() ? "Y" : "N"),
                                IniEntry::text(kSection, "UserSave", CheckBoxSave->isChecked() ? "Y" : "N"),
                                IniEntry::text(kSection, "UserDown", CheckBoxDown->isChecked() ? "Y" : "N")};
  // With a group marker as the receiver no SENDMESS entry is written, so the text kept earlier
  // remains in the file.
  if (!IsGroupMarker(xEditTo->Text())) {
    const QStringList lines = MemoLines(MemoMessage->toPlainText());
    // All five entries are written even for a shorter text, as value(i) gives an empty string past
    // the end: lines "A" and "B" become "/A", "/B", "/", "/", "/". Otherwise the tail of a longer,
    // older message would come back at the next show.
    for (int i = 0; i < kKeptLines; ++i)
      entries.push_back(IniEntry::text(kSection, QStringLiteral("SENDMESS%1").arg(i), QLatin1Char('/') + lines.value(i)));
  }
  // A job's sender is meant for that job only, so the remembered one stays as it is.
  if (!KeepJobSender) entries.push_back(IniEntry::text(kSection, "SENDFROM", xEditFrom->Text()));
  if (!KeepJobSecondSender) entries.push_back(IniEntry::text(kSection, "SENDFROMR", xEditFromR->Text()));
  if (!settings::writeEntriesChecked(ini, entries))
    service_->Notify(QStringLiteral("남겨둘 문자메시지를 저장하지 못했습니다.\r") + LastSettingsWriteError());
  service_->ReleaseServer();
}

// Cuts a memo that is too long, or else shows its size in bytes. The last parameter has no name
// because this service has no message kind to switch. A cut text of 205 characters comes back with
// 200, which no longer meets the first condition, so the repeated call ends in the count.
void TFormKVSmsNamooCall::updateCounter(QPlainTextEdit* memo, QLabel* label, bool) {
  if (memo->toPlainText().size() > kMemoCharacters) {
    // The memo takes at most 200 characters.
    QTextCursor at = memo->textCursor();
    memo->setPlainText(memo->toPlainText().left(kMemoCharacters));
    at.setPosition(std::min(at.position(), kMemoCharacters));
    memo->setTextCursor(at);
    return;  // setPlainText counts again
  }
  // Measures the text in the form MessageForm gives it, not as typed, so the number can differ
  // from the characters on screen.
  const int n = ByteLength(NamooService::MessageForm(SmsMemoText(memo->toPlainText())));
  label->setText(QString::number(n) + QStringLiteral(" / 80"));
  // Red begins above the limit; a text of exactly kMessageBytes stays black.
  label->setStyleSheet(n > NamooService::kMessageBytes ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}

void TFormKVSmsNamooCall::SpeedButtonCashReferClick() {
  if (isBusy()) return;
  Busy busy(*this);
  service_->ShowBalanceBox();
}

void TFormKVSmsNamooCall::SpeedButtonLoadRClick() {
  if (isBusy()) return;
  const QString text = PickSavedMessage(this);
  // An empty result leaves the right pane as it was.
  if (!text.isEmpty()) MemoMessageR->setPlainText(editorText(text));
}

void TFormKVSmsNamooCall::SpeedButtonSaveRClick() {
  // The text is converted once, so the stored memo and its one-line form come from the same
  // string.
  const QString memo = SmsMemoText(MemoMessageR->toPlainText());
  // The notice appears only when SaveMessage reports success.
  if (SaveMessage(memo, savedOneLine(memo))) service_->Notify(QStringLiteral("저장이 완료되었습니다."));
}
