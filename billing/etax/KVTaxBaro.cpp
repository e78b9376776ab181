/*
 * Runs the electronic tax-invoice window: it lists the documents waiting to be sent, sends them,
 * reads their issue states back, and handles the member account, balance and certificate pages.
 * Showing the window opens the tables and fills the controls; closing it refreshes the states,
 * stores the options and closes the tables. Commands pass through run(), which lets one work at a
 * time and turns exceptions into messages. Before a request the account is read again from its
 * file, and a service is made for its address. The exchange class does the sending, and this
 * window shows the outcome.
 */
#include "billing/etax/KVTaxBaro.h"

#include "billing/etax/ETaxAccountPages.h"
#include "billing/etax/ETaxExchange.h"
#include "billing/etax/TaxAttachment.h"
#include "billing/tax/KVTaxMain.h"
#include "billing/tax/TaxTables.h"
#include "core/data/LockedWrite.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/print/PrintForm.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/HourglassCursor.h"
#include "core/ui/ListGrid.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Error.h"
#include "platform/FtpClient.h"
#include "platform/WebPageOpener.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The bytes are taken from the low end as red, green, blue: 15461355 is 0xEBEBEB, so each of the
// three is 235, a light grey.
constexpr quint32 kLockedColour = 15461355;  // $EBEBEB

// The list: amounts grouped ("###,###,##0").
class ETaxListModel : public DataSetGridModel {
 public:
  using DataSetGridModel::DataSetGridModel;

 protected:
  // Only the display text of the six amount columns is changed; other roles and fields keep the
  // base answer. A value that does not parse as a whole number, an empty one included, is shown as
  // it is, while 1234567 is grouped by thousands.
  QVariant cellData(int row, const QString& field, int role) const override {
    const QVariant v = DataSetGridModel::cellData(row, field, role);
    static const QStringList amounts{"KVTAX13", "KVTAX14", "KVTAX15", "KVTAX16", "KVTAX17", "KVTAX18"};
    if (role != Qt::DisplayRole || !amounts.contains(field)) return v;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? GroupThousands(n) : v;
  }
};

QString engineText(const std::exception& e) { return QString::fromUtf8(e.what()); }

QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  // Without focus a click leaves the keyboard where it was, so the field or list in use keeps
  // receiving the keys.
  b->setFocusPolicy(Qt::NoFocus);
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

// Buttons one a row across both columns of a page's grid, from row on.
void addCommandRows(QGridLayout* g, int row, std::initializer_list<QPushButton*> buttons) {
  // Each button spans two columns and row moves on by one: three buttons from row 6 take rows 6, 7
  // and 8, which leaves 9 as the row to stretch.
  for (QPushButton* b : buttons) g->addWidget(b, row++, 0, 1, 2);
}

// A page's grid: the second column takes the width, the row below the page's last
// (rowBelow) the height.
void stretchPage(QGridLayout* g, int rowBelow) {
  g->setColumnStretch(1, 1);
  g->setRowStretch(rowBelow, 1);
}

QLabel* showLabel(QWidget* parent, const char* name) {
  auto* l = new QLabel(QStringLiteral("-------"), parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setMinimumWidth(420);
  return l;
}

}  // namespace

// Cancels one linked document without needing the window to be open: the account comes from the
// folder given, not from a window's fields. ok and resultText are copied from the exchange's
// result, and the caller shows them.
TaxLinkCancel DeleteInvoice(const QString& dataFolder, const QString& linkKey, const ETaxServiceFactory& makeService) {
  const ETaxAccount account = LoadETaxAccount(dataFolder);
  std::unique_ptr<ETaxService> service = makeService(account.url);
  // The exchange keeps a reference to the service, so the service is declared first and is
  // destroyed after it. Cancelling sends no attachment, hence no FTP client and no document
  // folder.
  ETaxExchange exchange(*service, nullptr, QString());
  exchange.account = account;
  const ETaxDocResult r = exchange.DeleteInvoice(linkKey);
  TaxLinkCancel answer;
  answer.ok = r.linked;
  answer.resultText = r.resultText;
  // When no answer came, exactly one of the two flags is set. unanswered means the request went
  // out and may have been carried out; notSent means it never left. The caller can tell an
  // uncertain cancellation from one that did not happen.
  if (r.stop) {
    answer.unanswered = r.maySent;
    answer.notSent = !r.maySent;
    answer.message = r.message;
  }
  return answer;
}

TFormKVTaxBaro::TFormKVTaxBaro(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormKVTaxBaro"));
  setWindowTitle(QStringLiteral(" 전자세금계산서"));
  // Both helpers are held through pointers made before build(). The FTP client is handed to the
  // exchange by SendRun, and the page opener is used by openPage.
  ftp = std::make_shared<BackgroundFtpClient>(std::make_shared<CurlFtpClient>());
  pages = std::make_shared<DesktopWebPageOpener>();
  build();
}

TFormKVTaxBaro::~TFormKVTaxBaro() = default;

void TFormKVTaxBaro::build() {
  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->addTab(buildSendPage(), QStringLiteral(" 1.전자세금계산서 발행"));
  PageControl->addTab(buildMemberPage(), QStringLiteral(" 2.전자세금계산서 로그인 및 회원가입 "));
  PageControl->addTab(buildBalancePage(), QStringLiteral(" 3.조회 및 충전서비스 "));
  PageControl->addTab(buildCertificatePage(), QStringLiteral(" 4.인증서 및 인감등록 "));
  PageControl->addTab(buildOptionsPage(), QStringLiteral(" 5.선택사항  "));
  PageControl->addTab(new QWidget(this), QStringLiteral(" 6.종료  "));
  layout->addWidget(PageControl);
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
    // The last tab is an empty page that acts as a close button. The first page is selected before
    // close(), so the window does not stay on the blank page when closeEvent refuses because a
    // command is running. Selecting it calls this handler again with index 0, which does nothing.
    if (index == 5) {
      PageControl->setCurrentIndex(0);
      close();
    }
  });
  resize(1000, 640);
}

