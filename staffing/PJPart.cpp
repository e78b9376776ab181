/*
 * Runs the member register window: it shows one member at a time and lets the user add, edit,
 * delete, search, sort and list members. The register object reg_ owns the tables and the cursor;
 * commands move that cursor or save through it, then call ShowCurrent, which copies the record
 * into shown_ and the boxes. The mode (View, Add, Edit) decides which boxes and buttons work, and
 * most commands return at once in the wrong mode. While one of the window's own dialogs is open, a
 * Busy counter blocks closing and postpones records requested by incoming calls.
 */
#include "staffing/PJPart.h"

#include "core/data/RecordFiles.h"
#include "core/lib/FileFilter.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/Paths.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/data/RoadAddress.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/KVCalendar.h"
#include "core/ui/ListGrid.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"
#include "core/ui/xEdit.h"
#include "sms/DataSetRecordSource.h"
#include "sms/TxSMS.h"
#include "staffing/KVDoc.h"
#include "staffing/KVMemo.h"
#include "staffing/MasterDelete.h"
#include "staffing/PjPartDupe.h"
#include "staffing/QuickSeek.h"
#include "staffing/RecordList.h"
#include "staffing/RecordPicture.h"
#include "staffing/RecordSort.h"
#include "staffing/ZipSeek.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These values are in Windows order, 0xBBGGRR, and must go through colour() before Qt uses them.
// kBlue is 0xFF0000 because blue is the high byte, and kMarkColour 0xF8E4D8 means red D8, green
// E4, blue F8.
constexpr quint32 kViewColour = 0xEBEBEB;
constexpr quint32 kEditColour = 0xFFFFFF;
constexpr quint32 kMarkColour = 0xF8E4D8;  // pale blue: the box holding the caller's number
constexpr quint32 kBlue = 0xFF0000;
constexpr quint32 kYellow = 0x00FFFF;

const QString kDeleteQuestion =
    QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 멤버정보와 관련된 모든 자료가 삭제됩니다");
const QString kCancelQuestion =
    QStringLiteral("확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다");

QColor colour(quint32 windowsColour) { return ColorFromWindows(windowsColour); }

// Each entry gives field, heading, width and alignment. The order number must stay first, because
// buildWindow colours column 0.
QVector<GridColumn> historyColumns() {
  return {{QStringLiteral("PJPS01"), QStringLiteral("접수번호"), 150, 'L'},
          {QStringLiteral("PJPS03"), QStringLiteral("접수"), 44, 'C'},
          {QStringLiteral("PJPS04"), QStringLiteral("근무"), 44, 'C'},
          {QStringLiteral("PJPS05"), QStringLiteral("시작날짜"), 94, 'C'},
          {QStringLiteral("PJPS06"), QStringLiteral("시작"), 52, 'C'},
          {QStringLiteral("PJPS07"), QStringLiteral("종료일자"), 94, 'C'},
          {QStringLiteral("PJPS08"), QStringLiteral("종료"), 52, 'C'},
          {QStringLiteral("PJPS12"), QStringLiteral("현장상호"), 220, 'L'}};
}

QPixmap memoPicture() {
  QPixmap p(22, 22);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(90, 90, 90), 1));
  g.setBrush(QColor(255, 250, 200));
  g.drawRect(3, 2, 15, 18);
  g.setPen(QPen(QColor(60, 90, 160), 1));
  // Draws four text lines, at y = 6, 9, 12 and 15.
  for (int y = 6; y <= 16; y += 3) g.drawLine(6, y, 15, y);
  return p;
}

void setBoxColour(TxEdit* box, quint32 windowsColour) { box->SetColor(colour(windowsColour)); }

}  // namespace

// Counts the window's own questions and dialogs; a ShowRecord that arrives meanwhile
// runs once the last of them is closed.
class TFormPJPart::Busy {
 public:
  // Busy objects may nest: CheckDuplicateName holds one while CancelRecord creates another, so the
  // count goes 1, 2, 1, 0 and just the last release counts as idle.
  explicit Busy(TFormPJPart* w) : w_(w) { ++w_->busy_; }
  ~Busy() {
    // The zero timer lets the command that held the Busy return to the event loop before another
    // record is shown. Passing w_ as context drops the call if the window is destroyed first.
    if (--w_->busy_ == 0 && w_->hasPending_) QTimer::singleShot(0, w_, [w = w_] { w->runPending(); });
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  TFormPJPart* w_;
};

TFormPJPart::TFormPJPart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TFormPJPart"));
  setWindowTitle(QStringLiteral(" 멤버관리"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);
  buildWindow();

  // These function members are the default dialogs behind the commands and can be replaced. The
  // commands test them for being set, and a record number of 0 means that nothing was chosen.
  searchMember = [] {
    QuickSeekResult found;
    return SearchMember(0, QString(), found) ? found.RecNo : 0u;
  };
  // The dialog works on the register's own data set, not a copy, so the order it sets is the one
  // the window browses in afterwards.
  sortMembers = [](QWidget* owner, DataSet& members) {
    TFormPJPartSort dialog(&members, owner);
    dialog.exec();
  };
  listMembers = [](QWidget* owner, DataSet& members) {
    TFormPJPartAll list(owner);
    list.SetTable(&members);
    list.exec();
  };
  pickDuplicate = [](QWidget* owner, const QString& text) -> std::uint32_t {
    TFormPjPartDupe dialog(text, owner);
    return dialog.exec() == QDialog::Accepted ? dialog.RecNo : 0u;
  };
  pickDate = [](QString& date) { return PickDate(date); };

  // The rights must be read before setMode, because applyModeLook uses them to enable buttons.
  // FormShow reads them again on opening.
  readRights();
  setMode(RegisterMode::View);
}

TFormPJPart::~TFormPJPart() = default;

void TFormPJPart::readRights() {
  editRight_ = HasEditRight();
  printRight_ = HasPrintRight();
  setupRight_ = HasSetupRight();
}

// --------------------------------------------------------------------------------
// Building the window.

void TFormPJPart::buildWindow() {
  // A mask takes the place of the length limit: when a format is given, limit is ignored. A limit
  // of 0 without a mask sets no maximum. The event filter is what gives the box the window's keys
  // and Enter handling.
  auto edit = [this](const char* name, int limit, const QString& format = {}) {
    auto* e = new TxEdit(this);
    e->setObjectName(QLatin1String(name));
    if (!format.isEmpty()) e->SetTextFormat(format);
    else if (limit > 0) e->setMaxLength(limit);
    e->installEventFilter(this);
    return e;
  };
  auto label = [this](const QString& text) {
    auto* l = new QLabel(text, this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  auto combo = [this](const char* name) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // A name typed by hand stays in the edit field and is not added to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->installEventFilter(this);
    // Keys typed in an editable combo box arrive at its inner line edit, so that needs the filter
    // as well as the combo box itself.
    if (c->lineEdit()) c->lineEdit()->installEventFilter(this);
    return c;
  };
  auto check = [this](const QString& text, const char* name) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QLatin1String(name));
    c->installEventFilter(this);
    return c;
  };

  xEditPJP01 = edit("xEditPJP01", 10);
  xEditPJP02 = edit("xEditPJP02", 10, QStringLiteral("9999.99.99"));
  xEditPJP03 = edit("xEditPJP03", 10);
  xEditPJP04 = edit("xEditPJP04", 4);
  xEditPJP19 = edit("xEditPJP19", 0);
  xEditPJP41 = edit("xEditPJP41", 10, QStringLiteral("9999.99.99"));
  xEditPJP05 = edit("xEditPJP05", 13, QStringLiteral("###-#########"));
  xEditPJP27 = edit("xEditPJP27", 14, QStringLiteral("####-#########"));
  xEditPJP31 = edit("xEditPJP31", 7, QStringLiteral("###-###"));
  xEditPJP32 = edit("xEditPJP32", 40);
  xEditPJP33 = edit("xEditPJP33", 50);
  xEditPJP18 = edit("xEditPJP18", 32);
  xEditPJP18->SetCharCase(TxEdit::CharCase::Lower);
  xEditPJP11 = edit("xEditPJP11", 32);
  xEditPJP54 = edit("xEditPJP54", 0, QStringLiteral("9,999,999"));
  xEditAge = edit("xEditAge", 0);
  xEditTuk = edit("xEditTuk", 0);
  // These two boxes are output only: ShowClassCode fills them from the class chosen beside them,
  // so they take neither typing nor focus.
  for (TxEdit* code : {xEditAge, xEditTuk}) {
    code->setReadOnly(true);
    code->setFocusPolicy(Qt::NoFocus);
    code->setAlignment(Qt::AlignCenter);
    code->setFixedWidth(56);
  }
  CheckBoxKVM80 = check(QStringLiteral("도로명"), "CheckBoxKVM80");
  ComboBoxPJP51 = combo("ComboBoxPJP51");
  ComboBoxPJP52 = combo("ComboBoxPJP52");
  ComboBoxPJP53 = combo("ComboBoxPJP53");
  CheckBoxPJP61 = check(QStringLiteral("근태관리에서 제외시킵니다"), "CheckBoxPJP61");
  CheckBoxDM39 = check(QStringLiteral("D.M 발송"), "CheckBoxDM39");
  CheckBoxSMS49 = check(QStringLiteral("문자발송"), "CheckBoxSMS49");

