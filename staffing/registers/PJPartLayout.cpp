// The member register's window: its boxes, grids, buttons and their layout.

#include "staffing/registers/PJPart.h"

#include "core/lib/PhoneNumbers.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/KVCalendar.h"
#include "core/ui/ListGrid.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"
#include "core/ui/xEdit.h"
#include "staffing/attachments/KVDoc.h"
#include "staffing/attachments/KVMemo.h"
#include "staffing/registers/PJPartShared.h"
#include "staffing/search/PjPartDupe.h"
#include "staffing/search/QuickSeek.h"
#include "staffing/registers/RecordList.h"
#include "staffing/search/RecordSort.h"
#include "staffing/search/ZipSeek.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Field, heading and width of the member's history grid, left to right. Position matters to
// buildWindow: it paints column 0 yellow and lets the last column stretch, so a column put first
// or last here takes over that effect.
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

// Paints the memo button's icon in code. The 22 x 22 size matches the setIconSize call in
// buildWindow, so the icon is drawn without scaling.
QPixmap memoPicture() {
  QPixmap p(22, 22);
  // A new QPixmap has undefined pixels, so it is cleared before the painter opens on it.
  // Transparent lets the button's own colour show around the sheet.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(90, 90, 90), 1));
  g.setBrush(QColor(255, 250, 200));
  g.drawRect(3, 2, 15, 18);
  g.setPen(QPen(QColor(60, 90, 160), 1));
  // Draws four lines, at y = 6, 9, 12 and 15. The next step, 18, is past 16, which keeps the
  // writing clear of the sheet's lower edge at y = 20.
  for (int y = 6; y <= 16; y += 3) g.drawLine(6, y, 15, y);
  return p;
}

}  // namespace

using namespace pjpart;

// --------------------------------------------------------------------------------
// Building the window.