// Builds the list, its context menu, the record buttons and the send commands. The list is
// read-only and selects one whole row, and that current row is what MarkNotIssued works on. The
// model has no data until FormShow gives it the header table.
QWidget* TFormKVTaxBaro::buildSendPage() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  LabelTitle = new QLabel(QStringLiteral("전송대상은 다음과 같습니다"), page);
  LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
  LabelCount = new QLabel(QStringLiteral("0"), page);
  LabelCount->setObjectName(QStringLiteral("LabelCount"));
  top->addWidget(LabelTitle);
  top->addStretch();
  top->addWidget(LabelCount);
  v->addLayout(top);

  DBGrid1 = new QTableView(page);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->setDefaultSectionSize(22);
  model_ = new ETaxListModel(this);
  model_->setColumns({{"KVTAX01", "영수증번호", 90, 'L'},   {"KVTAX02", "발행일자", 85, 'C'},
                      {"KVTAX29", "발행상태", 70, 'C'},     {"KVTAX27", "전송결과", 200, 'L'},
                      {"KVTAX21", "발행", 45, 'C'},         {"KVTAX03", "업체번호", 70, 'R'},
                      {"KVTAX04", "사업자번호", 95, 'C'},   {"KVTAX05", "업체상호", 150, 'L'},
                      {"KVTAX15", "합계", 95, 'R'},         {"KVTAX06", "대표자명", 80, 'L'},
                      {"KVTAX13", "공급가", 95, 'R'},       {"KVTAX14", "부가세", 85, 'R'},
                      {"KVTAX16", "이전미수", 90, 'R'},     {"KVTAX17", "입금금액", 90, 'R'},
                      {"KVTAX18", "결제잔액", 90, 'R'},     {"KVTAX09", "업태", 90, 'L'},
                      {"KVTAX10", "종목", 90, 'L'},         {"KVTAX08", "주소2", 120, 'L'},
                      {"KVTAX07", "주소1", 180, 'L'},       {"KVTAX19", "기타사항1", 120, 'L'},
                      {"KVTAX20", "기타사항2", 120, 'L'},   {"KVTAX23", "결제", 45, 'C'},
                      {"KVTAX24", "담당자명", 80, 'L'},     {"KVTAX25", "휴대폰", 100, 'L'},
                      {"KVTAX26", "이메일", 160, 'L'},      {"KVTAX28", "연동문서번호", 150, 'L'}});
  AttachGridModel(DBGrid1, model_);
  v->addWidget(DBGrid1, 1);

  PopupMenuGrid = new QMenu(this);
  PopUpCancel = PopupMenuGrid->addAction(QStringLiteral("&1. 발행안함 - 현재위치의 자료를 '발행안함'으로  변경합니다"));
  PopUpFont = PopupMenuGrid->addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  PopUpReset = PopupMenuGrid->addAction(
      QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
  PopUpCancel->setObjectName(QStringLiteral("PopUpCancel"));
  PopUpFont->setObjectName(QStringLiteral("PopUpFont"));
  PopUpReset->setObjectName(QStringLiteral("PopUpReset"));
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuGrid->popup(DBGrid1->viewport()->mapToGlobal(p)); });
  // This entry writes to the table, so it goes through run() like the buttons do. The font and
  // layout entries touch only the display and are called directly.
  connect(PopUpCancel, &QAction::triggered, this, [this] { run([this] { MarkNotIssued(); }); });
  connect(PopUpFont, &QAction::triggered, this, [this] { ChooseGridFont(DBGrid1); });
  connect(PopUpReset, &QAction::triggered, this, [] { ResetGridLayout(QString::fromLatin1(kLayoutKey)); });

  auto* nav = new QHBoxLayout;
  const RecordNavigator moves = MakeRecordNavigator(page);
  connect(moves.first, &QToolButton::clicked, this, [this] { DBGrid1->selectRow(0); });
  // Both moves are clamped to the list. With 5 rows, next on row 4 gives min(4, 5) = 4 and prior
  // on row 0 gives max(0, -1) = 0. In an empty list next gives -1, which selects nothing.
  connect(moves.prior, &QToolButton::clicked, this,
          [this] { DBGrid1->selectRow(std::max(0, DBGrid1->currentIndex().row() - 1)); });
  connect(moves.next, &QToolButton::clicked, this,
          [this] { DBGrid1->selectRow(std::min(model_->rowCount() - 1, DBGrid1->currentIndex().row() + 1)); });
  connect(moves.last, &QToolButton::clicked, this, [this] { DBGrid1->selectRow(model_->rowCount() - 1); });
  connect(moves.refresh, &QToolButton::clicked, this, [this] { reloadList(); });
  moves.addTo(nav);
  nav->addStretch();
  SpeedButtonSend = command(page, "SpeedButtonSend", QStringLiteral("바로빌로 전송[F5]"), &TFormKVTaxBaro::SendRun,
                            QStringLiteral("연동예정, 수정예정, 삭제예정인 대상들을 바로빌로 전송합니다"));
  SpeedButtonSave = command(page, "SpeedButtonSave", QStringLiteral("연동문서함[F6]"), &TFormKVTaxBaro::OpenInteropBox,
                            QStringLiteral("연동완료된 대상들을 바로빌사이트에서 일괄발행합니다"));
  SpeedButtonSale = command(page, "SpeedButtonSale", QStringLiteral("매출보관함[F7]"), &TFormKVTaxBaro::OpenSalesBox,
                            QStringLiteral("바로빌사이트에서 매출보관함을 확인합니다"));
  SpeedButtonStat = command(page, "SpeedButtonStat", QStringLiteral("상태확인[F8]"), &TFormKVTaxBaro::RefreshStates,
                            QStringLiteral("연동보관함에 임시저장된 대상들의 발행확인을 합니다"));
  BitBtnExit = commandButton(page, "BitBtnExit", QStringLiteral("닫기[Esc]"));
  for (QPushButton* b : {SpeedButtonSend, SpeedButtonSave, SpeedButtonSale, SpeedButtonStat, BitBtnExit})
    nav->addWidget(b);
  // Closing is connected directly and not through run(), because run() sets busy_ and closeEvent
  // refuses to close while it is set.
  connect(BitBtnExit, &QPushButton::clicked, this, &QWidget::close);
  v->addLayout(nav);
  return page;
}