  LabelPJP02 = label(QStringLiteral("*등록일자"));
  LabelPJP02->setObjectName(QStringLiteral("LabelPJP02"));
  LabelPJP02->setCursor(Qt::PointingHandCursor);
  // A label has no click signal; eventFilter turns a mouse press on it into the date picker.
  LabelPJP02->installEventFilter(this);

  GroupBoxMode = new QGroupBox(this);
  GroupBoxMode->setObjectName(QStringLiteral("GroupBoxMode"));
  auto* g = new QGridLayout(GroupBoxMode);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(4);
  int row = 0;
  g->addWidget(label(QStringLiteral("멤버번호")), row, 0);
  g->addWidget(xEditPJP01, row, 1);
  g->addWidget(LabelPJP02, row, 2);
  g->addWidget(xEditPJP02, row, 3);
  ++row;
  g->addWidget(label(QStringLiteral("성  명")), row, 0);
  g->addWidget(xEditPJP03, row, 1);
  g->addWidget(label(QStringLiteral("호  칭")), row, 2);
  g->addWidget(xEditPJP04, row, 3);
  ++row;
  g->addWidget(label(QStringLiteral(" 주민번호")), row, 0);
  g->addWidget(xEditPJP19, row, 1);
  g->addWidget(label(QStringLiteral("*만료일자")), row, 2);
  g->addWidget(xEditPJP41, row, 3);
  ++row;
  g->addWidget(label(QStringLiteral("휴 대 폰")), row, 0);
  g->addWidget(xEditPJP05, row, 1);
  g->addWidget(label(QStringLiteral("전화번호")), row, 2);
  g->addWidget(xEditPJP27, row, 3);
  ++row;
  g->addWidget(label(QStringLiteral(" 주    소")), row, 0);
  auto* postRow = new QHBoxLayout;
  postRow->addWidget(xEditPJP31);
  postRow->addWidget(CheckBoxKVM80);
  postRow->addStretch();
  xEditPJP31->setFixedWidth(80);
  g->addLayout(postRow, row, 1);
  ++row;
  g->addWidget(xEditPJP32, row, 1, 1, 3);
  ++row;
  g->addWidget(xEditPJP33, row, 1, 1, 3);
  ++row;
  g->addWidget(label(QStringLiteral(" E - Mail")), row, 0);
  g->addWidget(xEditPJP18, row, 1, 1, 3);
  ++row;
  g->addWidget(label(QStringLiteral("비고사항")), row, 0);
  g->addWidget(xEditPJP11, row, 1, 1, 3);
  ++row;
  g->addWidget(label(QStringLiteral("소속팀명")), row, 0);
  g->addWidget(ComboBoxPJP51, row, 1);
  g->addWidget(label(QStringLiteral("선불액")), row, 2);
  g->addWidget(xEditPJP54, row, 3);
  ++row;
  g->addWidget(label(QStringLiteral("연령구분")), row, 0);
  auto* ageRow = new QHBoxLayout;
  ageRow->addWidget(ComboBoxPJP52, 1);
  ageRow->addWidget(xEditAge);
  g->addLayout(ageRow, row, 1);
  g->addWidget(label(QStringLiteral("특기구분")), row, 2);
  auto* skillRow = new QHBoxLayout;
  skillRow->addWidget(ComboBoxPJP53, 1);
  skillRow->addWidget(xEditTuk);
  g->addLayout(skillRow, row, 3);
  ++row;
  auto* checks = new QHBoxLayout;
  checks->addWidget(CheckBoxPJP61);
  checks->addStretch();
  checks->addWidget(CheckBoxDM39);
  checks->addWidget(CheckBoxSMS49);
  g->addLayout(checks, row, 0, 1, 4);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  g->setColumnMinimumWidth(1, 150);
  g->setColumnMinimumWidth(3, 150);