void TFormPJPart::buildWindow() {
  // Makes one input box, owned by the form. A format takes precedence over the limit: xEditPJP05
  // passes 13 together with a mask, so the 13 is not applied. With neither a format nor a limit
  // above 0, as for xEditPJP19, the box keeps its own default length.
  auto edit = [this](const char* name, int limit, const QString& format = {}) {
    auto* e = new TxEdit(this);
    e->setObjectName(QLatin1String(name));
    if (!format.isEmpty()) e->SetTextFormat(format);
    else if (limit > 0) e->setMaxLength(limit);
    // The form sees the box's events before the box does, so its eventFilter can act on keys and
    // focus changes for these inputs in one place.
    e->installEventFilter(this);
    return e;
  };
  // Right alignment puts the caption directly against the box in the next grid column.
  auto label = [this](const QString& text) {
    auto* l = new QLabel(text, this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  // Makes a combo box that takes typed text as well as a choice from its list. The lists are not
  // filled here.
  auto combo = [this](const char* name) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // Without NoInsert, pressing Enter on typed text would add that text to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->installEventFilter(this);
    // Typing in an editable combo goes to its inner line edit, so a filter on the combo alone
    // would miss those keys. The line edit exists only after setEditable(true), which is why this
    // step follows it.
    if (c->lineEdit()) c->lineEdit()->installEventFilter(this);
    return c;
  };
  auto check = [this](const QString& text, const char* name) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QLatin1String(name));
    c->installEventFilter(this);
    return c;
  };

  // The inputs are created first and placed further down. Qt's default Tab chain follows the order
  // of creation, so moving one of these lines also moves its box in that chain, whatever its place
  // in the grid.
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
  // Both boxes are output: ShowClassCode is given them whenever the text of the neighbouring combo
  // changes. NoFocus keeps Tab and mouse clicks from landing in them, and the fixed width leaves
  // the rest of the cell to the combo.
  for (TxEdit* code : {xEditAge, xEditTuk}) {
    code->setReadOnly(true);
    code->setFocusPolicy(Qt::NoFocus);
    code->setAlignment(Qt::AlignCenter);
    code->setFixedWidth(56);
  }
  // Wired further down through clicked, which fires for the user's click but not when code sets
  // the tick. Setting it from a record therefore does not run RoadNameClicked.
  CheckBoxKVM80 = check(QStringLiteral("도로명"), "CheckBoxKVM80");
  ComboBoxPJP51 = combo("ComboBoxPJP51");
  ComboBoxPJP52 = combo("ComboBoxPJP52");
  ComboBoxPJP53 = combo("ComboBoxPJP53");
  CheckBoxPJP61 = check(QStringLiteral("근태관리에서 제외시킵니다"), "CheckBoxPJP61");
  CheckBoxDM39 = check(QStringLiteral("D.M 발송"), "CheckBoxDM39");
  CheckBoxSMS49 = check(QStringLiteral("문자발송"), "CheckBoxSMS49");

  // A QLabel has no clicked signal, so a mouse press on this caption can reach the form through
  // the event filter installed here. The hand cursor shows that it reacts. It is a member, unlike
  // the other captions in the group, so that it can be recognised there.
  LabelPJP02 = label(QStringLiteral("*등록일자"));
  LabelPJP02->setObjectName(QStringLiteral("LabelPJP02"));
  LabelPJP02->setCursor(Qt::PointingHandCursor);
  LabelPJP02->installEventFilter(this);

  GroupBoxMode = new QGroupBox(this);
  GroupBoxMode->setObjectName(QStringLiteral("GroupBoxMode"));
  // Four columns: caption, box, caption, box. The counter row is advanced by hand after each line,
  // so a new line goes in as a block with its own ++row and the lines after it move down by
  // themselves.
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
  // Post code and road-name tick share one grid cell through a nested layout. The stretch at the
  // end keeps both at the left.
  auto* postRow = new QHBoxLayout;
  postRow->addWidget(xEditPJP31);
  postRow->addWidget(CheckBoxKVM80);
  postRow->addStretch();
  xEditPJP31->setFixedWidth(80);
  g->addLayout(postRow, row, 1);
  ++row;
  // The two address lines carry no caption. They start in column 1, under the post code, and span
  // three columns to the right edge of the group.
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
  // The combo has stretch 1 and takes what the 56-pixel code box leaves over. The skill pair below
  // is built the same way.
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
  // Extra width goes to the two box columns in equal shares, while the caption columns stay as
  // wide as their text. The minimum of 150 keeps the boxes usable when the window is narrow.
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  g->setColumnMinimumWidth(1, 150);
  g->setColumnMinimumWidth(3, 150);

  // Photo pane: the frame stays (its pop-up menu works without a picture).
  PanelPhoto = new QFrame(this);
  PanelPhoto->setObjectName(QStringLiteral("PanelPhoto"));
  PanelPhoto->setFrameShape(QFrame::StyledPanel);
  // 264 is the 260-pixel picture plus 2 pixels on each side for the frame. The labels inside use
  // fixed geometry instead of a layout, so these numbers have to change together.
  PanelPhoto->setFixedSize(264, 264);
  // With this policy Qt emits customContextMenuRequested instead of handling the right click
  // itself. The connection below opens PopupMenuPhoto on it.
  PanelPhoto->setContextMenuPolicy(Qt::CustomContextMenu);
  // The notice and ImagePhoto occupy the same rectangle. ImagePhoto is created later and so lies
  // on top: showing it covers the notice, and hiding it uncovers the notice again. Creating them
  // the other way round would leave the text over the picture.
  auto* noPhoto = new QLabel(QStringLiteral("사진없음\n(오른쪽 단추: 사진올리기)"), PanelPhoto);
  noPhoto->setAlignment(Qt::AlignCenter);
  noPhoto->setGeometry(2, 2, 260, 260);
  noPhoto->setStyleSheet(QStringLiteral("color: gray"));
  ImagePhoto = new QLabel(PanelPhoto);
  ImagePhoto->setObjectName(QStringLiteral("ImagePhoto"));
  ImagePhoto->setGeometry(2, 2, 260, 260);
  // A picture of another size is stretched to 260 x 260, without regard to its proportions.
  ImagePhoto->setScaledContents(true);
  // NoContextMenu passes the right click on to the parent, so the panel's menu opens over a
  // picture as well as over the empty frame.
  ImagePhoto->setContextMenuPolicy(Qt::NoContextMenu);
  ImagePhoto->hide();
  PopupMenuPhoto = new QMenu(this);
  PopupMenuPhoto->addAction(QStringLiteral("&1. 사진올리기 260x260"), this, [this] { UploadPhoto(); });
  PopupMenuPhoto->addAction(QStringLiteral("&2. 사진지우기"), this, [this] { RemovePhoto(); });
  // The signal gives the point in the panel's own coordinates, but exec expects screen
  // coordinates, hence mapToGlobal.
  connect(PanelPhoto, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuPhoto->exec(PanelPhoto->mapToGlobal(p)); });

  // Makes a command button that stays out of the way of typing. NoFocus leaves the cursor in the
  // current box when the button is clicked, and without autoDefault the button does not answer to
  // Enter in a dialog.
  auto button = [this](const QString& text, const char* name, int width = 112) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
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

  // The filter is installed on the text area itself, so the form sees its keys like those of the
  // single-line boxes.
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
  // The last column, PJPS12, fills whatever width remains, so its 220 in historyColumns does not
  // fix its final size.
  DBGridHistory->horizontalHeader()->setStretchLastSection(true);
  // Column 0 is PJPS01 by its place in historyColumns. The constant has Windows byte order,
  // blue-green-red: 0x00FFFF means no blue, full green and full red, which is yellow. Read as
  // red-green-blue it would be cyan, so it has to go through colour().
  historyModel_->setColumnColour(0, colour(kYellow));

  // Created empty. The minimum width keeps the field visible and steady while its text is short.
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

  // A value holding the five tool buttons, not a widget. The buttons are wired one by one below
  // and put into the top row by addTo.
  DBNavigatorMaster = MakeRecordNavigator(this);

  // The keys in brackets are caption text. No shortcut is set in this method, so changing a
  // caption does not change a key.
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

  // The lambdas drop the checked flag that clicked passes along. Naming this as the context ends
  // each connection when the form is destroyed, so no lambda runs on a dead window.
  connect(BitBtnNew, &QPushButton::clicked, this, [this] { NewRecord(); });
  connect(BitBtnEdit, &QPushButton::clicked, this, [this] { EditRecord(); });
  connect(BitBtnDel, &QPushButton::clicked, this, [this] { DeleteRecord(); });
  connect(BitBtnSeek, &QPushButton::clicked, this, [this] { SearchRecord(); });
  connect(BitBtnSort, &QPushButton::clicked, this, [this] { SortRecords(); });
  connect(BitBtnAll, &QPushButton::clicked, this, [this] { ListRecords(); });
  connect(BitBtnMail, &QPushButton::clicked, this, [this] { SendEmail(); });
  connect(BitBtnSave, &QPushButton::clicked, this, [this] { SaveRecord(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, [this] { CancelRecord(); });
  // Goes through close(), so the form's close event still decides whether the window may go.
  // Cancel beside it calls CancelRecord instead.
  connect(BitBtnExit, &QPushButton::clicked, this, [this] { close(); });
  connect(SpeedButtonMemo, &QPushButton::clicked, this, [this] { OpenMemo(); });
  connect(SpeedButtonDoc, &QPushButton::clicked, this, [this] { OpenDocuments(); });
  connect(SpeedButtonTel, &QPushButton::clicked, this, [this] { OpenCallHistory(); });
  connect(SpeedButtonSms, &QPushButton::clicked, this, [this] { SendSms(); });
  connect(DBNavigatorMaster.first, &QToolButton::clicked, this, [this] { MoveFirst(); });
  connect(DBNavigatorMaster.prior, &QToolButton::clicked, this, [this] { MovePrior(); });
  connect(DBNavigatorMaster.next, &QToolButton::clicked, this, [this] { MoveNext(); });
  connect(DBNavigatorMaster.last, &QToolButton::clicked, this, [this] { MoveLast(); });
  connect(DBNavigatorMaster.refresh, &QToolButton::clicked, this, [this] { RefreshRecords(); });
  // "출력[F9]" and "환경설정" have no action.

  // Input aids.
  connect(CheckBoxKVM80, &QCheckBox::clicked, this, [this] { RoadNameClicked(); });
  // On leaving the name box during entry or editing, a blank title is filled with the trimmed
  // name. A title that already has text is kept, and in View mode nothing is written.
  connect(xEditPJP03, &TxEdit::exited, this, [this] {
    if (mode_ != RegisterMode::View && IsBlank(xEditPJP04->Text())) xEditPJP04->SetText(xEditPJP03->Text().trimmed());
  });
  connect(xEditPJP54, &TxEdit::exited, this, [this] {
    if (mode_ != RegisterMode::View && IsBlank(xEditPJP04->Text())) xEditPJP04->SetText(xEditPJP03->Text().trimmed());
  });
  for (TxEdit* phone : {xEditPJP05, xEditPJP27})
    connect(phone, &TxEdit::exited, this, [this, phone] {
      // Rewrites the number in its formatted shape on leaving the box, except in View mode. The
      // pointer is captured by value, so each connection keeps its own box after the loop has
      // moved on.
      if (mode_ != RegisterMode::View) phone->SetText(FormatPhoneNumber(phone->Text()));
    });
  // currentTextChanged fires for typed text, for a choice from the list and for text set by code,
  // so the code box is updated in all three cases.
  connect(ComboBoxPJP52, &QComboBox::currentTextChanged, this, [this] { ShowClassCode(ComboBoxPJP52, xEditAge); });
  connect(ComboBoxPJP53, &QComboBox::currentTextChanged, this, [this] { ShowClassCode(ComboBoxPJP53, xEditTuk); });

  // Layout.
  auto* top = new QHBoxLayout;
  // The stretch between the sort labels and the navigator pushes the navigator to the right edge.
  top->addWidget(StaticTextRec);
  top->addSpacing(12);
  top->addWidget(LabelOrder1);
  top->addWidget(LabelOrder2);
  top->addStretch();
  DBNavigatorMaster.addTo(top);

  auto* tools = new QHBoxLayout;
  tools->addWidget(SpeedButtonMemo);
  tools->addWidget(SpeedButtonDoc);
  tools->addWidget(SpeedButtonTel);
  tools->addWidget(SpeedButtonSms);
  tools->addStretch();
  auto* side = new QVBoxLayout;
  // The trailing stretch takes the spare height, so the photo and its buttons stay at the top
  // beside a taller group box.
  side->addWidget(PanelPhoto);
  side->addLayout(tools);
  side->addStretch();

  auto* middle = new QHBoxLayout;
  // Only the group box has a stretch factor here, so widening the window widens the inputs and not
  // the photo column.
  middle->addWidget(GroupBoxMode, 1);
  middle->addLayout(side);

  auto* lower = new QHBoxLayout;
  // Width is shared one to two between the memo and the history grid.
  lower->addWidget(Memo1, 1);
  lower->addWidget(DBGridHistory, 2);

  auto* commands = new QGridLayout;
  // A button's index in its list is its grid column, so BitBtnSave, at index 3, sits directly
  // below BitBtnSeek. Inserting a button shifts those after it and breaks these pairs unless both
  // lists change.
  const QList<QPushButton*> row1 = {BitBtnNew, BitBtnEdit, BitBtnDel, BitBtnSeek, BitBtnSort, BitBtnAll};
  const QList<QPushButton*> row2 = {BitBtnPrt, BitBtnSet, BitBtnMail, BitBtnSave, BitBtnCancel, BitBtnExit};
  for (int i = 0; i < row1.size(); ++i) commands->addWidget(row1[i], 0, i);
  for (int i = 0; i < row2.size(); ++i) commands->addWidget(row2[i], 1, i);

  // Constructing the layout with this makes it the window's layout, and the widgets placed in the
  // nested rows are arranged through it. Only the lower row has stretch, so added height goes to
  // the memo and the history grid.
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(middle);
  all->addLayout(lower, 1);
  all->addLayout(commands);
  setMinimumWidth(1000);
  // Comes last, when the layout is complete. The width handed over, 1022, lies above the minimum
  // of 1000 set just before.
  OpenWithSize(this, QSize(1022, 720));
}