// Lays the account boxes out in a grid: labels in column 0, boxes in column 1, and a few
// companions in column 2. The boxes are filled by LoadSettings(true) and read back together by
// boxes().
QWidget* TFormKVTaxBaro::buildMemberPage() {
  auto* page = new QWidget(this);
  auto* g = new QGridLayout(page);
  int row = 0;
  // Makes one box and stores it in the member passed by reference. A maxBytes of 0 sets no length
  // limit, and an empty format sets no mask. Column 0 means a labelled box on the current row; any
  // other column puts the box, without its label, on the row before.
  auto box = [&](TxEdit*& edit, const char* name, const QString& label, int maxBytes, const QString& format,
                 int column = 0) {
    edit = new TxEdit(page);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetKeyEnter(true);
    edit->SetKeyArrow(true);
    if (!format.isEmpty()) edit->SetTextFormat(format);
    if (maxBytes > 0) edit->setMaxLength(maxBytes);
    if (column == 0) {
      g->addWidget(new QLabel(label, page), row, 0);
      g->addWidget(edit, row, 1);
    } else {
      // The companion is added after next() has moved on, so it belongs to the row above. The
      // address box takes row 3 and next() makes row 4, so the postcode box lands on row 3 in
      // column 2, beside the address.
      g->addWidget(edit, row - 1, column);
    }
  };
  auto next = [&] { ++row; };
  box(xEditETaxNo, "xEditETaxNo", QStringLiteral("사업자등록번호"), 12, QStringLiteral("999-99-99999")); next();
  box(xEditETaxComp, "xEditETaxComp", QStringLiteral("업 체 명"), 24, {}); next();
  box(xEditETaxName, "xEditETaxName", QStringLiteral("대표자명"), 10, {}); next();
  box(xEditETaxAddr1, "xEditETaxAddr1", QStringLiteral("사업장주소1"), 32, {}); next();
  box(xEditETaxPost, "xEditETaxPost", {}, 7, QStringLiteral("999-999"), 2);
  box(xEditETaxAddr2, "xEditETaxAddr2", QStringLiteral("주소2"), 32, {}); next();
  box(xEditETaxUp, "xEditETaxUp", QStringLiteral("업    태"), 40, {}); next();
  box(xEditETaxJong, "xEditETaxJong", QStringLiteral("종    목"), 40, {}); next();
  box(xEditETaxTel1, "xEditETaxTel1", QStringLiteral("전화번호"), 14, {}); next();
  box(xEditETaxTel2, "xEditETaxTel2", {}, 14, {}, 2);
  box(xEditETaxContact, "xEditETaxContact", QStringLiteral("담당자명"), 30, {}); next();
  box(xEditETaxJumin, "xEditETaxJumin", QStringLiteral("담당자주민번호"), 14, QStringLiteral("999999-9999999")); next();
  box(xEditETaxMobile, "xEditETaxMobile", QStringLiteral("담당자휴대폰"), 20, {}); next();
  box(xEditETaxEMail, "xEditETaxEMail", QStringLiteral("담당자이메일"), 40, {}); next();
  box(xEditETaxID, "xEditETaxID", QStringLiteral("아이디"), 0, {}); next();
  // No next() follows here, so the password check box below can use the same row in column 2.
  box(xEditETaxPW, "xEditETaxPW", QStringLiteral("패스워드"), 0, {});
  xEditETaxPW->setEchoMode(QLineEdit::Password);
  CheckBoxPW = new QCheckBox(QStringLiteral("패스워드 변경"), page);
  CheckBoxPW->setObjectName(QStringLiteral("CheckBoxPW"));
  // It stays disabled until LoadSettings finds a member account. For a member the password box is
  // locked, and ticking this check box unlocks it; the tick also tells UpdateMember to send the
  // new password.
  CheckBoxPW->setEnabled(false);
  g->addWidget(CheckBoxPW, row, 2);
  next();
  connect(CheckBoxPW, &QCheckBox::toggled, this, [this](bool on) { lockBox(xEditETaxPW, !on); });
  auto* buttons = new QHBoxLayout;
  SpeedButtonCheck = command(page, "SpeedButtonCheck", QStringLiteral("가입여부확인"), &TFormKVTaxBaro::CheckMembership);
  SpeedButtonLoginNew = command(page, "SpeedButtonLoginNew", QStringLiteral("신규회원가입"), &TFormKVTaxBaro::RegisterMember);
  SpeedButtonLoginRep = command(page, "SpeedButtonLoginRep", QStringLiteral("회원정보수정"), &TFormKVTaxBaro::UpdateMember);
  for (QPushButton* b : {SpeedButtonCheck, SpeedButtonLoginNew, SpeedButtonLoginRep}) buttons->addWidget(b);
  buttons->addStretch();
  g->addLayout(buttons, row, 0, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("가입여부를 확인한 뒤 가입자정보를 모두 기입하고 [ 신규회원가입 ] 또는 "
                                         "[ 회원정보수정 ]을 누르십시오.\n공인인증서와 인감은 4번 화면에서 "
                                         "서비스의 등록화면으로 등록합니다."),
                          page),
               row + 1, 0, 1, 3);
  stretchPage(g, row + 2);
  return page;
}