  // Photo pane: the frame stays (its pop-up menu works without a picture).
  PanelPhoto = new QFrame(this);
  PanelPhoto->setObjectName(QStringLiteral("PanelPhoto"));
  PanelPhoto->setFrameShape(QFrame::StyledPanel);
  PanelPhoto->setFixedSize(264, 264);
  PanelPhoto->setContextMenuPolicy(Qt::CustomContextMenu);
  // This text lies under ImagePhoto, which has the same geometry and is created later. Hiding
  // ImagePhoto is therefore enough to show it.
  auto* noPhoto = new QLabel(QStringLiteral("사진없음\n(오른쪽 단추: 사진올리기)"), PanelPhoto);
  noPhoto->setAlignment(Qt::AlignCenter);
  noPhoto->setGeometry(2, 2, 260, 260);
  noPhoto->setStyleSheet(QStringLiteral("color: gray"));
  ImagePhoto = new QLabel(PanelPhoto);
  ImagePhoto->setObjectName(QStringLiteral("ImagePhoto"));
  ImagePhoto->setGeometry(2, 2, 260, 260);
  // The picture is stretched to 260x260 whatever its proportions.
  ImagePhoto->setScaledContents(true);
  // With NoContextMenu a right click on the picture passes to PanelPhoto, so the same menu opens
  // with or without a photo.
  ImagePhoto->setContextMenuPolicy(Qt::NoContextMenu);
  ImagePhoto->hide();
  PopupMenuPhoto = new QMenu(this);
  PopupMenuPhoto->addAction(QStringLiteral("&1. 사진올리기 260x260"), this, [this] { UploadPhoto(); });
  PopupMenuPhoto->addAction(QStringLiteral("&2. 사진지우기"), this, [this] { RemovePhoto(); });
  connect(PanelPhoto, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuPhoto->exec(PanelPhoto->mapToGlobal(p)); });

  auto button = [this](const QString& text, const char* name, int width = 112) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    // A click on a button leaves the focus in the box being edited.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(width, 30);
    return b;
  };
  SpeedButtonMemo = button(QString(), "SpeedButtonMemo", 40);
  SpeedButtonMemo->setIcon(QIcon(memoPicture()));
  SpeedButtonMemo->setIconSize(QSize(22, 22));
  SpeedButtonMemo->setToolTip(QStringLiteral("현재 고객의 메모장을 크게봅니다."));
  SpeedButtonDoc = button(QStringLiteral("문서파일"), "SpeedButtonDoc", 80);
  SpeedButtonTel = button(QStringLiteral("수신내역"), "SpeedButtonTel", 80);
  SpeedButtonSms = button(QStringLiteral("개별문자"), "SpeedButtonSms", 80);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->installEventFilter(this);
  Memo1->setMinimumHeight(110);

  DBGridHistory = new QTableView(this);
  DBGridHistory->setObjectName(QStringLiteral("DBGridHistory"));
  SetUpListGrid(DBGridHistory);
  DBGridHistory->installEventFilter(this);
  historyModel_ = new DataSetGridModel(this);
  historyModel_->setColumns(historyColumns());
  AttachGridModel(DBGridHistory, historyModel_);
  DBGridHistory->horizontalHeader()->setStretchLastSection(true);
  // Column 0 is the order number.
  historyModel_->setColumnColour(0, colour(kYellow));

  StaticTextRec = new QLabel(this);
  StaticTextRec->setObjectName(QStringLiteral("StaticTextRec"));
  StaticTextRec->setMinimumWidth(120);
  StaticTextRec->setAlignment(Qt::AlignCenter);
  StaticTextRec->setFrameShape(QFrame::Panel);
  StaticTextRec->setFrameShadow(QFrame::Sunken);
  LabelOrder1 = new QLabel(QStringLiteral("정렬순서"), this);
  LabelOrder1->setObjectName(QStringLiteral("LabelOrder1"));
  LabelOrder2 = new QLabel(this);
  LabelOrder2->setObjectName(QStringLiteral("LabelOrder2"));
  LabelOrder2->setMinimumWidth(100);
  LabelOrder2->setStyleSheet(QStringLiteral("color: blue"));

  NavFirst = button(QStringLiteral("|◀"), "NavFirst", 36);
  NavPrior = button(QStringLiteral("◀"), "NavPrior", 36);
  NavNext = button(QStringLiteral("▶"), "NavNext", 36);
  NavLast = button(QStringLiteral("▶|"), "NavLast", 36);
  NavRefresh = button(QStringLiteral("↻"), "NavRefresh", 36);
  NavFirst->setToolTip(QStringLiteral("처음"));
  NavPrior->setToolTip(QStringLiteral("이전"));
  NavNext->setToolTip(QStringLiteral("다음"));
  NavLast->setToolTip(QStringLiteral("마지막"));
  NavRefresh->setToolTip(QStringLiteral("새로읽기"));

  BitBtnNew = button(QStringLiteral("신규등록[F2]"), "BitBtnNew");
  BitBtnEdit = button(QStringLiteral("자료수정[F3]"), "BitBtnEdit");
  BitBtnDel = button(QStringLiteral("자료삭제"), "BitBtnDel");
  BitBtnSeek = button(QStringLiteral("자료검색[F5]"), "BitBtnSeek");
  BitBtnSort = button(QStringLiteral("정렬[F6]"), "BitBtnSort");
  BitBtnAll = button(QStringLiteral("전체[F7]"), "BitBtnAll");
  BitBtnPrt = button(QStringLiteral("출력[F9]"), "BitBtnPrt");
  BitBtnSet = button(QStringLiteral("환경설정"), "BitBtnSet");
  BitBtnMail = button(QStringLiteral("e-메일전송"), "BitBtnMail");
  BitBtnSave = button(QStringLiteral("저장[F12]"), "BitBtnSave");
  BitBtnCancel = button(QStringLiteral("취소[Esc]"), "BitBtnCancel");
  BitBtnExit = button(QStringLiteral("완료[Esc]"), "BitBtnExit");

  // The buttons call the same methods as the function keys, so mode checks belong in those methods
  // and not in the connections. The exit button goes through close() and so through the checks in
  // closeEvent.
  connect(BitBtnNew, &QPushButton::clicked, this, [this] { NewRecord(); });
  connect(BitBtnEdit, &QPushButton::clicked, this, [this] { EditRecord(); });
  connect(BitBtnDel, &QPushButton::clicked, this, [this] { DeleteRecord(); });
  connect(BitBtnSeek, &QPushButton::clicked, this, [this] { SearchRecord(); });
  connect(BitBtnSort, &QPushButton::clicked, this, [this] { SortRecords(); });
  connect(BitBtnAll, &QPushButton::clicked, this, [this] { ListRecords(); });
  connect(BitBtnMail, &QPushButton::clicked, this, [this] { SendEmail(); });
  connect(BitBtnSave, &QPushButton::clicked, this, [this] { SaveRecord(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, [this] { CancelRecord(); });
  connect(BitBtnExit, &QPushButton::clicked, this, [this] { close(); });
  connect(SpeedButtonMemo, &QPushButton::clicked, this, [this] { OpenMemo(); });
  connect(SpeedButtonDoc, &QPushButton::clicked, this, [this] { OpenDocuments(); });
  connect(SpeedButtonTel, &QPushButton::clicked, this, [this] { OpenCallHistory(); });
  connect(SpeedButtonSms, &QPushButton::clicked, this, [this] { SendSms(); });
  connect(NavFirst, &QPushButton::clicked, this, [this] { MoveFirst(); });
  connect(NavPrior, &QPushButton::clicked, this, [this] { MovePrior(); });
  connect(NavNext, &QPushButton::clicked, this, [this] { MoveNext(); });
  connect(NavLast, &QPushButton::clicked, this, [this] { MoveLast(); });
  connect(NavRefresh, &QPushButton::clicked, this, [this] { RefreshRecords(); });
  // "출력[F9]" and "환경설정" have no action.

  // Input aids.
  connect(CheckBoxKVM80, &QCheckBox::clicked, this, [this] { RoadNameClicked(); });
  // An empty title takes the name when the name box is left; a title already typed is kept.
  connect(xEditPJP03, &TxEdit::exited, this, [this] {
    if (mode_ != RegisterMode::View && IsBlank(xEditPJP04->Text())) xEditPJP04->SetText(xEditPJP03->Text().trimmed());
  });
  // A second chance for the same default: a title emptied after the name box was left is filled
  // from the name here.
  connect(xEditPJP54, &TxEdit::exited, this, [this] {
    if (mode_ != RegisterMode::View && IsBlank(xEditPJP04->Text())) xEditPJP04->SetText(xEditPJP03->Text().trimmed());
  });
  // The loop variable is captured by value, so each connection formats its own box. View mode is
  // excluded because the shown text must stay as stored.
  for (TxEdit* phone : {xEditPJP05, xEditPJP27})
    connect(phone, &TxEdit::exited, this, [this, phone] {
      if (mode_ != RegisterMode::View) phone->SetText(FormatPhoneNumber(phone->Text()));
    });
  // These connections follow typing and choosing. Code that fills the boxes blocks them and calls
  // ShowClassCode itself, since setting a text that is already there emits no signal.
  connect(ComboBoxPJP52, &QComboBox::currentTextChanged, this, [this] { ShowClassCode(ComboBoxPJP52, xEditAge); });
  connect(ComboBoxPJP53, &QComboBox::currentTextChanged, this, [this] { ShowClassCode(ComboBoxPJP53, xEditTuk); });

  // Layout.
  auto* top = new QHBoxLayout;
  top->addWidget(StaticTextRec);
  top->addSpacing(12);
  top->addWidget(LabelOrder1);
  top->addWidget(LabelOrder2);
  top->addStretch();
  for (QPushButton* b : {NavFirst, NavPrior, NavNext, NavLast, NavRefresh}) top->addWidget(b);

  auto* tools = new QHBoxLayout;
  tools->addWidget(SpeedButtonMemo);
  tools->addWidget(SpeedButtonDoc);
  tools->addWidget(SpeedButtonTel);
  tools->addWidget(SpeedButtonSms);
  tools->addStretch();
  auto* side = new QVBoxLayout;
  side->addWidget(PanelPhoto);
  side->addLayout(tools);
  side->addStretch();

  auto* middle = new QHBoxLayout;
  middle->addWidget(GroupBoxMode, 1);
  middle->addLayout(side);

  auto* lower = new QHBoxLayout;
  lower->addWidget(Memo1, 1);
  lower->addWidget(DBGridHistory, 2);

  auto* commands = new QGridLayout;
  const QList<QPushButton*> row1 = {BitBtnNew, BitBtnEdit, BitBtnDel, BitBtnSeek, BitBtnSort, BitBtnAll};
  const QList<QPushButton*> row2 = {BitBtnPrt, BitBtnSet, BitBtnMail, BitBtnSave, BitBtnCancel, BitBtnExit};
  for (int i = 0; i < row1.size(); ++i) commands->addWidget(row1[i], 0, i);
  for (int i = 0; i < row2.size(); ++i) commands->addWidget(row2[i], 1, i);

  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(middle);
  all->addLayout(lower, 1);
  all->addLayout(commands);
  setMinimumWidth(1000);
  OpenWithSize(this, QSize(1022, 720));
}

// --------------------------------------------------------------------------------
// Show and close.

void TFormPJPart::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Show events also arrive when a minimised window is restored; opened_ keeps those from
  // reopening the tables. After FormClose the next show opens everything afresh.
  if (!opened_) FormShow();
}

