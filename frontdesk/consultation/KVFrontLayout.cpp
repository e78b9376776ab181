// The consultation window's boxes, list, buttons, pop-up menu and keys.

#include "frontdesk/consultation/KVFront.h"

#include "core/print/DBF2Excel.h"
#include "core/ui/FontChange.h"
#include "core/ui/GridFont.h"
#include "core/ui/GridLayout.h"
#include "core/ui/KVCalendar.h"
#include "core/ui/PickLabel.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Error.h"
#include "frontdesk/consultation/ConsultationFilters.h"
#include "frontdesk/consultation/ConsultationListModel.h"
#include "frontdesk/consultation/ConsultationRecord.h"
#include "frontdesk/consultation/KVFrontComp.h"
#include "frontdesk/consultation/KVFrontImport.h"
#include "frontdesk/consultation/KVFrontScope.h"
#include "frontdesk/consultation/KVFrontSeek.h"
#include "frontdesk/consultation/KVFrontSet.h"
#include "frontdesk/consultation/KVFrontShared.h"
#include "frontdesk/consultation/KVFrontSort.h"
#include "sms/DataSetRecordSource.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kvfront;

// --- building ------------------------------------------------------------------------

void TFormKVFront::build() {
  // Top bar: clock, views, counter, navigator.
  SpeedButtonClock = new QPushButton(this);
  // The tool tip tells the user that the live refresh of the list stops when the displayed time
  // stops; clicking goes to ClockClick().
  SpeedButtonClock->setFlat(true);
  SpeedButtonClock->setToolTip(QStringLiteral("시간이 멈추면 실시간 화면갱신이 멈춥니다."));
  SpeedButtonClock->setMinimumWidth(200);
  connect(SpeedButtonClock, &QPushButton::clicked, this, &TFormKVFront::ClockClick);

  // A QButtonGroup is exclusive by default, so checking one of the five view buttons unchecks
  // whichever was down before. The handlers connected below need not clear the other buttons.
  ViewButtons = new QButtonGroup(this);
  auto viewButton = [this](const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setCheckable(true);
    b->setAutoDefault(false);
    // A button without focus leaves the keyboard where it was, so a mouse click on a view does not
    // take the cursor out of the list or a box.
    b->setFocusPolicy(Qt::NoFocus);
    ViewButtons->addButton(b);
    return b;
  };
  SpeedButton77YES = viewButton("상담완료 자료만");
  SpeedButton77NOT = viewButton("상담진행 자료만");
  SpeedButton77ALL = viewButton("전체자료");
  SpeedButton10Sam = viewButton("동일한 고객번호");
  SpeedButton05Sam = viewButton("동일한 전화번호");
  connect(SpeedButton77YES, &QPushButton::clicked, this, &TFormKVFront::ShowFinished);
  connect(SpeedButton77NOT, &QPushButton::clicked, this, &TFormKVFront::ShowInProgress);
  connect(SpeedButton77ALL, &QPushButton::clicked, this, &TFormKVFront::ShowAll);
  connect(SpeedButton10Sam, &QPushButton::clicked, this, &TFormKVFront::ShowSameCustomer);
  connect(SpeedButton05Sam, &QPushButton::clicked, this, &TFormKVFront::ShowSameTelephone);

  StaticTextRec = new QLabel(this);
  StaticTextRec->setMinimumWidth(90);
  StaticTextRec->setAlignment(Qt::AlignCenter);
  StaticTextRec->setFrameShape(QFrame::Panel);
  StaticTextRec->setFrameShadow(QFrame::Sunken);

  // The navigator is a plain set of buttons with no link to the table. Every move goes through
  // selectRow(), so the list's current row stays the one source of position.
  DBNavigatorMaster = MakeRecordNavigator(this);
  connect(DBNavigatorMaster.first, &QToolButton::clicked, this, [this] { selectRow(0); });
  // With no current row, row() is -1 and the maximum of 0 and -2 gives row 0; on row 0 it stays
  // there.
  connect(DBNavigatorMaster.prior, &QToolButton::clicked, this, [this] { selectRow(std::max(0, DBGrid1->currentIndex().row() - 1)); });
  connect(DBNavigatorMaster.next, &QToolButton::clicked, this,
          [this] { selectRow(std::min(model_->rowCount() - 1, DBGrid1->currentIndex().row() + 1)); });
  // In a list of 5 rows this asks for row 4. On an empty list rowCount() - 1 is -1, so selectRow()
  // has to cope with a negative row, here and in the next button above.
  connect(DBNavigatorMaster.last, &QToolButton::clicked, this, [this] { selectRow(model_->rowCount() - 1); });
  // Refresh takes the table's record count anew before reloading, and hands reloadList() the
  // current record number rather than a row, because rows can shift when records were added or
  // removed.
  connect(DBNavigatorMaster.refresh, &QToolButton::clicked, this, [this] {
    if (!front_.isOpen()) return;
    KnownRecCount = front_.table().recordCount();
    reloadList(currentRecno());
  });

  auto* top = new QHBoxLayout;
  top->addWidget(SpeedButtonClock);
  for (QPushButton* b : {SpeedButton77YES, SpeedButton77NOT, SpeedButton77ALL, SpeedButton10Sam, SpeedButton05Sam})
    top->addWidget(b);
  // The stretch pushes the counter and the navigator to the right edge.
  top->addStretch(1);
  top->addWidget(StaticTextRec);
  DBNavigatorMaster.addTo(top);

  // The list.
  model_ = new ConsultationListModel(this);
  DBGrid1 = new QTableView(this);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With this policy the view emits customContextMenuRequested instead of opening a menu itself;
  // buildMenu() connects to that signal.
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  DBGrid1->verticalHeader()->setDefaultSectionSize(20);
  DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  DBGrid1->verticalHeader()->setVisible(false);
  DBGrid1->setWordWrap(false);
  // A view has no selection model until a model is attached, so this has to come before the
  // connection to currentRowChanged. Attaching another model later would create a new selection
  // model and lose that connection.
  AttachGridModel(DBGrid1, model_);
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
    // Row changes are ignored while selecting_ is set, during an edit and while the table is
    // closed. Without the edit check, a row change would move the cursor off the record whose
    // boxes are being filled in.
    if (selecting_ || editing() || !front_.isOpen()) return;
    const quint32 r = model_->recordAt(now.row());
    try {
      // Record number 0 stands for no record, as when the current row is gone. The cursor then
      // stays put, while showRecord() below still runs.
      if (r > 0) front_.cursor().go(r);
    } catch (const xbase::Error&) {
    }
    showRecord();
  });
  // A double click counts as the edit button and follows its enabled state, so it does nothing
  // whenever F3 would do nothing.
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
    if (SpeedButtonRep->isEnabled()) EditClick();
  });

  // The record boxes.
  GroupBoxItem = new QGroupBox(kView, this);
  // One row for each edit box. The field number is both the index into xEditKVFront and the suffix
  // of the object name; an empty format means free text limited by length, and with a format the
  // length is not used.
  struct Box {
    int field;
    const char* format;
    int length;
  };
  // The boxes are created in this order, and Qt's default tab order follows creation order.
  // Reordering the rows therefore changes how Tab walks through the record, with the memo and the
  // check box coming last.
  const Box boxes[] = {{1, "9999.99.99", 10}, {2, "99:99", 5},  {3, "", 10},  {4, "", 30},  {5, "####-#########", 14},
                       {6, "", 40},            {7, "9999.99.99", 10}, {8, "99:99", 5}, {9, "", 10}, {10, "", 10},
                       {11, "", 40},           {12, "###-##########", 14}, {13, "", 40}, {14, "", 40}, {15, "", 40},
                       {16, "", 40}};
  for (const Box& b : boxes) {
    auto* e = new TxEdit(GroupBoxItem);
    // The number is padded to two digits, so field 1 becomes xEditKVFront01 and field 12 becomes
    // xEditKVFront12. Code that looks a box up by name depends on this.
    e->setObjectName(QStringLiteral("xEditKVFront%1").arg(b.field, 2, 10, QLatin1Char('0')));
    if (*b.format)
      e->SetTextFormat(QString::fromLatin1(b.format));
    else
      e->setMaxLength(b.length);
    // The window's eventFilter() sees the events of each box before the box does.
    e->installEventFilter(this);
    xEditKVFront[b.field] = e;
  }
  // Box 10 can be neither typed in nor reached by Tab; its text changes only through code. It sits
  // beside box 4 under the same customer label.
  xEditKVFront[10]->setReadOnly(true);
  xEditKVFront[10]->setFocusPolicy(Qt::NoFocus);
  // Leaving box 9, 5 or 12 triggers follow-up work on what was typed. Both telephone boxes share
  // phoneExit(), which is told the field number.
  connect(xEditKVFront[9], &TxEdit::exited, this, &TFormKVFront::processorExit);
  connect(xEditKVFront[5], &TxEdit::exited, this, [this] { phoneExit(5); });
  connect(xEditKVFront[12], &TxEdit::exited, this, [this] { phoneExit(12); });

  // Makes a clickable PickLabel when a pick function is given and a plain QLabel for nullptr,
  // which becomes an empty std::function.
  auto label = [this](const char* text, std::function<void()> pick) -> QLabel* {
    const QString t = QString::fromUtf8(text);
    QLabel* l = pick ? new PickLabel(t, GroupBoxItem, std::move(pick)) : new QLabel(t, GroupBoxItem);
    // The caption decides on the hand cursor, not the pick function: label 4 can be picked but
    // begins with a blank, so no cursor is set for it here.
    if (t.startsWith(QLatin1Char('*'))) l->setCursor(Qt::PointingHandCursor);
    return l;
  };
  FieldLabel[1] = label("*상담일시", [this] { pickDate(1); });
  FieldLabel[3] = label("상 담 자", nullptr);
  FieldLabel[4] = label(" 고객정보", [this] { pickCustomer(); });
  FieldLabel[5] = label(" 전화번호", nullptr);
  FieldLabel[12] = label(" 휴 대 폰", nullptr);
  FieldLabel[6] = label("*상담제목", [this] { pickCode(6); });
  FieldLabel[7] = label("*처리일시", [this] { pickDate(7); });
  FieldLabel[9] = label("*처 리 자", [this] { pickCode(9); });
  FieldLabel[11] = label("*기타사항1", [this] { pickCode(11); });
  FieldLabel[13] = label("*기타사항2", [this] { pickCode(13); });
  FieldLabel[14] = label("*기타사항3", [this] { pickCode(14); });
  FieldLabel[15] = label("*기타사항4", [this] { pickCode(15); });
  FieldLabel[16] = label("*기타사항5", [this] { pickCode(16); });
  // Fields 2, 8 and 10 have no label of their own and point to their partner's, so FieldLabel is
  // filled for 1 to 16. A change made through one index shows for both, and each label must be
  // placed in the grid only once.
  FieldLabel[2] = FieldLabel[1];
  FieldLabel[8] = FieldLabel[7];
  FieldLabel[10] = FieldLabel[4];

  Memo88 = new QPlainTextEdit(GroupBoxItem);
  Memo88->setObjectName(QStringLiteral("Memo88"));
  // Tab moves on to the next control instead of entering a tab character in the memo.
  Memo88->setTabChangesFocus(true);
  CheckBox_KVFront77 = new QCheckBox(QStringLiteral("상담완료된 자료입니다"), GroupBoxItem);

  // Puts two boxes side by side in one grid cell, sharing the width 3 to 2. The new layout has no
  // parent until addLayout() takes it over.
  auto pair = [](QWidget* a, QWidget* b) {
    auto* l = new QHBoxLayout;
    l->setSpacing(2);
    l->addWidget(a, 3);
    l->addWidget(b, 2);
    return l;
  };
  // Six columns: labels stand in 0, 2 and 4, boxes in 1, 3 and 5. The customer pair and the title
  // box span columns 1 to 3, which is why they have no second label in their row.
  auto* fields = new QGridLayout;
  fields->setHorizontalSpacing(6);
  fields->setVerticalSpacing(3);
  fields->addWidget(FieldLabel[1], 0, 0);
  fields->addLayout(pair(xEditKVFront[1], xEditKVFront[2]), 0, 1);
  fields->addWidget(FieldLabel[3], 0, 2);
  fields->addWidget(xEditKVFront[3], 0, 3);
  fields->addWidget(FieldLabel[4], 1, 0);
  fields->addLayout(pair(xEditKVFront[4], xEditKVFront[10]), 1, 1, 1, 3);
  fields->addWidget(FieldLabel[5], 2, 0);
  fields->addWidget(xEditKVFront[5], 2, 1);
  fields->addWidget(FieldLabel[12], 2, 2);
  fields->addWidget(xEditKVFront[12], 2, 3);
  fields->addWidget(FieldLabel[6], 3, 0);
  fields->addWidget(xEditKVFront[6], 3, 1, 1, 3);
  fields->addWidget(FieldLabel[7], 4, 0);
  fields->addLayout(pair(xEditKVFront[7], xEditKVFront[8]), 4, 1);
  fields->addWidget(FieldLabel[9], 4, 2);
  fields->addWidget(xEditKVFront[9], 4, 3);
  fields->addWidget(FieldLabel[11], 0, 4);
  fields->addWidget(xEditKVFront[11], 0, 5);
  fields->addWidget(FieldLabel[13], 1, 4);
  fields->addWidget(xEditKVFront[13], 1, 5);
  fields->addWidget(FieldLabel[14], 2, 4);
  fields->addWidget(xEditKVFront[14], 2, 5);
  fields->addWidget(FieldLabel[15], 3, 4);
  fields->addWidget(xEditKVFront[15], 3, 5);
  fields->addWidget(FieldLabel[16], 4, 4);
  fields->addWidget(xEditKVFront[16], 4, 5);
  // Only the box columns stretch, so extra width goes to the boxes at 3 to 2 to 3 and the labels
  // keep their natural size.
  fields->setColumnStretch(1, 3);
  fields->setColumnStretch(3, 2);
  fields->setColumnStretch(5, 3);
  auto* memoSide = new QVBoxLayout;
  memoSide->addWidget(new QLabel(QStringLiteral("참고사항"), GroupBoxItem));
  memoSide->addWidget(Memo88, 1);
  memoSide->addWidget(CheckBox_KVFront77);
  auto* item = new QHBoxLayout(GroupBoxItem);
  item->addLayout(fields, 3);
  item->addLayout(memoSide, 1);

  // Command buttons.
  auto command = [this](const char* caption, void (TFormKVFront::*slot)()) {
    // As with the view buttons, clicking leaves the focus alone, and without autoDefault a dialog
    // does not let Enter press one of these by accident.
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  // The key in brackets is only caption text; buildKeys() makes it work. Changing a key means
  // changing both places.
  SpeedButtonAdd = command("신규[F2]", &TFormKVFront::NewClick);
  SpeedButtonRep = command("수정[F3]", &TFormKVFront::EditClick);
  SpeedButtonDel = command("삭제[F4]", &TFormKVFront::DeleteClick);
  SpeedButtonFnd = command("검색[F5]", &TFormKVFront::SeekClick);
  SpeedButtonSrt = command("정렬[F6]", &TFormKVFront::SortClick);
  SpeedButtonPrt = command("보고서[F9]", &TFormKVFront::ReportClick);
  SpeedButtonSco = command("다중선택[F11]", &TFormKVFront::ScopeClick);
  SpeedButtonSet = command("환경설정", &TFormKVFront::SettingsClick);
  BitBtnSaveOK = command("저장[F12]", &TFormKVFront::SaveClick);
  BitBtnSaveCancel = command("취소/닫기[Esc]", &TFormKVFront::CancelClick);
  auto* bottom = new QHBoxLayout;
  for (QPushButton* b : {SpeedButtonAdd, SpeedButtonRep, SpeedButtonDel, SpeedButtonFnd, SpeedButtonSrt,
                         SpeedButtonPrt, SpeedButtonSco, SpeedButtonSet})
    bottom->addWidget(b);
  bottom->addStretch(1);
  bottom->addWidget(BitBtnSaveOK);
  bottom->addWidget(BitBtnSaveCancel);

  // The list alone has a stretch factor, so it takes the extra height when the window grows while
  // the record boxes and button rows stay compact.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(DBGrid1, 1);
  layout->addWidget(GroupBoxItem);
  layout->addLayout(bottom);
}