QWidget* TFormKVTaxBaro::buildBalancePage() {
  auto* page = new QWidget(this);
  auto* g = new QGridLayout(page);
  // The labels show dashes until ShowBalance has had an answer. Opening the page asks the service
  // nothing.
  LabelShowCash = showLabel(page, "LabelShowCash");
  LabelShowDan1 = showLabel(page, "LabelShowDan1");
  LabelShowDan2 = showLabel(page, "LabelShowDan2");
  LabelShowCnt1 = showLabel(page, "LabelShowCnt1");
  LabelShowCnt2 = showLabel(page, "LabelShowCnt2");
  LabelShowCnt3 = showLabel(page, "LabelShowCnt3");
  g->addWidget(new QLabel(QStringLiteral("현재잔액 :"), page), 0, 0);
  g->addWidget(LabelShowCash, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("발행단가 :"), page), 1, 0);
  g->addWidget(LabelShowDan1, 1, 1);
  g->addWidget(LabelShowDan2, 2, 1);
  g->addWidget(new QLabel(QStringLiteral("가능건수 :"), page), 3, 0);
  g->addWidget(LabelShowCnt1, 3, 1);
  g->addWidget(LabelShowCnt2, 4, 1);
  g->addWidget(LabelShowCnt3, 5, 1);
  SpeedButtonCashShow = command(page, "SpeedButtonCashShow", QStringLiteral("여기를 클릭하면 현재 잔액을 보여줍니다"),
                                &TFormKVTaxBaro::ShowBalance);
  SpeedButtonCashBank = command(page, "SpeedButtonCashBank", QStringLiteral("여기를 클릭하면 잔액을 충전할 수 있습니다"),
                                &TFormKVTaxBaro::OpenChargePage);
  SpeedButtonBaroSite = command(page, "SpeedButtonBaroSite",
                                QStringLiteral("여기를 클릭하면 회원전용 홈페이지에 연결합니다 "), &TFormKVTaxBaro::OpenHomePage);
  addCommandRows(g, 6, {SpeedButtonCashShow, SpeedButtonCashBank, SpeedButtonBaroSite});
  stretchPage(g, 9);
  return page;
}

QWidget* TFormKVTaxBaro::buildCertificatePage() {
  auto* page = new QWidget(this);
  auto* g = new QGridLayout(page);
  // Shows dashes until ShowCertificate gets an answer; the other two buttons open the service's
  // own registration pages.
  LabelShowCred = showLabel(page, "LabelShowCred");
  g->addWidget(new QLabel(QStringLiteral("인증서 만료일 :"), page), 0, 0);
  g->addWidget(LabelShowCred, 0, 1);
  SpeedButtonCredShow = command(page, "SpeedButtonCredShow", QStringLiteral("여기를 클릭하면 만료일을 보여줍니다"),
                                &TFormKVTaxBaro::ShowCertificate);
  SpeedButtonCredSave = command(page, "SpeedButtonCredSave", QStringLiteral("여기를 클릭하면 공인인증서를 등록합니다"),
                                &TFormKVTaxBaro::OpenCertificatePage);
  SpeedButton2 = command(page, "SpeedButton2", QStringLiteral("여기를 클릭하면 인감을 등록합니다"), &TFormKVTaxBaro::OpenSealPage);
  addCommandRows(g, 1, {SpeedButtonCredShow, SpeedButtonCredSave, SpeedButton2});
  g->addWidget(new QLabel(QStringLiteral("공인인증서와 인감은 서비스의 등록화면에서 등록합니다. 이 프로그램은 "
                                         "인증서를 보관하거나 서명하지 않습니다."),
                          page),
               4, 0, 1, 2);
  stretchPage(g, 5);
  return page;
}

QWidget* TFormKVTaxBaro::buildOptionsPage() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  // The three choices are filled from the account by LoadSettings(true) and written by FormClose.
  // SendRun reads the account from its file, so it follows the stored choices and not a tick that
  // has just been changed.
  CheckBoxEtc1 = new QCheckBox(QStringLiteral("1. 기타사항1을 전자세금계산서의 비고란에 인쇄합니다"), page);
  CheckBoxEtc2 = new QCheckBox(QStringLiteral("2. 기타사항2를 전자세금계산서의 비고란에 인쇄합니다"), page);
  CheckBoxFile = new QCheckBox(QStringLiteral("3.거래명세서를 첨부하여 전자세금계산서를 전송합니다"), page);
  CheckBoxEtc1->setObjectName(QStringLiteral("CheckBoxEtc1"));
  CheckBoxEtc2->setObjectName(QStringLiteral("CheckBoxEtc2"));
  CheckBoxFile->setObjectName(QStringLiteral("CheckBoxFile"));
  v->addWidget(CheckBoxEtc1);
  v->addWidget(CheckBoxEtc2);
  v->addWidget(CheckBoxFile);
  v->addStretch();
  return page;
}

// --- show, close ------------------------------------------------------------------

void TFormKVTaxBaro::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt also sends show events for a window that was already set up, for example when it is
  // restored from the taskbar. shown_ keeps the set-up to one run for each opening, and closeEvent
  // clears it so that the next opening starts afresh.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