bool TFormPJPart::openTables() {
  try {
    // Problems returned as a list are reported but do not count as failure; only an exception
    // does. FormShow carries on in either case, and the commands check reg_.isOpen() for
    // themselves.
    const QStringList problems = reg_.open(GetDataFolder());
    if (!problems.isEmpty()) MessageOk(problems.join(QStringLiteral("\r")));
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

void TFormPJPart::FormShow() {
  // Set before the tables are opened, because a message box there runs an event loop in which
  // another show event could start FormShow again.
  opened_ = true;
  formColour_ = ReadFormColor();
  ApplyFormColor(this, formColour_);
  readRights();
  PaintFixedCells(DBGridHistory, formColour_);
  openTables();
  // Clearing and filling the lists would otherwise fire currentTextChanged and run ShowClassCode
  // on half-filled boxes. The blockers last until the end of the method; the ones inside
  // ShowCurrent nest, as QSignalBlocker restores the state it found.
  const QSignalBlocker b1(ComboBoxPJP51), b2(ComboBoxPJP52), b3(ComboBoxPJP53);
  ComboBoxPJP51->clear();
  ComboBoxPJP51->addItems(reg_.teamNames());
  ComboBoxPJP52->clear();
  for (const ClassEntry& c : reg_.ageClasses()) ComboBoxPJP52->addItem(c.name);
  ComboBoxPJP53->clear();
  for (const ClassEntry& c : reg_.skillClasses()) ComboBoxPJP53->addItem(c.name);
  // Connects the grid to the history data set once openTables has run. Which rows it shows is
  // decided separately, by showHistory for each member.
  historyModel_->setDataSet(&reg_.history(), false);
  setMode(RegisterMode::View);
  ShowCurrent();
  xReadPosition(this, QStringLiteral("PJPart"), 100, 20);
}

void TFormPJPart::FormClose() {
  // The window can be closed without ever having been opened, and then there is nothing to release
  // or to save.
  if (!opened_) return;
  opened_ = false;
  // The grid must let go of the history data set before reg_ closes it, or a repaint could read a
  // closed table.
  historyModel_->setDataSet(nullptr, false);
  reg_.close();
  pendingPhoto_.clear();
  xWritePosition(this, QStringLiteral("PJPart"), y(), x());
}

void TFormPJPart::closeEvent(QCloseEvent* e) {
  // A command waiting on its dialog will go on using the tables when the dialog ends, so the
  // window must not close beneath it.
  if (busy_ > 0) {
    e->ignore();
    return;
  }
  // Answering no to the cancel question keeps both the entry and the window.
  if (mode_ != RegisterMode::View && !CancelRecord()) {
    e->ignore();
    return;
  }
  FormClose();
  QWidget::closeEvent(e);
}

// --------------------------------------------------------------------------------
// Modes and showing the record.

void TFormPJPart::setMode(RegisterMode mode) {
  // Changes the mode, its caption and the look of the controls, but not the contents of the boxes.
  // Callers load those afterwards with ShowCurrent or ClearForNew where needed.
  mode_ = mode;
  GroupBoxMode->setTitle(ModeCaption(mode));
  applyModeLook();
}

void TFormPJPart::applyModeLook() {
  // Derives colours and enabled states from mode_ and the rights alone, so it can be repeated at
  // will. ShowCurrent does so to wipe the mark that markPhone leaves on a phone box.
  const bool view = mode_ == RegisterMode::View;
  const quint32 box = view ? kViewColour : kEditColour;
  for (TxEdit* e : {xEditPJP02, xEditPJP03, xEditPJP04, xEditPJP19, xEditPJP41, xEditPJP05, xEditPJP27, xEditPJP31,
                    xEditPJP32, xEditPJP33, xEditPJP18, xEditPJP11, xEditPJP54}) {
    e->setReadOnly(view);
    setBoxColour(e, box);
  }
  // The member number can be typed for a new member; while editing it stays read-only.
  const bool numberEditable = mode_ == RegisterMode::Add;
  xEditPJP01->setReadOnly(!numberEditable);
  setBoxColour(xEditPJP01, numberEditable ? kEditColour : kViewColour);
  for (QComboBox* c : {ComboBoxPJP51, ComboBoxPJP52, ComboBoxPJP53}) {
    c->setEnabled(!view);
    // Read-only in view mode, but as legible as the other boxes.
    QPalette p = c->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      p.setColor(g, QPalette::Base, colour(box));
      p.setColor(g, QPalette::Text, Qt::black);
      p.setColor(g, QPalette::ButtonText, Qt::black);
    }
    c->setPalette(p);
  }
  for (QCheckBox* c : {CheckBoxKVM80, CheckBoxPJP61, CheckBoxDM39, CheckBoxSMS49}) c->setEnabled(!view);
  Memo1->setReadOnly(view);
  QPalette memo = Memo1->palette();
  // The memo is blue text on the form colour in view mode and white text on blue during an entry.
  memo.setColor(QPalette::Base, view ? colour(formColour_) : colour(kBlue));
  memo.setColor(QPalette::Text, view ? colour(kBlue) : QColor(Qt::white));
  Memo1->setPalette(memo);

  // Moving, searching or leaving would abandon a running entry, so these work in view mode and the
  // save and cancel buttons work in the other two.
  for (QPushButton* b : {BitBtnNew, BitBtnEdit, BitBtnDel, BitBtnSeek, BitBtnSort, BitBtnAll, BitBtnExit,
                         SpeedButtonTel, SpeedButtonSms, NavFirst, NavPrior, NavNext, NavLast, NavRefresh})
    b->setEnabled(view);
  SpeedButtonMemo->setEnabled(view && editRight_);
  SpeedButtonDoc->setEnabled(view && editRight_);
  BitBtnSet->setEnabled(view && setupRight_);
  BitBtnPrt->setEnabled(view && printRight_);
  BitBtnMail->setEnabled(view && printRight_);
  BitBtnSave->setEnabled(!view);
  BitBtnCancel->setEnabled(!view);
  PanelPhoto->setEnabled(true);  // the photo menu works in every mode
}

void TFormPJPart::fillBoxes(const MemberEntry& e) {
  // Fills the boxes but not the photo, the history or the class codes. The class combo boxes emit
  // change signals here unless the caller has blocked them.
  xEditPJP01->SetText(e.number);
  xEditPJP02->SetText(e.regDate);
  xEditPJP03->SetText(e.name);
  xEditPJP04->SetText(e.title);
  xEditPJP19->SetText(e.resident);
  xEditPJP41->SetText(e.expiry);
  xEditPJP05->SetText(e.mobile);
  xEditPJP27->SetText(e.telephone);
  xEditPJP31->SetText(e.postCode);
  xEditPJP32->SetText(e.line1);
  xEditPJP33->SetText(e.line2);
  CheckBoxKVM80->setChecked(e.roadName);
  xEditPJP18->SetText(e.email);
  xEditPJP11->SetText(e.remarks);
  // On an editable combo box setCurrentText also accepts a name missing from the list, so a stored
  // team that is no longer listed still appears.
  ComboBoxPJP51->setCurrentText(e.team);
  ComboBoxPJP52->setCurrentText(e.ageClass);
  ComboBoxPJP53->setCurrentText(e.skillClass);
  CheckBoxPJP61->setChecked(e.excluded);
  xEditPJP54->SetText(e.advance);
  CheckBoxDM39->setChecked(e.dm);
  CheckBoxSMS49->setChecked(e.sms);
  Memo1->setPlainText(e.memo);
  // A masked box keeps its one-character overwrite caret as a selection: a box
  // without the focus shows none.
  for (TxEdit* box : findChildren<TxEdit*>())
    if (!box->hasFocus()) box->deselect();
}

MemberEntry TFormPJPart::entryFromBoxes() const {
  // The reverse of fillBoxes, and the two must list the same fields: one forgotten here would
  // reach the save with its default value. The name and title are trimmed; the other texts go on
  // as the boxes give them.
  MemberEntry e;
  e.number = xEditPJP01->Text();
  e.regDate = xEditPJP02->Text();
  e.name = xEditPJP03->Text().trimmed();
  e.title = xEditPJP04->Text().trimmed();
  e.resident = xEditPJP19->Text();
  e.expiry = xEditPJP41->Text();
  e.mobile = xEditPJP05->Text();
  e.telephone = xEditPJP27->Text();
  e.postCode = xEditPJP31->Text();
  e.line1 = xEditPJP32->Text();
  e.line2 = xEditPJP33->Text();
  e.roadName = CheckBoxKVM80->isChecked();
  e.email = xEditPJP18->Text();
  e.remarks = xEditPJP11->Text();
  e.team = ComboBoxPJP51->currentText();
  e.ageClass = ComboBoxPJP52->currentText();
  e.skillClass = ComboBoxPJP53->currentText();
  e.excluded = CheckBoxPJP61->isChecked();
  e.advance = xEditPJP54->Text();
  e.dm = CheckBoxDM39->isChecked();
  e.sms = CheckBoxSMS49->isChecked();
  e.memo = Memo1->toPlainText();
  return e;
}

void TFormPJPart::ShowCurrent() {
  applyModeLook();  // the boxes take their mode's colours (a caller's mark goes)
  // Without open tables the window is emptied and the counter reads "0 / 0".
  if (!reg_.isOpen()) {
    shown_ = MemberShown{};
    fillBoxes(shown_.entry);
    StaticTextRec->setText(QStringLiteral("0 / 0"));
    showPhoto({});
    showHistory({});
    return;
  }
  try {
    shown_ = reg_.current();
  } catch (const xbase::Error& e) {
    // If reading fails, shown_ and the boxes keep the previous member.
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  // The class codes are refreshed explicitly below, which also covers a member with the same class
  // as the one before, where no change signal would come.
  const QSignalBlocker b2(ComboBoxPJP52), b3(ComboBoxPJP53);
  fillBoxes(shown_.entry);
  StaticTextRec->setText(shown_.counter);
  showPhoto(shown_.picture);
  ShowClassCode(ComboBoxPJP52, xEditAge);
  ShowClassCode(ComboBoxPJP53, xEditTuk);
  showHistory(shown_.history);
  // Puts back the sort caption after NewRecord or a save has used the two labels for the last
  // number.
  showOrder();
  SpeedButtonDoc->setText(shown_.hasDocuments ? QStringLiteral("문서있음") : QStringLiteral("문서파일"));
  // Reported last, so that the member is fully on screen behind the message.
  if (!shown_.memoError.isEmpty()) MessageOk(shown_.memoError);
}

void TFormPJPart::showOrder() {
  LabelOrder1->setText(QStringLiteral("정렬순서"));
  LabelOrder2->setText(shown_.orderName);
}

void TFormPJPart::showPhoto(const QString& path) {
  QImage image;
  if (!path.isEmpty()) image = ReadPictureFile(path);
  // An empty path and an unreadable file end the same way: the picture is hidden and the "no
  // photo" text beneath it shows.
  if (image.isNull()) {
    ImagePhoto->clear();
    ImagePhoto->hide();
    return;
  }
  ImagePhoto->setPixmap(QPixmap::fromImage(image));
  ImagePhoto->show();
}

void TFormPJPart::ShowClassCode(QComboBox* box, TxEdit* code) {
  // Any box other than ComboBoxPJP52 is looked up among the skill classes, so a third class box
  // would need its own case here.
  const auto& entries = box == ComboBoxPJP52 ? reg_.ageClasses() : reg_.skillClasses();
  const ClassEntry e = FindClassEntry(entries, box->currentText());
  code->SetText(e.code);
  code->SetColor(colour(e.colour));
  // The text colour is set through the palette after SetColor has set the box colour, so it is
  // changed in a fresh copy of that palette.
  QPalette p = code->palette();
  p.setColor(QPalette::Text, colour(e.fontColour));
  code->setPalette(p);
}

void TFormPJPart::showHistory(const std::vector<std::uint32_t>& rows) {
  historyModel_->setRecords(rows);
  if (!rows.empty()) {
    // The last row is selected and scrolled into view: with 12 rows that is index 11. An empty
    // history has no row to select.
    const QModelIndex last = historyModel_->index(int(rows.size()) - 1, 0);
    DBGridHistory->setCurrentIndex(last);
    DBGridHistory->scrollTo(last);
  }
}

void TFormPJPart::markPhone(const QString& telephone) {
  if (IsBlank(telephone)) return;
  // Compares digits only, so "010-12" matches "01012". The mobile box is tested first, and one box
  // at most is marked.
  const QString digits = DigitsOnly(telephone);
  if (digits.isEmpty()) return;
  if (DigitsOnly(xEditPJP05->Text()) == digits) setBoxColour(xEditPJP05, kMarkColour);
  else if (DigitsOnly(xEditPJP27->Text()) == digits) setBoxColour(xEditPJP27, kMarkColour);
}

// --------------------------------------------------------------------------------
// The caller's record.

void TFormPJPart::OpenFromCall(const QString& telephone, const QString& memberNumber) {
  if (isMinimized()) showNormal();
  // For a closed window show() runs FormShow through showEvent, so the tables are opened before
  // ShowRecord needs them.
  show();
  raise();
  activateWindow();
  ShowRecord(telephone, memberNumber);
}

void TFormPJPart::ShowRecord(const QString& telephone, const QString& memberNumber) {
  if (busy_ > 0) {
    // A question or dialog of this window is open: the record is shown once it closes.
    hasPending_ = true;
    // A second call during the same dialog overwrites the first; the latest one is shown.
    pendingTelephone_ = telephone;
    pendingNumber_ = memberNumber;
    return;
  }
  // A call that reaches a closed window, or one whose tables are not open, is dropped and not
  // remembered.
  if (!opened_ || !reg_.isOpen()) return;
  // A running entry is saved without asking before the window moves on. If the save fails, the
  // caller's member is not shown.
  if (mode_ != RegisterMode::View && !SaveRecord()) return;  // the entry is kept
  try {
    // An error here is reported, and the window then shows whatever record the cursor is on.
    reg_.goToNumber(memberNumber);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  ShowCurrent();
  // Must follow ShowCurrent, which repaints the boxes and would erase the mark.
  markPhone(telephone);
}

void TFormPJPart::runPending() {
  // Another dialog may have opened between the timer's start and now. The request then stays
  // pending, and that dialog's Busy schedules it again when released. A surplus timer finds
  // hasPending_ already false.
  if (busy_ > 0 || !hasPending_) return;
  hasPending_ = false;
  ShowRecord(pendingTelephone_, pendingNumber_);
}

// --------------------------------------------------------------------------------
// Commands.

void TFormPJPart::ClearForNew() {
  // Fields not set here keep the defaults of MemberEntry. A new member starts with today's date,
  // "01" as the beginning of the mobile number, and both mailing boxes ticked.
  MemberEntry e;
  e.regDate = DateToText(appclock::get().today());
  e.mobile = QStringLiteral("01");
  e.roadName = CheckBoxKVM80->isChecked();  // keeps its state
  e.dm = true;
  e.sms = true;
  const QSignalBlocker b2(ComboBoxPJP52), b3(ComboBoxPJP53);
  fillBoxes(e);
  ShowClassCode(ComboBoxPJP52, xEditAge);
  ShowClassCode(ComboBoxPJP53, xEditTuk);
  // Drops a picture chosen for an earlier entry, which would otherwise be stored for this member.
  pendingPhoto_.clear();
  showPhoto({});
}

void TFormPJPart::NewRecord() {
  if (mode_ != RegisterMode::View || !reg_.isOpen()) return;
  Busy busy(this);
  MemberNumberProposal p;
  try {
    // The number is fetched before the mode changes, so a failure leaves the window in view mode
    // with its member intact. It is a proposal: the save can put another one in the box.
    p = reg_.proposeNumber();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  setMode(RegisterMode::Add);
  ClearForNew();
  // During an entry the sort labels show the last number in use; ShowCurrent restores them.
  LabelOrder1->setText(QStringLiteral("LastNo"));
  LabelOrder2->setText(p.last);
  xEditPJP01->SetText(p.number);
  xEditPJP01->setFocus();
  try {
    // Shows history rows already filed under the proposed number. The grid is only informative
    // here, so an error empties it and the entry goes on.
    showHistory(reg_.historyOf(p.number));
  } catch (const xbase::Error&) {
    showHistory({});
  }
  xEditPJP02->SetText(DateToText(appclock::get().today()));
  xEditPJP02->deselect();
}

void TFormPJPart::EditRecord() {
  if (mode_ != RegisterMode::View || !reg_.isOpen()) return;
  if (shown_.recno == 0) {
    MessageOk(QStringLiteral("수정할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  // Fixes which record is being edited, its number and its content as loaded. SaveRecord hands all
  // three to reg_.save, so the target does not depend on where the cursor stands by then.
  editRecno_ = shown_.recno;
  editNumber_ = shown_.entry.number;
  editLoaded_ = shown_.loaded;
  setMode(RegisterMode::Edit);
  xEditPJP02->setFocus();
}

bool TFormPJPart::SaveRecord() {
  // Nothing to save counts as success, so a caller can treat true as "no entry is left open".
  if (mode_ == RegisterMode::View) return true;
  Busy busy(this);
  MemberEntry entry = entryFromBoxes();
  const RegisterMode mode = mode_;
  // The callback runs during the save when a number is proposed, and shows it in the number box
  // and the labels. An edit passes the snapshot taken when it began; a new member passes an empty
  // one.
  const MemberSaveResult r = reg_.save(mode, entry, editRecno_, editNumber_, [this](const MemberNumberProposal& p) {
    xEditPJP01->SetText(p.number);
    LabelOrder1->setText(QStringLiteral("LastNo"));
    LabelOrder2->setText(p.last);
  }, mode == RegisterMode::Edit ? editLoaded_ : RecordSnapshot());
  // The mode and the boxes stay as they are, so the user can correct the entry and save again. An
  // empty message means the failure is not announced here.
  if (!r.saved()) {
    if (!r.message.isEmpty()) MessageOk(r.message);
    return false;
  }
  // The member is already stored at this point, so a failed log entry is reported but does not
  // turn the save into a failure.
  if (!r.logError.isEmpty())
    MessageOk(QStringLiteral("멤버 자료는 저장되었지만 작업기록(KVEVENT.DBF)을 남기지 못했습니다.\r\r") + r.logError);
  // The picture key is built from r.number, the number the save settled on, which may differ from
  // the one proposed when the picture was chosen. A failed picture leaves the member saved.
  if (mode == RegisterMode::Add && !pendingPhoto_.isEmpty()) {
    const PictureStoreResult stored =
        StoreRecordPicture(reg_.dataFolder(), RecordPictureKey(QLatin1Char('P'), r.number), pendingPhoto_);
    if (!stored.ok) MessageOk(QStringLiteral("멤버 자료는 저장되었지만 사진을 올리지 못했습니다.\r\r") + stored.error);
  }
  pendingPhoto_.clear();
  if (!r.memoError.isEmpty()) {
    // The member is saved; the memo stays in its box, and the window stays in edit
    // mode on the saved member so that it can be corrected and saved again.
    const QString memo = Memo1->toPlainText();
    MessageOk(r.memoError + QStringLiteral("\r\r멤버 자료는 저장되었고, 메모는 화면에 그대로 있습니다."));
    // Switching to Edit on the stored record matters most after an add: saving again then updates
    // this member and does not add a second one.
    editRecno_ = r.recno;
    editNumber_ = r.number;
    // Set directly so that ShowCurrent paints the boxes as editable; setMode below adds the
    // caption.
    mode_ = RegisterMode::Edit;
    ShowCurrent();
    // The record has just been written, so the snapshot from before the save is out of date. The
    // next save needs the content as it stands now.
    editLoaded_ = shown_.loaded;
    setMode(RegisterMode::Edit);
    // ShowCurrent has just replaced the box with the stored memo; this puts the unsaved text back.
    Memo1->setPlainText(memo);
    // Returns false although the member is stored, which keeps ShowRecord from moving on and
    // losing the memo.
    return false;
  }
  setMode(RegisterMode::View);
  ShowCurrent();
  return true;
}

bool TFormPJPart::CancelRecord() {
  if (mode_ == RegisterMode::View) return true;
  Busy busy(this);
  // False tells closeEvent that the user wants to go on with the entry.
  if (!MessageYesNo(kCancelQuestion)) return false;
  pendingPhoto_.clear();
  setMode(RegisterMode::View);
  // Reads the cursor's record again, which discards the typed changes. After an add this is the
  // member the cursor stood on, or the one CheckDuplicateName moved it to.
  ShowCurrent();
  return true;
}

void TFormPJPart::DeleteRecord() {
  if (mode_ != RegisterMode::View || !reg_.isOpen()) return;
  Busy busy(this);
  if (shown_.recno == 0) {
    MessageOk(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!MessageYesNo(kDeleteQuestion)) return;
  // The question was open: the member shown is found again by its record number.
  DataSet& members = reg_.members();
  try {
    members.cursor().go(shown_.recno);
    // The record number alone is not enough: the row may be past the end, marked deleted or now
    // carry another member number. Each of these stops the deletion.
    if (members.cursor().eof() || members.cursor().deleted() || members.text("PJP01") != shown_.entry.number) {
      MessageOk(QStringLiteral("삭제하려던 자료(%1)를 찾을 수 없습니다. 다른 곳에서 이미 삭제되었거나 번호가 바뀌었습니다.")
                    .arg(shown_.entry.number.trimmed()));
      // The table may have changed elsewhere, so the counter is worked out anew.
      reg_.invalidateCounter();
      ShowCurrent();
      return;
    }
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  CascadeOptions options;
  options.dataFolder = reg_.dataFolder();
  // Gets the data folder as well as the table, because the deletion also covers the data that
  // belongs to the member.
  const bool gone = DeleteMemberRecord(members, options);
  if (gone) {
    try {
      xbase::Cursor& c = members.cursor();
      // Moves from the deleted record to the following one, or to the last if there is none. If
      // the deletion did not happen the cursor stays put. Errors are passed over here because
      // ShowCurrent reads the record next and reports its own.
      c.next();
      if (c.eof()) c.last();
    } catch (const xbase::Error&) {
    }
  }
  reg_.invalidateCounter();
  ShowCurrent();
}

void TFormPJPart::SearchRecord() {
  if (mode_ != RegisterMode::View || !reg_.isOpen() || !searchMember) return;
  Busy busy(this);
  // 0 means the search was closed without a choice; the cursor then stays and the same member is
  // read again.
  const std::uint32_t recno = searchMember();
  if (recno != 0) {
    try {
      reg_.goTo(recno);
    } catch (const xbase::Error& e) {
      MessageOk(QString::fromUtf8(e.what()));
    }
  }
  ShowCurrent();
}

void TFormPJPart::SortRecords() {
  if (mode_ != RegisterMode::View || !reg_.isOpen() || !sortMembers) return;
  Busy busy(this);
  sortMembers(this, reg_.members());
  // A new order changes the member's place in the count even though the record is the same.
  reg_.invalidateCounter();
  ShowCurrent();
}

void TFormPJPart::ListRecords() {
  if (mode_ != RegisterMode::View || !reg_.isOpen() || !listMembers) return;
  Busy busy(this);
  // The list browses the register's own data set, so the window continues from wherever the list
  // leaves the cursor.
  listMembers(this, reg_.members());
  reg_.invalidateCounter();
  ShowCurrent();
}

void TFormPJPart::SendEmail() {
  Busy busy(this);
  // No mail is sent: the message tells the user to use their own mail program and shows the
  // address from the box.
  MessageOk(QStringLiteral("이 시스템에는 전자우편을 보내는 창이 없습니다.\r\r전자우편은 쓰시는 전자우편 프로그램에서 "
                           "보내십시오: %1")
                .arg(xEditPJP18->Text().trimmed()));
}

void TFormPJPart::OpenMemo() {
  if (mode_ != RegisterMode::View || !reg_.isOpen() || shown_.recno == 0) return;
  Busy busy(this);
  TFormKVMemo memo(this);
  // The memo is found by member number. The dialog edits the file itself, so ShowCurrent
  // afterwards is what brings the new text into Memo1.
  memo.SetFileName(reg_.memoPath(shown_.entry.number));
  memo.SetPaneWidth(Memo1->width());
  memo.SetFontSize(Memo1->font().pointSize());
  memo.SetWriteAtTop(false);
  memo.exec();
  ShowCurrent();
}

void TFormPJPart::OpenDocuments() {
  if (mode_ != RegisterMode::View || !reg_.isOpen() || shown_.recno == 0) return;
  Busy busy(this);
  TFormKVDoc doc(this);
  // The owner key is "P" followed by the number as the box gives it, untrimmed. Changing its form
  // would cut members off from documents already filed.
  doc.SetOwnerKey(QStringLiteral("P") + xEditPJP01->Text());
  doc.SetOwnerName(xEditPJP04->Text());
  doc.exec();
  // Refreshes the button caption, which says whether the member has documents.
  ShowCurrent();
}

void TFormPJPart::OpenCallHistory() {
  if (mode_ != RegisterMode::View || shown_.recno == 0) return;
  Busy busy(this);
  // The constructor gives showCalls no default, unlike the other dialogs. Until something sets it,
  // the button just shows this message.
  if (!showCalls) {
    MessageOk(QStringLiteral("수신내역 창은 아직 이 시스템에서 열 수 없습니다."));
    return;
  }
  showCalls(this, xEditPJP01->Text());
}

void TFormPJPart::SendSms() {
  if (mode_ != RegisterMode::View || !reg_.isOpen() || shown_.recno == 0) return;
  Busy busy(this);
  try {
    // Declared before the job, which holds a pointer to it, so it is destroyed after the job.
    DataSetRecordSource source(reg_.members());
    TxSMS job;
    job.SourceTable = &source;
    job.Mode = QStringLiteral("P");
    job.Name1 = shown_.entry.name;
    job.Phone1 = shown_.entry.mobile;
    job.Execute();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
}

void TFormPJPart::UploadPhoto() {
  if (!reg_.isOpen()) return;
  Busy busy(this);
  const QString file = prompter::get().openFileName(
      QStringLiteral("사진올리기"), QString(),
      FileFilters({FileFilter(QStringLiteral("사진"), {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                                          QStringLiteral("ico"), QStringLiteral("emf"), QStringLiteral("wmf")}),
                   AllFilesFilter()}));
  if (file.isEmpty()) return;
  // For an existing member the picture is stored at once, further down, and cancelling the edit
  // does not take it back. For a new one it waits for SaveRecord.
  if (mode_ == RegisterMode::Add) {
    // The new member's number is settled by the save: the picture is stored then.
    const QString kind = PictureKindOf(file);
    QString error;
    // The file kind is checked first, and an unsuitable file is not read at all. In that case
    // error stays empty, so the message below supplies its own text.
    const QImage image = PictureKinds().contains(kind) ? ReadPictureFile(file, &error) : QImage();
    if (image.isNull()) {
      MessageOk(PictureKinds().contains(kind) ? error
                                              : QStringLiteral("사진은 jpg, jpeg, bmp, ico, emf, wmf 파일만 올릴 수 있습니다."));
      return;
    }
    // Keeps the path and not the image, so the file must still be there when the member is saved.
    pendingPhoto_ = file;
    ImagePhoto->setPixmap(QPixmap::fromImage(image));
    ImagePhoto->show();
    return;
  }
  const QString key = RecordPictureKey(QLatin1Char('P'), xEditPJP01->Text());
  const PictureStoreResult r = StoreRecordPicture(reg_.dataFolder(), key, file);
  if (!r.ok) {
    MessageOk(r.error);
    return;
  }
  // Shows the stored copy from the path returned, not the file that was picked.
  showPhoto(r.path);
}

void TFormPJPart::RemovePhoto() {
  Busy busy(this);
  if (!MessageYesNo(QStringLiteral("확실히 사진을 지우겠습니까 ?\r\r"))) return;
  ImagePhoto->clear();
  ImagePhoto->hide();
  // A new member has no stored picture yet, so dropping the pending choice is enough and no file
  // is touched.
  if (mode_ == RegisterMode::Add) {
    pendingPhoto_.clear();
    return;
  }
  const QString key = RecordPictureKey(QLatin1Char('P'), xEditPJP01->Text());
  // Without a key there is no member whose images could be meant, so nothing is deleted. Otherwise
  // the deletion is immediate, also during an edit, and cancelling does not restore the picture.
  if (!key.isEmpty()) DeleteRecordImages(key, reg_.dataFolder());
}

void TFormPJPart::MoveFirst() {
  if (mode_ != RegisterMode::View || !reg_.isOpen()) return;
  try {
    reg_.members().cursor().first();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  // Runs after an error too, so the boxes match wherever the cursor ended up; the other move
  // commands do the same.
  ShowCurrent();
}

void TFormPJPart::MovePrior() {
  if (mode_ != RegisterMode::View || !reg_.isOpen()) return;
  try {
    xbase::Cursor& c = reg_.members().cursor();
    // From past the end, the previous record is the last one, so the cursor goes there directly.
    if (c.eof()) c.last();
    else c.prior();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  ShowCurrent();
}

void TFormPJPart::MoveNext() {
  if (mode_ != RegisterMode::View || !reg_.isOpen()) return;
  try {
    xbase::Cursor& c = reg_.members().cursor();
    c.next();
    if (c.eof()) c.last();  // the last member stays shown
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  ShowCurrent();
}

void TFormPJPart::MoveLast() {
  if (mode_ != RegisterMode::View || !reg_.isOpen()) return;
  try {
    reg_.members().cursor().last();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  ShowCurrent();
}

void TFormPJPart::RefreshRecords() {
  if (mode_ != RegisterMode::View || !reg_.isOpen()) return;
  try {
    xbase::Cursor& c = reg_.members().cursor();
    c.refresh();
    // The member may have been deleted at another workstation since it was shown. The window then
    // moves to the next record, or to the last if there is none.
    if (!c.eof() && c.deleted()) {
      c.next();
      if (c.eof()) c.last();
    }
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  // Records added or removed elsewhere change the total, so the counter cannot be reused.
  reg_.invalidateCounter();
  ShowCurrent();
}

// --------------------------------------------------------------------------------
// Input aids.

void TFormPJPart::PickRegistrationDate() {
  if (mode_ == RegisterMode::View || !pickDate) return;
  Busy busy(this);
  // The text in the box is handed over as the starting date, and the box changes only if the
  // picker reports a choice.
  QString date = xEditPJP02->Text();
  if (pickDate(date)) xEditPJP02->SetText(date);
}

void TFormPJPart::takeAddress(const PostCodePick& pick) {
  // setChecked does not emit clicked, so RoadNameClicked does not run and overwrite the address
  // being filled in.
  CheckBoxKVM80->setChecked(pick.roadName);
  xEditPJP31->SetText(pick.postCode);
  xEditPJP32->SetText(pick.address1);
  xEditPJP33->SetText(pick.address2);
  // The area code replaces the first five characters of the phone box, four digits and the hyphen.
  // With "031" and "  02-5551234", mid(5) leaves "5551234" and the new text is "031-5551234".
  // Without an area code the phone is left alone.
  if (!pick.areaCode.trimmed().isEmpty())
    xEditPJP27->SetText(pick.areaCode.trimmed() + QLatin1Char('-') + xEditPJP27->Text().mid(5));
}

void TFormPJPart::SearchAddressByLine1() {
  if (mode_ == RegisterMode::View) return;
  QString post = xEditPJP31->Text().trimmed();
  // With an address line and a post code both present there is nothing to look up, and Enter just
  // moves on. The post code must have at least two characters after trimming, so a lone "-" from
  // the mask counts as empty.
  if (!IsBlank(xEditPJP32->Text()) && post.size() > 1) {
    xEditPJP33->setFocus();
    return;
  }
  Busy busy(this);
  TxZipCode zip;
  if (zip.SearchAddress(xEditPJP32->Text().trimmed(), xEditPJP33->Text(), CheckBoxKVM80->isChecked())) {
    PostCodePick pick;
    pick.roadName = zip.RoadName;
    pick.postCode = zip.PostCode;
    pick.address1 = zip.Address1;
    pick.address2 = zip.Address2;
    pick.areaCode = zip.AreaCode;
    takeAddress(pick);
  }
  // Focus moves to the second line whether or not an address was picked, because eventFilter has
  // consumed the Enter.
  xEditPJP33->setFocus();
  xEditPJP33->setSelection(0, 1);
}

void TFormPJPart::SearchAddressByPostCode() {
  if (mode_ == RegisterMode::View) return;
  // An address already typed is not overwritten by a lookup; Enter moves to it instead.
  if (!IsBlank(xEditPJP32->Text())) {
    xEditPJP32->setFocus();
    return;
  }
  Busy busy(this);
  TxZipCode zip;
  if (zip.SearchPostCode(xEditPJP31->Text(), CheckBoxKVM80->isChecked(), xEditPJP33->Text())) {
    PostCodePick pick;
    pick.roadName = zip.RoadName;
    pick.postCode = zip.PostCode;
    pick.address1 = zip.Address1;
    pick.address2 = zip.Address2;
    pick.areaCode = zip.AreaCode;
    takeAddress(pick);
  }
  xEditPJP32->setFocus();
  // Places the caret behind the address just filled in, ready for the rest to be typed.
  xEditPJP32->setCursorPosition(xEditPJP32->text().size());
}

void TFormPJPart::RoadNameClicked() {
  if (mode_ == RegisterMode::View) return;
  // clicked arrives after the toggle, so this is the state the user has just asked for.
  const bool checked = CheckBoxKVM80->isChecked();
  // The box switches between two stored addresses for a member saved with "Y". In the other cases
  // ticking converts the typed address, and unticking while editing brings back the stored one.
  // For a new member unticking changes no text.
  if (mode_ == RegisterMode::Edit && shown_.storedRoad == QLatin1String("Y")) {
    // A record stored with a road-name address: its two stored forms.
    if (checked) {
      // Both branches replace the three address boxes, so anything typed there since the edit
      // began is lost.
      xEditPJP31->SetText(shown_.storedPostCode);
      xEditPJP32->SetText(shown_.storedLine1);
      xEditPJP33->SetText(shown_.storedLine2);
    } else {
      xEditPJP31->SetText(shown_.previousPostCode);
      xEditPJP32->SetText(shown_.previousLine1);
      xEditPJP33->SetText(shown_.previousLine2);
    }
  } else if (checked) {
    // The box claims a road-name address only for one that was converted.
    bool converted = false;
    QString problem;
    // With no address there is nothing to convert: the box is unticked again below and no message
    // appears.
    if (!IsBlank(xEditPJP32->Text())) {
      Busy busy(this);
      QString line1, line2, post;
      try {
        // Both lines are joined for the conversion, which then returns its own split into two
        // lines and a post code. The boxes change only when it succeeds.
        const QString address = xEditPJP32->Text().trimmed() + QLatin1Char(' ') + xEditPJP33->Text().trimmed();
        converted = ConvertToRoadAddress(paths::programFolder(), address, line1, line2, post);
        if (converted) {
          xEditPJP31->SetText(post);
          xEditPJP32->SetText(line1);
          xEditPJP33->SetText(line2);
        } else {
          problem = RoadAddressNotConvertedMessage();
        }
      } catch (const xbase::Error& e) {
        problem = QString::fromUtf8(e.what());
      }
    }
    // Unticks the box if the conversion failed. This does not call RoadNameClicked again, as that
    // is connected to clicked.
    CheckBoxKVM80->setChecked(converted);
    if (!problem.isEmpty()) MessageOk(problem);
  } else if (mode_ == RegisterMode::Edit) {
    xEditPJP31->SetText(shown_.storedPostCode);
    xEditPJP32->SetText(shown_.storedLine1);
    xEditPJP33->SetText(shown_.storedLine2);
  }
  focusNextChild();
}

void TFormPJPart::CheckDuplicateName(bool byTitle) {
  if (mode_ != RegisterMode::Add || !pickDuplicate) return;
  // The same check serves the title box and the name box; byTitle also tells the register which
  // field to compare.
  TxEdit* box = byTitle ? xEditPJP04 : xEditPJP03;
  const QString text = box->Text().trimmed();
  if (text.isEmpty()) return;
  Busy busy(this);
  bool inUse = false;
  try {
    inUse = reg_.nameInUse(text, byTitle);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  if (!inUse) return;
  QString search = text;
  // The dialog gets the text without inner spaces: "A B" is searched as "AB".
  search.remove(QLatin1Char(' '));
  const std::uint32_t chosen = pickDuplicate(this, search);
  // Closing the dialog without a choice means the new member is wanted despite the duplicate, so
  // the entry goes on.
  if (chosen == 0) return;
  try {
    // The cursor must move before CancelRecord, whose ShowCurrent displays the cursor's record. If
    // the user then declines to cancel, the new entry stays on screen.
    reg_.goTo(chosen);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  // A confirmed cancel shows the existing member instead of the new one.
  CancelRecord();
}

void TFormPJPart::CheckDuplicateContact(TxEdit* box) {
  if (mode_ != RegisterMode::Add) return;
  Busy busy(this);
  QString message;
  try {
    // A duplicate phone number is a warning only and does not stop the entry. An error during the
    // check is shown through the same message.
    message = reg_.duplicateContactMessage(box->Text());
  } catch (const xbase::Error& e) {
    message = QString::fromUtf8(e.what());
  }
  if (!message.isEmpty()) MessageOk(message);
}

void TFormPJPart::AddMemoLine() {
  if (mode_ == RegisterMode::View) return;
  QTextDocument* doc = Memo1->document();
  // Adds a line only when the last one has text, so pressing Alt+M repeatedly does not pile up
  // blank lines.
  if (!IsBlank(doc->lastBlock().text())) Memo1->appendPlainText(QString());
  QTextCursor c(doc->lastBlock());
  c.movePosition(QTextCursor::StartOfBlock);
  Memo1->setTextCursor(c);
  Memo1->setFocus();
}

// --------------------------------------------------------------------------------
// Keys and events.

bool TFormPJPart::handleKey(QKeyEvent* e) {
  const int key = e->key();
  // Masks out other flags, such as the one Qt sets for keypad keys, which would make the
  // comparisons with NoModifier fail.
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // During an entry F12, Alt+M and Esc are the keys handled here. The rest go back to the box, so
  // PageDown cannot leave an unsaved member.
  if (mode_ != RegisterMode::View) {
    if (key == Qt::Key_F12 && mods == Qt::NoModifier) {
      SaveRecord();
      return true;
    }
    if (key == Qt::Key_M && mods == Qt::AltModifier) {
      AddMemoLine();
      return true;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
      CancelRecord();
      return true;
    }
    return false;
  }
  if (mods != Qt::NoModifier) return false;
  switch (key) {
    case Qt::Key_F2:
      // F2 and F3 follow their buttons, while the keys below rely on the checks inside their
      // methods. The key counts as handled even when nothing happens.
      if (BitBtnNew->isEnabled()) NewRecord();
      return true;
    case Qt::Key_F3:
      if (BitBtnEdit->isEnabled()) EditRecord();
      return true;
    case Qt::Key_F5:
      SearchRecord();
      return true;
    case Qt::Key_F6:
      SortRecords();
      return true;
    case Qt::Key_F7:
      ListRecords();
      return true;
    case Qt::Key_F9:
      return true;  // "출력[F9]" has no action
    case Qt::Key_Escape:
      // close() leads to closeEvent, so Esc obeys the same conditions as the window's own close
      // button.
      close();
      return true;
    case Qt::Key_PageUp:
      MovePrior();
      return true;
    case Qt::Key_PageDown:
      MoveNext();
      return true;
    default:
      return false;
  }
}

void TFormPJPart::keyPressEvent(QKeyEvent* e) {
  // Reached when the focus is on something without the event filter, or when a filtered box
  // ignored the key. In the second case handleKey has already declined it and does so again.
  if (handleKey(e)) return;
  QWidget::keyPressEvent(e);
}

bool TFormPJPart::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // Keys the window handles are not taken by the boxes as shortcuts of their own.
    auto* k = static_cast<QKeyEvent*>(e);
    // Accepting the override makes Qt deliver the key as an ordinary key press, which handleKey
    // then receives further down. Returning false still lets the box see the event.
    if (k->key() == Qt::Key_Escape || (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12) ||
        k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown) {
      e->accept();
      return false;
    }
  }
  if (e->type() == QEvent::MouseButtonPress && watched == LabelPJP02) {
    PickRegistrationDate();
    return true;
  }
  // The zero timers run after the box has placed its own caret, which would otherwise win. The
  // mobile selection starts at position 2, behind the preset "01", and the telephone selection at
  // 5, behind the hyphen, unless that number begins with a space.
  if (e->type() == QEvent::FocusIn && mode_ != RegisterMode::View) {
    // Where the caret goes when a box is entered (after the box's own handling).
    if (watched == xEditPJP05)
      QTimer::singleShot(0, this, [this] { xEditPJP05->setSelection(2, 12); });
    else if (watched == xEditPJP27 && !xEditPJP27->Text().startsWith(QLatin1Char(' ')))
      QTimer::singleShot(0, this, [this] { xEditPJP27->setSelection(5, 10); });
    else if (watched == xEditPJP33 && xEditPJP33->Text().trimmed().startsWith(QLatin1Char('(')))
      QTimer::singleShot(0, this, [this] { xEditPJP33->setSelection(0, 1); });
  }
  if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, e);
  auto* k = static_cast<QKeyEvent*>(e);
  // Tried before the rules for single boxes, so the window's keys work the same wherever the focus
  // is.
  if (handleKey(k)) return true;
  const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                     (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == 0;
  // What follows concerns plain Enter during an entry; other keys, and Enter in view mode, keep
  // their normal effect.
  if (!enter || mode_ == RegisterMode::View) return QWidget::eventFilter(watched, e);
  // Enter on an empty date opens the picker. With a date present the key goes on to the box as
  // usual.
  if (watched == xEditPJP02 && IsBlank(xEditPJP02->Text())) {
    PickRegistrationDate();
    return true;
  }
  if (watched == xEditPJP32) {
    // The search sets the focus itself, so Enter must not reach the box as well and move it again.
    SearchAddressByLine1();
    return true;
  }
  if (watched == xEditPJP31) {
    SearchAddressByPostCode();
    return true;
  }
  if (watched == xEditPJP03 || watched == xEditPJP04) {
    // The check can open the duplicate list and, if the user picks a member there, end the entry.
    // The mode is therefore read again before Enter is passed on.
    CheckDuplicateName(watched == xEditPJP04);
    if (mode_ != RegisterMode::Add) return true;  // the entry was cancelled
    return QWidget::eventFilter(watched, e);
  }
  if (watched == xEditPJP05 || watched == xEditPJP27) {
    // Enter still reaches the box after any warning, so the entry continues normally.
    CheckDuplicateContact(static_cast<TxEdit*>(watched));
    return QWidget::eventFilter(watched, e);
  }
  // The event may name the combo box or its inner line edit, so both are compared. Enter here
  // moves to the next field.
  for (QComboBox* c : {ComboBoxPJP51, ComboBoxPJP52, ComboBoxPJP53})
    if (watched == c || watched == c->lineEdit()) {
      focusNextChild();
      return true;
    }
  return QWidget::eventFilter(watched, e);
}