// Uses DBGrid1 both as the home of the F7 action and as the source of the menu request, so build()
// must have run first.
void TFormKVFront::buildMenu() {
  PopupMenuGrid = new QMenu(this);
  auto add = [this](const char* caption, void (TFormKVFront::*slot)()) {
    QAction* a = PopupMenuGrid->addAction(QString::fromUtf8(caption));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  PopUpGuest = add("&1. 고객정보로 이동 - 고객번호가 있는 고객에 한하여 상세정보로 이동합니다", &TFormKVFront::GoToCustomerClick);
  PopUpGuest->setShortcut(QKeySequence(Qt::Key_F7));
  // A widget shortcut fires only while a widget holding the action has the focus. Adding the
  // action to DBGrid1 as well as to the menu is what makes F7 work in the list, without opening
  // the menu; it does not fire from the record boxes.
  PopUpGuest->setShortcutContext(Qt::WidgetShortcut);
  DBGrid1->addAction(PopUpGuest);
  PopupMenuGrid->addSeparator();
  PopUpSendOne = add("&3. 개별문자 - 문자메세지(SMS)를 현재 위치의 한명에게만 전송합니다.", &TFormKVFront::SendOneClick);
  PopUpSendAll = add("&4. 단체문자 - 문자메세지(SMS)를 화면상의 전체를 대상으로 전송합니다.", &TFormKVFront::SendAllClick);
  PopupMenuGrid->addSeparator();
  PopUpComp = add("&5. 일괄삭제 - 상담일자를 지정하여 일괄삭제를 합니다", &TFormKVFront::BulkDeleteClick);
  PopUpSrp3 = add("&6. SRP350 - 현재위치의 상담내역을 영수증프린터(SRP-350)로 출력합니다", &TFormKVFront::ReceiptClick);
  PopUpExpo = add("&7. 엑셀저장하기 - 외부 엑셀파일로 저장합니다", &TFormKVFront::ExportClick);
  PopUpImpo = add("&8. 엑셀가져오기 - 외부 엑셀파일을 불러옵니다", &TFormKVFront::ImportClick);
  PopupMenuGrid->addSeparator();
  PopUpFont = add("&a. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다", &TFormKVFront::FontClick);
  PopUpReset = add("&b. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다", &TFormKVFront::ResetLayoutClick);
  // For a scrolling view the position arrives in viewport coordinates, so it is mapped through
  // viewport(); mapping through the view itself would shift the menu by the header's height. The
  // menu opens only while the list is enabled.
  connect(DBGrid1, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
    if (DBGrid1->isEnabled()) PopupMenuGrid->exec(DBGrid1->viewport()->mapToGlobal(at));
  });
}

// Captures the button pointers, so it must run after build() has created them. Going through
// click() gives a key the same path as the mouse.
void TFormKVFront::buildKeys() {
  // Each key works only while its button is enabled.
  auto key = [this](int k, QPushButton* button) {
    auto* s = new QShortcut(QKeySequence(k), this);
    // The keys work from any control of the active window, including the boxes and the memo.
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, [button] {
      if (button->isEnabled()) button->click();
    });
  };
  key(Qt::Key_F2, SpeedButtonAdd);
  key(Qt::Key_F3, SpeedButtonRep);
  key(Qt::Key_F4, SpeedButtonDel);
  key(Qt::Key_F5, SpeedButtonFnd);
  key(Qt::Key_F6, SpeedButtonSrt);
  key(Qt::Key_F9, SpeedButtonPrt);
  key(Qt::Key_F11, SpeedButtonSco);
  key(Qt::Key_F12, BitBtnSaveOK);
  // The shortcut takes Escape before it reaches the focused control as a key press, so it runs
  // CancelClick() through the button and has no effect while that button is disabled.
  key(Qt::Key_Escape, BitBtnSaveCancel);
}