// Prepares one opening of the window. The account is loaded first, because whether the statement
// form is needed depends on it. Then the tables are opened, the list is attached and filtered, and
// the page is chosen. The grid layout and window position are restored last.
void TFormKVTaxBaro::FormShow() {
  const quint32 colour = ReadFormColor();
  ApplyFormColor(this, colour);
  PaintFixedCells(DBGrid1, colour);
  DataFolder = GetDataFolder();
  LoadSettings(true);
  formLines_.clear();
  // The statement form is read only when attachments are switched on. A missing or unreadable form
  // is reported, but the window still opens.
  if (account_.attach()) {
    const QString path = PrintFormPath(QString::fromLatin1(kStatementForm));
    if (!QFileInfo::exists(path) || !LoadPrintForm(path, &formLines_, 79))
      MessageOk(QStringLiteral("거래명세서 양식이 누락되었습니다:  ") + path);
  }
  paths::ensureFolder(paths::resolvePath(paths::programFolder(), QStringLiteral("DOC"), true));
  // A table that cannot be opened is reported and the set-up goes on. With the header closed,
  // ApplyPendingFilter shows a count of 0, and the commands that need the header return at once.
  try {
    OpenTaxTable(DataFolder, header_, true);
    OpenTaxItemTable(DataFolder, lines_, true);
    lines_.cursor().setOrder("KVTAXB01");
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
  }
  model_->setDataSet(&header_, false);
  ApplyPendingFilter();
  if (OpenOnMemberPage) {
    PageControl->setCurrentIndex(1);
    // Opened for the account page, the window is not meant for sending, so both exchange buttons
    // are off. F5 honours this too, because keyPressEvent checks the send button.
    SpeedButtonSend->setEnabled(false);
    SpeedButtonStat->setEnabled(false);
  } else {
    PageControl->setCurrentIndex(0);
    SpeedButtonSend->setEnabled(true);
    SpeedButtonStat->setEnabled(true);
  }
  LoadGridLayout(QString::fromLatin1(kLayoutKey), DBGrid1);
  xReadPosition(this, QString::fromLatin1(kLayoutKey), 190, 280);
}

void TFormKVTaxBaro::closeEvent(QCloseEvent* event) {
  // A command in progress is still using the tables, and events can reach the window while it
  // waits or shows a message. Closing now would close the tables under it, so the request is
  // ignored.
  if (busy_) {
    event->ignore();
    return;
  }
  // busy_ covers the closing work as well: the state refresh can take time and show messages, and
  // no other command or second close may start meanwhile. FormClose therefore calls RefreshStates
  // directly, since run() would turn it away.
  busy_ = true;
  FormClose();
  busy_ = false;
  shown_ = false;
  QWidget::closeEvent(event);
}

// Undoes FormShow in a fixed order: states are refreshed while the header is open, the layout is
// saved while the grid still has its data, and the model lets go of the table before it is closed.
// The register is told last, after this window has released both tables.
void TFormKVTaxBaro::FormClose() {
  LoadSettings(false);
  // Only a member account with an open header is refreshed; otherwise closing makes no request.
  if (account_.member() && header_.isOpen()) RefreshStates();
  if (!SaveETaxOptions(DataFolder, CheckBoxFile->isChecked(), CheckBoxEtc1->isChecked(), CheckBoxEtc2->isChecked()))
    MessageOk(QStringLiteral("전자세금계산서 선택사항을 저장하지 못했습니다: ") + ETaxIniPath(DataFolder));
  if (header_.isOpen()) SaveGridLayout(QString::fromLatin1(kLayoutKey), DBGrid1);
  model_->setDataSet(nullptr, false);
  header_.close();
  lines_.close();
  // The position is passed as top first, then left.
  xWritePosition(this, QString::fromLatin1(kLayoutKey), y(), x());
  if (registerChanged) registerChanged();
}

