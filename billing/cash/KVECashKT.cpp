/*
 * Builds a three-page dialog around one receipt table and runs the approval send from it. The
 * constructor lays out the pages and loads the merchant number; the first show opens the table,
 * and ApplySendFilter narrows it and hands it to the grid's model. SendClick walks that same
 * table, so sending_ holds off a second send and any closing until the run is over. However the
 * dialog is closed, it ends in done(), which saves the layout, detaches the model, closes the
 * table and tells the owner through OnClosed.
 */
#include "billing/cash/KVECashKT.h"

#include "billing/cash/CashApproval.h"
#include "billing/cash/CashReceiptGrid.h"
#include "billing/cash/CashReceiptRules.h"
#include "billing/cash/CashSend.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/GridLayout.h"
#include "core/ui/ListGrid.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "platform/CashApprovalLibrary.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Names the saved grid layout and window position, so loading and saving must both use it.
const QString kKey = QStringLiteral("KVECashKT5");

const char* const kNotes =
    "현금영수증은 소비자가 현금으로 거래한 뒤 신분확인 번호(휴대폰번호, 주민등록번호,\n"
    "현금영수증카드번호, 사업자등록번호)를 알려 주면 가맹점이 발급하는 영수증입니다.\n"
    "\n"
    "- 개인(소득공제): 소비자의 휴대폰번호나 주민등록번호로 발급하며 연말정산 소득공제에 쓰입니다.\n"
    "- 사업(지출증빙): 사업자등록번호로 발급하며 사업자의 지출증빙이 됩니다.\n"
    "\n"
    "발급 순서\n"
    "1. [2.현금영수증 로그인 및 가맹점등록]에서 사업자등록번호를 저장하고 가맹점등록을 확인합니다.\n"
    "2. 현금영수증 관리에서 거래내역을 입력합니다(신규입력[F2]).\n"
    "3. 이 화면의 [KT로 전송[F5]]으로 승인을 받습니다. 승인완료된 자료는 목록에서 빠집니다.\n"
    "4. 승인을 취소하려면 현금영수증 관리에서 자료를 고른 뒤 오른쪽 버튼 메뉴의 승인취소를 씁니다.\n"
    "\n"
    "발급된 내역은 국세청 현금영수증 누리집에서, 궁금한 점은 국세청 상담센터에서 확인할 수 있습니다.";

}  // namespace

TFormKVECashKT::TFormKVECashKT(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 현금영수증"));
  setObjectName(QStringLiteral("FormKVECashKT"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));

  // 1. The send list.
  auto* send = new QWidget;
  send->setObjectName(QStringLiteral("TabSheetSend"));
  LabelQuery = new QLabel(send);
  LabelQuery->setObjectName(QStringLiteral("LabelQuery"));
  LabelCount = new QLabel(send);
  LabelCount->setObjectName(QStringLiteral("LabelCount"));
  DBGrid1 = new QTableView(send);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  SetUpListGrid(DBGrid1);
  // The window is the model's parent, so Qt deletes the model along with it.
  model_ = new CashReceiptModel(this);
  model_->setColumns(cash::ColumnsOf({"KVEC18", "KVEC01", "KVEC02", "KVEC14", "KVEC15", "KVEC03", "KVEC04", "KVEC10",
                                      "KVEC05", "KVEC06", "KVEC07", "KVEC09", "KVEC13", "KVEC17", "KVEC24"}));
  AttachGridModel(DBGrid1, model_);
  PopupMenuGrid = MakeGridPopupMenu(this, DBGrid1, kKey);
  SpeedButtonSend = new QPushButton(QStringLiteral("KT로 전송[F5]"), send);
  SpeedButtonSend->setObjectName(QStringLiteral("SpeedButtonSend"));
  SpeedButtonSend->setMinimumSize(130, 32);
  // Push buttons in a QDialog are auto-default; without this, Enter could start a send.
  SpeedButtonSend->setAutoDefault(false);
  BitBtnExit = exitButton(send);
  BitBtnExit->setObjectName(QStringLiteral("BitBtnExit"));
  auto* head = new QHBoxLayout;
  head->addWidget(LabelQuery);
  head->addSpacing(12);
  head->addWidget(LabelCount);
  head->addStretch();
  auto* foot = new QHBoxLayout;
  foot->addStretch();
  foot->addWidget(SpeedButtonSend);
  foot->addWidget(BitBtnExit);
  auto* sl = new QVBoxLayout(send);
  sl->addLayout(head);
  sl->addWidget(DBGrid1, 1);
  sl->addLayout(foot);
  PageControl1->addTab(send, QStringLiteral(" 1.현금영수증 발행"));

  // 2. Merchant number and check.
  auto* help = new QWidget;
  help->setObjectName(QStringLiteral("TabSheetHelp"));
  auto* noLabel = new QLabel(QStringLiteral("사업자등록번호"), help);
  xEditECashNo = new TxEdit(help);
  xEditECashNo->setObjectName(QStringLiteral("xEditECashNo"));
  xEditECashNo->SetTextFormat(QStringLiteral("999-99-99999"));
  xEditECashNo->setFixedWidth(140);
  SpeedButtonCheck = new QPushButton(QStringLiteral("가맹점등록 확인"), help);
  SpeedButtonCheck->setObjectName(QStringLiteral("SpeedButtonCheck"));
  SpeedButtonLoginRep = new QPushButton(QStringLiteral("회원정보저장"), help);
  SpeedButtonLoginRep->setObjectName(QStringLiteral("SpeedButtonLoginRep"));
  for (QPushButton* b : {SpeedButtonCheck, SpeedButtonLoginRep}) {
    b->setMinimumSize(130, 30);
    b->setAutoDefault(false);
  }
  LabelMsg = new QLabel(help);
  LabelMsg->setObjectName(QStringLiteral("LabelMsg"));
  LabelMsg->setWordWrap(true);
  auto* row = new QHBoxLayout;
  row->addWidget(noLabel);
  row->addWidget(xEditECashNo);
  row->addWidget(SpeedButtonCheck);
  row->addWidget(SpeedButtonLoginRep);
  row->addStretch();
  auto* helpFoot = new QHBoxLayout;
  helpFoot->addStretch();
  helpFoot->addWidget(exitButton(help));
  auto* hl = new QVBoxLayout(help);
  hl->addLayout(row);
  hl->addWidget(LabelMsg);
  hl->addStretch();
  hl->addLayout(helpFoot);
  PageControl1->addTab(help, QStringLiteral(" 2.현금영수증 로그인 및 가맹점등록 "));

  // 3. Notes.
  auto* notes = new QWidget;
  notes->setObjectName(QStringLiteral("TabSheetNote"));
  auto* text = new QLabel(QString::fromUtf8(kNotes), notes);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* noteFoot = new QHBoxLayout;
  noteFoot->addStretch();
  noteFoot->addWidget(exitButton(notes));
  auto* nl = new QVBoxLayout(notes);
  nl->addWidget(text, 1);
  nl->addLayout(noteFoot);
  PageControl1->addTab(notes, QStringLiteral(" 3.이용안내 "));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  resize(960, 560);

  connect(SpeedButtonSend, &QPushButton::clicked, this, [this] { SendClick(); });
  connect(SpeedButtonCheck, &QPushButton::clicked, this, [this] { CheckMerchantClick(); });
  connect(SpeedButtonLoginRep, &QPushButton::clicked, this, [this] { SaveMerchantNoClick(); });

  // FormCreate.
  DataFolder = GetDataFolder();
  // Loaded here, not when page 2 is opened, because a send from page 1 already needs
  // MerchantDigits.
  LoadMerchantNo();
}