void TFormKVTaxBaro::keyPressEvent(QKeyEvent* event) {
  // Keys are swallowed while a command runs, Escape included.
  if (busy_) return;
  switch (event->key()) {
    case Qt::Key_F5:
      // The key does not pass through the button, so the button's enabled state is checked here;
      // otherwise F5 would send when the window was opened for the account page.
      if (SpeedButtonSend->isEnabled()) run([this] { SendRun(); });
      return;
    case Qt::Key_F6:
      run([this] { OpenInteropBox(); });
      return;
    case Qt::Key_Escape:
      // Called directly, because inside run() the busy flag would make closeEvent refuse.
      close();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// Makes a button whose click calls the given method through run(), so every button made here has
// the busy guard and the error message. The method must take no arguments and return nothing.
QPushButton* TFormKVTaxBaro::command(QWidget* page, const char* name, const QString& caption,
                                     void (TFormKVTaxBaro::*action)(), const QString& hint) {
  QPushButton* b = commandButton(page, name, caption, hint);
  connect(b, &QPushButton::clicked, this, [this, action] { run([this, action] { (this->*action)(); }); });
  return b;
}

// Runs one command at a time. A command may process events, in a message box for example, and a
// click arriving then finds busy_ set and is dropped with false. An exception is shown and ends
// only that command; the flag is cleared afterwards and the result is still true, since true means
// the command was started.
bool TFormKVTaxBaro::run(const std::function<void()>& command) {
  if (busy_) return false;
  busy_ = true;
  try {
    command();
  } catch (const std::exception& e) {
    MessageOk(engineText(e));
  }
  busy_ = false;
  return true;
}

// --- settings and the list -----------------------------------------------------------

void TFormKVTaxBaro::LoadSettings(bool fillControls) {
  // Reads the account again from its file. With false only account_ changes and whatever the user
  // has typed stays in the boxes; this form is used before requests. With true the boxes and check
  // boxes are overwritten with the stored values, so anything worth keeping must be saved first.
  if (DataFolder.isEmpty()) DataFolder = GetDataFolder();
  account_ = LoadETaxAccount(DataFolder);
  if (!fillControls) return;
  SpeedButtonBaroSite->setEnabled(account_.member());
  CheckBoxEtc1->setChecked(account_.ETC1 == QLatin1String("Y"));
  CheckBoxEtc2->setChecked(account_.ETC2 == QLatin1String("Y"));
  CheckBoxFile->setChecked(account_.attach());
  xEditETaxNo->SetText(account_.NO);
  xEditETaxComp->SetText(account_.COMP);
  xEditETaxName->SetText(account_.NAME);
  xEditETaxPost->SetText(account_.POST);
  xEditETaxAddr1->SetText(account_.ADDR1);
  xEditETaxAddr2->SetText(account_.ADDR2);
  xEditETaxUp->SetText(account_.UP);
  xEditETaxJong->SetText(account_.JONG);
  xEditETaxTel1->SetText(account_.TEL1);
  xEditETaxTel2->SetText(account_.TEL2);
  xEditETaxContact->SetText(account_.CONTACT);
  xEditETaxJumin->SetText(account_.JUMIN);
  xEditETaxMobile->SetText(account_.MOBILE);
  xEditETaxEMail->SetText(account_.EMAIL);
  xEditETaxID->SetText(account_.ID);
  xEditETaxPW->SetText(account_.PW);
  // A member cannot register again, and the ID and password are locked against accidental changes.
  // The check box becomes available as the way to unlock the password.
  if (account_.member()) {
    SpeedButtonLoginNew->setEnabled(false);
    lockBox(xEditETaxID, true);
    lockBox(xEditETaxPW, true);
    CheckBoxPW->setEnabled(true);
  }
}

void TFormKVTaxBaro::lockBox(TxEdit* box, bool locked) {
  box->setReadOnly(locked);
  // A locked box is skipped by the Tab key but can still be clicked.
  box->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
  QPalette p = box->palette();
  p.setColor(QPalette::Base, locked ? QColor(kLockedColour & 0xFF, (kLockedColour >> 8) & 0xFF, (kLockedColour >> 16) & 0xFF)
                                    : QColor(Qt::white));
  box->setPalette(p);
}

// Puts the list back on the documents waiting to be sent, using the selection and range handed
// over by the register. It also undoes the linked-document filter that RefreshStates leaves on the
// header. The count and title follow the new list, and the first row is selected.
void TFormKVTaxBaro::ApplyPendingFilter() {
  if (!header_.isOpen()) {
    LabelCount->setText(QStringLiteral("0"));
    return;
  }
  try {
    xbase::Cursor& c = header_.cursor();
    c.setOrder("KVTAX01");
    // The condition contains Korean state names, so it is converted from QString to CP949 bytes
    // for the cursor. Order and filter are both set before first(), so the cursor starts on the
    // first document that passes.
    c.setFilter(cp949::encode(PendingFilter(SelectionCode, SelectedCount, FilterText, FilterCount)).toStdString());
    c.first();
    model_->reload();
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
  }
  model_->setMarkedField(QStringLiteral("KVTAX01"));
  LabelTitle->setText(QStringLiteral("전송대상은 다음과 같습니다"));
  LabelCount->setText(QString::number(model_->rowCount()));
  if (model_->rowCount() > 0) DBGrid1->selectRow(0);
}

void TFormKVTaxBaro::reloadList() {
  // Reads the rows again under whatever order and filter the header has now. Unlike
  // ApplyPendingFilter it leaves the title alone, so the result of a send run stays visible.
  if (!header_.isOpen()) return;
  try {
    model_->reload();
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
  }
  model_->forgetTexts();
}

// Each call makes a new service that the caller owns. The address comes from account_, so
// LoadSettings must run first for a changed address to be used.
std::unique_ptr<ETaxService> TFormKVTaxBaro::service() { return makeService(account_.url); }

// --- page 1 -------------------------------------------------------------------------

bool TFormKVTaxBaro::readyToExchange() {
  // A closed header ends the attempt silently. The account is then read again, and a problem noted
  // in it is shown and stops the command before any request.
  if (!header_.isOpen()) return false;
  LoadSettings(false);
  if (!account_.problem.isEmpty()) {
    MessageOk(account_.problem);
    return false;
  }
  return true;
}

// Sends the waiting documents. The exchange gets its own copies of the account, settings and form
// lines, and borrows the service and FTP client for the run.
void TFormKVTaxBaro::SendRun() {
  if (!readyToExchange()) return;
  HourglassCursor wait;
  std::unique_ptr<ETaxService> s = service();
  ETaxExchange exchange(*s, ftp.get(), paths::resolvePath(paths::programFolder(), QStringLiteral("DOC"), true));
  exchange.account = account_;
  exchange.settings = Settings;
  exchange.formLines = formLines_;
  ETaxRunResult r;
  try {
    // The filter is built again from the handed-over values, not taken from the list. The run
    // therefore covers the waiting documents even when the list is showing the linked ones after a
    // state refresh.
    r = exchange.SendPending(header_, lines_, PendingFilter(SelectionCode, SelectedCount, FilterText, FilterCount));
  } catch (const xbase::Error& e) {
    // A table error is turned into a stopped run, so it is reported through the same message as a
    // service that did not answer.
    r.stopped = true;
    r.message = engineText(e);
  }
  // With 12 done, 1 failed and 2 locked elsewhere the title reads "전송결과: 완료(12), 실패(1), 다른 곳에서
  // 전송중(2)"; the last part is left out when nothing was skipped.
  QString title = QStringLiteral("전송결과: 완료(%1), 실패(%2)").arg(r.done).arg(r.failed);
  if (r.skipped > 0) title += QStringLiteral(", 다른 곳에서 전송중(%1)").arg(r.skipped);
  LabelTitle->setText(title);
  reloadList();
  if (r.stopped) MessageOk(SendStopText(r) + QStringLiteral("\r\r") + title);
}

// Asks the service for the issue state of the linked documents and shows them. It is used by its
// button and by FormClose. No attachment is involved, so the exchange gets no FTP client or
// folder.
void TFormKVTaxBaro::RefreshStates() {
  if (!readyToExchange()) return;
  HourglassCursor wait;
  std::unique_ptr<ETaxService> s = service();
  ETaxExchange exchange(*s, nullptr, QString());
  exchange.account = account_;
  ETaxRunResult r;
  try {
    r = exchange.RefreshStates(header_);
  } catch (const xbase::Error& e) {
    r.stopped = true;
    r.message = engineText(e);
  }
  // The exchange leaves the header in record order and filtered to linked documents. The KVTAX01
  // mark set for the pending list is therefore removed, and the rows and count are read again.
  model_->setMarkedField(QString());
  reloadList();
  LabelCount->setText(QString::number(model_->rowCount()));
  // The register is told even after a stopped run, because documents handled before the stop may
  // already have new states.
  if (registerChanged) registerChanged();
  if (r.stopped)
    MessageOk(QStringLiteral("전자세금계산서의 발행상태를 확인하지 못했습니다.\r\r") + r.message +
              QStringLiteral("\r\r문서는 전송하지 않았습니다 (상태확인만 했습니다)."));
}

void TFormKVTaxBaro::MarkNotIssued() {
  if (!header_.isOpen()) return;
  // recordAt turns the row into a record number, and 0 means that there is no record to change, as
  // when no row is current.
  const std::uint32_t recno = model_->recordAt(DBGrid1->currentIndex().row());
  if (!recno) return;
  try {
    xbase::Cursor& c = header_.cursor();
    c.go(recno);
    // The record is visited again once its lock is held, so the write starts from its content
    // under the lock and not from what was read before another workstation may have changed it.
    c.lockRecord();
    c.go(recno);
    WriteLocked(c, [&] { header_.setText("KVTAX29", QString::fromUtf8(taxdoc::kStateNotIssued)); });
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
  }
  // The new state is not one the pending filter accepts, so the document drops out of the list
  // when the filter is applied again.
  ApplyPendingFilter();
  if (registerChanged) registerChanged();
}

// Shared path of the buttons that open a service page: ask the service for the address, check the
// reply, then hand it to the browser. The inner block ends the hourglass before any message is
// shown, and keeps the service alive for ErrorLine, which needs it to describe a code.
void TFormKVTaxBaro::openPage(const std::function<ETaxReply(ETaxService&, const ETaxAccount&)>& ask) {
  LoadSettings(false);
  ETaxReply r;
  {
    HourglassCursor wait;
    std::unique_ptr<ETaxService> s = service();
    r = ask(*s, account_);
    if (r.answered() && !IsWebAddress(r.text)) {
      // An error code instead of an address: its code and text, never a page.
      bool ok = false;
      const qint64 code = r.text.trimmed().toLongLong(&ok);
      r.message = ok ? ErrorLine(*s, code) : QStringLiteral("서비스가 화면주소 대신 다음을 보냈습니다: ") + r.text;
      // Marking the reply as unanswered sends it down the same message path as a real failure
      // below. A reply of "-100" parses as a number and gets the service's error line; any other
      // text is quoted as it came.
      r.failure = ETaxFailure::NoAnswer;
    }
  }
  if (!r.answered()) {
    MessageOk(r.message);
    return;
  }
  const QString url = r.text.trimmed();
  // If the browser does not start, the address is shown so that the user can open it by hand.
  if (!pages || !pages->open(url))
    MessageOk(QStringLiteral("웹브라우저를 열지 못했습니다. 다음 주소를 브라우저에서 여십시오:\r\r") + url);
}

void TFormKVTaxBaro::OpenInteropBox() {
  openPage([](ETaxService& s, const ETaxAccount& a) {
    return s.GetBaroBillURL(a.corpNum(), a.ID, a.PW, QStringLiteral("INTEROPBOX"));
  });
}

void TFormKVTaxBaro::OpenSalesBox() {
  openPage([](ETaxService& s, const ETaxAccount& a) {
    return s.GetBaroBillURL(a.corpNum(), a.ID, a.PW, QStringLiteral("SALESBOX"));
  });
}

// --- pages 2 to 4 -------------------------------------------------------------------

ETaxAccountBoxes TFormKVTaxBaro::boxes() const {
  ETaxAccountBoxes b;
  b.NO = xEditETaxNo->Text();
  b.COMP = xEditETaxComp->Text();
  b.NAME = xEditETaxName->Text();
  b.POST = xEditETaxPost->Text();
  b.ADDR1 = xEditETaxAddr1->Text();
  b.ADDR2 = xEditETaxAddr2->Text();
  b.UP = xEditETaxUp->Text();
  b.JONG = xEditETaxJong->Text();
  b.TEL1 = xEditETaxTel1->Text();
  b.TEL2 = xEditETaxTel2->Text();
  b.CONTACT = xEditETaxContact->Text();
  b.JUMIN = xEditETaxJumin->Text();
  b.MOBILE = xEditETaxMobile->Text();
  b.EMAIL = xEditETaxEMail->Text();
  b.ID = xEditETaxID->Text();
  b.PW = xEditETaxPW->Text();
  return b;
}

void TFormKVTaxBaro::saveBoxes(bool memberOk) {
  // memberOk is passed on to be stored with the values; the callers pass true only after the
  // service has accepted a registration or an update.
  if (!SaveETaxAccount(DataFolder, boxes(), memberOk))
    MessageOk(QStringLiteral("가입자정보를 저장하지 못했습니다: ") + ETaxIniPath(DataFolder));
}

void TFormKVTaxBaro::CheckMembership() {
  LoadSettings(false);
  // The number comes from the box and not from the stored account, so a company can be checked
  // before anything has been saved. It is passed as both arguments.
  const QString corp = MemberFromBoxes(boxes()).CorpNum;
  ETaxReply r;
  {
    HourglassCursor wait;
    r = service()->CheckCorpIsMember(corp, corp);
  }
  if (!r.answered()) {
    MessageOk(r.message);
    return;
  }
  // For 1, -1 and -2 the controls stay as they are. Any other number, 0 for example, enables new
  // registration and unlocks the ID and password boxes so they can be filled in.
  if (r.number != 1 && r.number != -1 && r.number != -2) {
    SpeedButtonLoginNew->setEnabled(true);
    lockBox(xEditETaxID, false);
    lockBox(xEditETaxPW, false);
  }
  MessageOk(MembershipCheckText(r.number));
}

// Checks the typed fields before a service is made. A null result means that the reason has
// already been shown, so callers just return. The account is reloaded for the service address
// only; the boxes are not touched.
std::unique_ptr<ETaxService> TFormKVTaxBaro::memberService(const ETaxAccountBoxes& b) {
  if (const QString wrong = CheckMemberFields(b); !wrong.isEmpty()) {
    MessageOk(wrong);
    return nullptr;
  }
  LoadSettings(false);
  return service();
}

void TFormKVTaxBaro::RegisterMember() {
  const ETaxAccountBoxes b = boxes();
  std::unique_ptr<ETaxService> s = memberService(b);
  if (!s) return;
  ETaxReply r;
  {
    HourglassCursor wait;
    r = s->RegistCorp(MemberFromBoxes(b));
  }
  if (!r.answered()) {
    MessageOk(r.message);
    // The typed values are saved even when registration fails, with the member flag false.
    // LoadSettings(true) below refills the boxes from the file, so without this save the user
    // would lose what was typed.
    saveBoxes(false);
  } else if (r.number < 0) {
    MessageOk(ErrorLine(*s, r.number));
    saveBoxes(false);
  } else {
    MessageOk(QStringLiteral("정상적으로 회원가입이 되었습니다"));
    saveBoxes(true);
  }
  LoadSettings(true);
}

void TFormKVTaxBaro::UpdateMember() {
  const ETaxAccountBoxes b = boxes();
  std::unique_ptr<ETaxService> s = memberService(b);
  if (!s) return;
  const ETaxMember m = MemberFromBoxes(b);
  // The steps run in this order and the first failure ends the command, so later steps are not
  // sent and nothing is saved locally. The lambdas hold references to the service and the member
  // data, which both outlive the list.
  std::vector<std::function<ETaxReply()>> steps{[&] { return s->UpdateCorpInfo(m); },
                                                [&] { return s->UpdateUserInfo(m); }};
  // The password is sent only when its check box is ticked.
  if (CheckBoxPW->isChecked()) steps.push_back([&] { return s->UpdateUserPWD(m.CorpNum, m.ID, m.PWD); });
  for (const auto& step : steps) {
    ETaxReply r;
    {
      HourglassCursor wait;
      r = step();
    }
    if (!r.answered()) {
      MessageOk(r.message);
      return;
    }
    if (r.number < 0) {
      MessageOk(ErrorLine(*s, r.number));
      return;
    }
  }
  MessageOk(QStringLiteral("정상적으로 회원정보가 변경되었습니다"));
  lockBox(xEditETaxID, true);
  lockBox(xEditETaxPW, true);
  // Saved before the reload, so the boxes are refilled with the values the service has just
  // accepted.
  saveBoxes(true);
  LoadSettings(true);
}

void TFormKVTaxBaro::ShowBalance() {
  LoadSettings(false);
  ETaxBalanceView v;
  {
    HourglassCursor wait;
    std::unique_ptr<ETaxService> s = service();
    v = ReadBalance(*s, account_.corpNum());
  }
  // On failure the labels keep what they showed before.
  if (!v.failure.isEmpty()) {
    MessageOk(v.failure);
    return;
  }
  LabelShowCash->setText(v.cash);
  LabelShowDan1->setText(v.dan1);
  LabelShowDan2->setText(v.dan2);
  // The three counts are optional. One that is absent leaves its label unchanged, so it may still
  // show the dashes or an earlier count.
  if (v.cnt1) LabelShowCnt1->setText(*v.cnt1);
  if (v.cnt2) LabelShowCnt2->setText(*v.cnt2);
  if (v.cnt3) LabelShowCnt3->setText(*v.cnt3);
}

void TFormKVTaxBaro::OpenChargePage() {
  openPage([](ETaxService& s, const ETaxAccount& a) { return s.GetCashChargeURL(a.corpNum(), a.ID, a.PW); });
}

void TFormKVTaxBaro::OpenHomePage() {
  openPage([](ETaxService& s, const ETaxAccount& a) { return s.GetLoginURL(a.corpNum(), a.ID, a.PW); });
}

// Uses the stored company number, not the one typed on the account page. Without an answer the
// label keeps its earlier text.
void TFormKVTaxBaro::ShowCertificate() {
  LoadSettings(false);
  ETaxReply r;
  {
    HourglassCursor wait;
    r = service()->GetCertificateExpireDate(account_.corpNum());
  }
  if (!r.answered()) {
    MessageOk(r.message);
    return;
  }
  LabelShowCred->setText(CertificateText(r.text));
}

void TFormKVTaxBaro::OpenCertificatePage() {
  openPage([](ETaxService& s, const ETaxAccount& a) { return s.GetCertificateRegistURL(a.corpNum(), a.ID, a.PW); });
}

void TFormKVTaxBaro::OpenSealPage() {
  openPage([](ETaxService& s, const ETaxAccount& a) { return s.GetJicInRegistURL(a.corpNum(), a.ID, a.PW); });
}