TFormKVECashKT::~TFormKVECashKT() = default;

// Makes one exit button per page. It calls close() and so passes through closeEvent, which refuses
// while a send is running.
QPushButton* TFormKVECashKT::exitButton(QWidget* page) {
  auto* b = new QPushButton(QStringLiteral("닫기[Esc]"), page);
  b->setMinimumSize(110, 32);
  b->setAutoDefault(false);
  connect(b, &QPushButton::clicked, this, [this] { close(); });
  return b;
}

// Fills MerchantDigits and the input box from the same stored value. The send works with
// MerchantDigits, so a number that is typed but not saved has no effect on it.
void TFormKVECashKT::LoadMerchantNo() {
  const QString value = cash::LoadMerchantNo(DataFolder);
  MerchantDigits = cash::MerchantDigits(value);
  xEditECashNo->SetText(value);
}

// shown_ is never set back, so a later show event, such as a restore from minimised, does not open
// the table or reset the page again.
void TFormKVECashKT::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

// If opening fails, the user sees the message and the window stays up with a closed table;
// ApplySendFilter and SendClick test for that and return.
void TFormKVECashKT::FormShow() {
  const quint32 colour = ReadFormColor();
  ApplyFormColor(this, colour);
  PaintFixedCells(DBGrid1, colour);
  LabelMsg->clear();
  try {
    OpenCashReceiptTable(DataFolder, table_, false);
    ApplySendFilter();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  PageControl1->setCurrentIndex(0);
  LoadGridLayout(kKey, DBGrid1);
  xReadPosition(this, kKey, 190, 280);
}

// Order and filter are set before first(), so that the cursor lands on the first record that
// passes the filter, in KVEC18 order. The selection and filter fields are read at this moment:
// after changing them, call this again. The filter text goes to the cursor as CP949 bytes.
void TFormKVECashKT::ApplySendFilter() {
  if (!table_.isOpen()) return;
  const QString filter = cash::SendListFilter(SelectionCode, SelectedCount, FilterText, FilterCount);
  xbase::Cursor& c = table_.cursor();
  c.setOrder("KVEC18");
  c.setFilter(cp949::encode(filter).toStdString());
  c.first();
  LabelQuery->setText(QStringLiteral("전송대상은 다음과 같습니다"));
  LabelCount->setText(QString::number(c.filteredCount()));
  showRows();
}

void TFormKVECashKT::showRows() {
  try {
    model_->setDataSet(&table_);
    if (table_.isOpen()) MarkOrderColumn(model_, table_);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  // Gives the grid a current row from the start; an empty list is left without one.
  if (model_->rowCount() > 0) DBGrid1->setCurrentIndex(model_->index(0, 0));
}

// Runs the whole send on the GUI thread and returns when it is over. The first test also stops a
// second entry, which is possible because events are processed between records.
void TFormKVECashKT::SendClick() {
  if (sending_ || !table_.isOpen() || !SpeedButtonSend->isEnabled()) return;
  std::unique_ptr<CashApprovalLibrary> library = cashapproval::create();
  if (!library->available()) {
    MessageOk(library->unavailableText());
    return;
  }
  // The client holds on to the library, and the run uses the client, so they are declared in that
  // order and destroyed in reverse.
  cash::CashApprovalClient client(*library, MerchantDigits);
  sending_ = true;
  SpeedButtonSend->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  cash::CashSendRun run(table_, client);
  // Lets the window repaint during the run. It also delivers clicks and keys, which is why
  // sending_ is set and the button disabled beforehand.
  run.BeforeRecord = [] { QCoreApplication::processEvents(); };
  run.Ask = [](const QString& question) {
    // Override cursors form a stack: the wait cursor is taken off for the question and put back
    // afterwards, so the single restore after the run still balances.
    QApplication::restoreOverrideCursor();
    const bool yes = MessageYesNo(question);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return yes;
  };
  run.SendNetworkCancels();
  run.SendPendingReceipts();
  const cash::SendCounts counts = run.counts();
  OkCount = counts.ok;
  FailCount = counts.failed;
  BusyCount = counts.busy;
  LabelQuery->setText(cash::SendResultLine(counts));
  // The run has changed records underneath the grid, so the model must drop the texts it holds
  // before the repaint, or old states would stay on screen.
  model_->forgetTexts();
  DBGrid1->viewport()->update();
  QApplication::restoreOverrideCursor();
  SpeedButtonSend->setEnabled(true);
  sending_ = false;
  // Shown last, when the cursor, button and sending_ are back to normal, so the window is usable
  // again once the message is closed.
  if (!run.problems().isEmpty())
    MessageOk(QStringLiteral("다음 자료는 처리 결과를 기록하지 못했습니다. 확인하십시오.\r\r") +
              run.problems().join(QStringLiteral("\r")));
}

// Checks the number now in the box, saved or not, while the client itself is built with the saved
// MerchantDigits. Nothing is stored.
void TFormKVECashKT::CheckMerchantClick() {
  std::unique_ptr<CashApprovalLibrary> library = cashapproval::create();
  if (!library->available()) {
    // The label gets the \r breaks turned into \n; the message box gets the text as it is.
    LabelMsg->setText(library->unavailableText().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    MessageOk(library->unavailableText());
    return;
  }
  cash::CashApprovalClient client(*library, MerchantDigits);
  LabelMsg->setText(client.CheckMerchant(xEditECashNo->Text()));
}

// Checks the input, writes it, then reloads. MerchantDigits changes only after a successful write;
// on a refusal or write error the typed text stays in the box for correction.
void TFormKVECashKT::SaveMerchantNoClick() {
  const QString typed = xEditECashNo->Text();
  if (const QString m = cash::CheckMerchantNoInput(typed); !m.isEmpty()) {
    MessageOk(m);
    return;
  }
  if (!cash::SaveMerchantNo(DataFolder, typed)) {
    MessageOk(LastSettingsWriteError());
    return;
  }
  LoadMerchantNo();
}

void TFormKVECashKT::keyPressEvent(QKeyEvent* e) {
  // Keys from the numeric pad carry KeypadModifier; it is masked out so that they still count as
  // unmodified.
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier && e->key() == Qt::Key_F5) {
    // F5 sends only from the first page; on the other pages the key is swallowed without effect.
    if (SpeedButtonSend->isEnabled() && PageControl1->currentIndex() == 0) SendClick();
    return;
  }
  if (mods == Qt::NoModifier && e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

// QDialog::closeEvent calls reject() for a visible dialog, which leads to done(), so the clean-up
// is there and not here.
void TFormKVECashKT::closeEvent(QCloseEvent* e) {
  if (sending_) {
    // The send walks this window's table: it ends first.
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// accept() and reject() come here without a close event, hence the second sending_ test. closed_
// makes the clean-up run once even if done() is called again.
void TFormKVECashKT::done(int result) {
  if (sending_) return;
  if (!closed_) {
    closed_ = true;
    // The order matters: the layout is saved while the grid still shows its data, the model lets
    // go of the table before it closes, and OnClosed runs when this window no longer holds the
    // file open.
    if (table_.isOpen()) SaveGridLayout(kKey, DBGrid1);
    model_->setDataSet(nullptr);
    table_.close();
    xWritePosition(this, kKey, y(), x());
    if (OnClosed) OnClosed();
  }
  QDialog::done(result);
}
