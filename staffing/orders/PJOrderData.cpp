/*
 * Edits one order, new or stored, with the boxes and the grid as views of order_. A command runs
 * ReadBoxes to take over typed texts, lets a function change order_, then shows it again; without
 * the first step typed text would be lost. OpenOrderEntry sets mode, number, day and site before
 * show, because FormShow loads by them once. Site search, member picking and saving wait for
 * loaded_. Saving settles the site number, then the order number, then writes, and closes the
 * window only on success.
 */
#include "staffing/orders/PJOrderData.h"

#include "core/data/FieldKey.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/SystemServices.h"
#include "core/ui/FixedColumnTableView.h"
#include "core/ui/KVCalendar.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Error.h"
#include "staffing/orders/KVGetDateTime.h"
#include "staffing/orders/OrderGrid.h"
#include "staffing/orders/OrderLinesModel.h"
#include "staffing/orders/OrderNumber.h"
#include "staffing/orders/PJOrderPart.h"
#include "staffing/orders/PJOrderSite.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kPositionKey = QStringLiteral("PJOrderData");
// The index matches the radio buttons. The texts are captions and also the values compared with
// order_.checkedStatus, so they cannot be reworded for display alone.
const QString kStatuses[4] = {QStringLiteral("접수"), QStringLiteral("진행"), QStringLiteral("완료"),
                              QStringLiteral("취소")};

QDateTime now() { return appclock::get().now(); }

// The palette is read after SetColor, so whatever that call put into it is kept and only the text
// colour is replaced.
void paintBox(TxEdit* box, quint32 font, quint32 back) {
  box->SetColor(ColorFromWindows(back));
  QPalette p = box->palette();
  p.setColor(QPalette::Text, ColorFromWindows(font));
  box->setPalette(p);
}

// Serves both the check before saving and the callback during it, so the user meets the same
// wording. The order number is trimmed for display only.
QString numberQuestion(const QString& orderNo) {
  return QStringLiteral("접수번호(") + orderNo.trimmed() +
         QStringLiteral(")는\r중복되어서는 안됩니다.!\r\r새로운 접수번호를 자동으로 부여한 후\r저장하겠습니까 ?");
}

}  // namespace

TFormPJOrderData::TFormPJOrderData(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FormPJOrderData"));
  setWindowTitle(QStringLiteral(" 오더관리 > 오더입력"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  // An empty format leaves the box without a mask and 0 bytes sets no length limit; the date and
  // time boxes pass 0 and rely on their mask.
  auto edit = [this](const char* name, const QString& format, int bytes, int width) {
    auto* e = new TxEdit(this);
    e->setObjectName(QLatin1String(name));
    if (!format.isEmpty()) e->SetTextFormat(format);
    if (bytes > 0) e->setMaxLength(bytes);
    e->setMinimumWidth(width);
    return e;
  };
  const QString dateMask = QStringLiteral("9999.99.99"), timeMask = QStringLiteral("99:99");
  xEditD02 = edit("xEditD02", dateMask, 0, 96);
  xEditD03 = edit("xEditD03", timeMask, 0, 56);
  xEditD05 = edit("xEditD05", dateMask, 0, 96);
  xEditD06 = edit("xEditD06", timeMask, 0, 56);
  xEditD07 = edit("xEditD07", dateMask, 0, 96);
  xEditD08 = edit("xEditD08", timeMask, 0, 56);
  xEditD11 = edit("xEditD11", {}, 10, 96);
  xEditD12 = edit("xEditD12", {}, 14, 200);
  xEditD13 = edit("xEditD13", {}, 6, 70);
  xEditD14 = edit("xEditD14", {}, 10, 96);
  // Telephone numbers as the site register stores them (up to 14 characters).
  xEditD15 = edit("xEditD15", {}, 14, 120);
  xEditD16 = edit("xEditD16", {}, 14, 120);
  xEditD17 = edit("xEditD17", {}, 54, 420);
  xEditD18 = edit("xEditD18", {}, 6, 56);

  // The caption is itself the button that opens the calendar for its box. It takes no focus, so
  // Tab goes past it.
  auto dateCaption = [this](const QString& caption, TxEdit* box) {
    auto* b = new QPushButton(caption, this);
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton { color: #000080; text-decoration: underline; border: none; }"));
    connect(b, &QPushButton::clicked, this, [this, box] { PickDateFor(box); });
    return b;
  };
  auto label = [this](const QString& caption) { return new QLabel(caption, this); };

  SpeedButtonSite = new QPushButton(QStringLiteral("현장검색 F5"), this);
  SpeedButtonSite->setObjectName(QStringLiteral("SpeedButtonSite"));
  SpeedButtonSite->setToolTip(QStringLiteral("현장관리에서 상호검색하기:F5"));

  auto* head = new QGridLayout;
  head->addWidget(dateCaption(QStringLiteral("*접수날짜"), xEditD02), 0, 0);
  head->addWidget(xEditD02, 0, 1);
  head->addWidget(label(QStringLiteral("접수시간")), 0, 2);
  head->addWidget(xEditD03, 0, 3);
  head->addWidget(dateCaption(QStringLiteral("*시작날짜"), xEditD05), 1, 0);
  head->addWidget(xEditD05, 1, 1);
  head->addWidget(label(QStringLiteral("시작시간")), 1, 2);
  head->addWidget(xEditD06, 1, 3);
  head->addWidget(dateCaption(QStringLiteral("*종료날짜"), xEditD07), 2, 0);
  head->addWidget(xEditD07, 2, 1);
  head->addWidget(label(QStringLiteral("종료시간")), 2, 2);
  head->addWidget(xEditD08, 2, 3);
  head->setColumnMinimumWidth(4, 16);
  head->addWidget(label(QStringLiteral("현장번호")), 0, 5);
  head->addWidget(xEditD11, 0, 6);
  head->addWidget(SpeedButtonSite, 0, 7);
  head->addWidget(label(QStringLiteral("지역분류")), 0, 8);
  head->addWidget(xEditD13, 0, 9);
  head->addWidget(label(QStringLiteral("상호")), 1, 5);
  head->addWidget(xEditD12, 1, 6, 1, 2);
  head->addWidget(label(QStringLiteral("인건비")), 1, 8);
  head->addWidget(xEditD18, 1, 9);
  head->addWidget(label(QStringLiteral("담 당 자")), 2, 5);
  head->addWidget(xEditD14, 2, 6);
  head->addWidget(label(QStringLiteral("전화번호")), 3, 5);
  head->addWidget(xEditD15, 3, 6);
  head->addWidget(label(QStringLiteral("휴대폰")), 3, 7, Qt::AlignRight);
  head->addWidget(xEditD16, 3, 8, 1, 2);
  auto* remarksCaption = label(QStringLiteral("비고F8"));
  head->addWidget(remarksCaption, 4, 0);
  head->addWidget(xEditD17, 4, 1, 1, 9);

  // Requested workers: type, its code, head count, dispatched.
  auto* requests = new QGridLayout;
  requests->addWidget(label(QStringLiteral("요청구분")), 0, 1);
  requests->addWidget(label(QStringLiteral("인원")), 0, 4);
  requests->addWidget(label(QStringLiteral("파견")), 0, 6);
  // Rows 0 to 4 take their types from the age classes, row 5 from the skill classes. FormShow and
  // ShowCodes make the same split at 5, and the three have to agree.
  for (int i = 0; i < 6; ++i) {
    const std::size_t k = std::size_t(i);
    const QString n = QString::number(i + 1);
    ComboBoxRequest[k] = new QComboBox(this);
    ComboBoxRequest[k]->setObjectName(QStringLiteral("ComboBoxD2") + n);
    ComboBoxRequest[k]->setMinimumWidth(130);
    xEditCode[k] = new TxEdit(this);
    xEditCode[k]->setObjectName(i < 5 ? QStringLiteral("xEditA0") + n : QStringLiteral("xEditT01"));
    // The code follows from the chosen type, so it is shown but cannot be typed or focused.
    xEditCode[k]->setReadOnly(true);
    xEditCode[k]->setFocusPolicy(Qt::NoFocus);
    xEditCode[k]->setAlignment(Qt::AlignCenter);
    xEditCode[k]->setFixedWidth(56);
    ComboBoxCount[k] = new QComboBox(this);
    ComboBoxCount[k]->setObjectName(QStringLiteral("ComboBoxD3") + n);
    // Editable, so a count above 10 can be typed; the list offers 1 to 10 and, last, a blank.
    ComboBoxCount[k]->setEditable(true);
    for (int c = 1; c <= 10; ++c) ComboBoxCount[k]->addItem(QString::number(c));
    ComboBoxCount[k]->addItem(QString());
    ComboBoxCount[k]->setFixedWidth(64);
    xEditSent[k] = new TxEdit(this);
    xEditSent[k]->setObjectName(QStringLiteral("xEditD4") + n);
    xEditSent[k]->setMaxLength(3);
    xEditSent[k]->setAlignment(Qt::AlignRight);
    xEditSent[k]->setFixedWidth(48);
    requests->addWidget(label(i < 5 ? QStringLiteral("요청(%1)").arg(i + 1) : QStringLiteral("특기")), i + 1, 0);
    requests->addWidget(ComboBoxRequest[k], i + 1, 1);
    requests->addWidget(xEditCode[k], i + 1, 2);
    requests->addWidget(label(i < 5 ? QStringLiteral("인원(%1)").arg(i + 1) : QStringLiteral("인원")), i + 1, 3);
    requests->addWidget(ComboBoxCount[k], i + 1, 4);
    requests->addWidget(label(i < 5 ? QStringLiteral("파견(%1)").arg(i + 1) : QStringLiteral("특기파견")), i + 1, 5);
    requests->addWidget(xEditSent[k], i + 1, 6);
    // Reacts to the user's choice only: setComboText blocks this signal, and ShowBoxes calls
    // ShowCodes once for all six rows.
    connect(ComboBoxRequest[k], &QComboBox::currentTextChanged, this, [this] { ShowCodes(); });
  }

  auto* status = new QGroupBox(QStringLiteral("접수상태"), this);
  auto* statusRow = new QHBoxLayout(status);
  for (int i = 0; i < 4; ++i) {
    auto* r = new QRadioButton(kStatuses[i], status);
    r->setObjectName(QStringLiteral("AdvOfficeRadioButtonD%1").arg(i + 1));
    AdvOfficeRadioButton[std::size_t(i)] = r;
    statusRow->addWidget(r);
    // Qt emits clicked for a user's action but not for setChecked, so showing a status does not
    // run its rule.
    connect(r, &QRadioButton::clicked, this, [this, i] { ChooseStatus(kStatuses[i]); });
  }

  SpeedButtonPartTen = new QPushButton(QStringLiteral("멤버배정 F9"), this);
  SpeedButtonPartTen->setObjectName(QStringLiteral("SpeedButtonPartTen"));
  SpeedButtonPartTen->setToolTip(QStringLiteral("파견관리에서 멤버검색하기:F9"));
  BitBtnSaveOk = new QPushButton(QStringLiteral("저장[F12]"), this);
  BitBtnSaveOk->setObjectName(QStringLiteral("BitBtnSaveOk"));
  BitBtnExit = new QPushButton(QStringLiteral("취소[Esc]"), this);
  BitBtnExit->setObjectName(QStringLiteral("BitBtnExit"));
  for (QPushButton* b : {SpeedButtonSite, SpeedButtonPartTen, BitBtnSaveOk, BitBtnExit}) {
    b->setAutoDefault(false);
    b->setMinimumHeight(30);
  }
  for (QPushButton* b : {SpeedButtonPartTen, BitBtnSaveOk, BitBtnExit}) b->setMinimumWidth(120);
  connect(SpeedButtonSite, &QPushButton::clicked, this, [this] { SearchSite(); });
  connect(SpeedButtonPartTen, &QPushButton::clicked, this, [this] { PickMembers(); });
  connect(BitBtnSaveOk, &QPushButton::clicked, this, [this] { SaveOrderData(); });
  connect(BitBtnExit, &QPushButton::clicked, this, &QWidget::close);

  LabelMsg1 = new QLabel(this);
  LabelMsg1->setObjectName(QStringLiteral("LabelMsg1"));
  LabelMsg1->setStyleSheet(QStringLiteral("color: red"));
  LabelMsg1->setWordWrap(true);

  // The status and the commands in one row below the order's boxes, beside the
  // requested workers: the window fits a 1366-pixel screen with every box at its width.
  auto* commands = new QHBoxLayout;
  commands->addWidget(status);
  commands->addWidget(SpeedButtonPartTen);
  commands->addStretch();
  commands->addWidget(BitBtnSaveOk);
  commands->addWidget(BitBtnExit);

  auto* headBox = new QGroupBox(QStringLiteral("오더내용"), this);
  headBox->setLayout(head);
  requests->setRowStretch(7, 1);  // the rows stay together at the top of their box
  auto* requestBox = new QGroupBox(QStringLiteral("요청인원"), this);
  requestBox->setLayout(requests);
  auto* upper = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(headBox);
  left->addWidget(LabelMsg1);
  left->addStretch();
  left->addLayout(commands);
  upper->addLayout(left, 1);
  upper->addWidget(requestBox);

  auto* grid = new FixedColumnTableView(this);
  AdvStringGrid1 = grid;
  AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
  // The model is given these members while they are still empty. Later loads fill the same members
  // and ShowLines calls refresh, so the lines and class lists must be changed in place.
  linesModel_ = new OrderLinesModel(this, order_.lines, areas_, ages_, skills_);
  AdvStringGrid1->setModel(linesModel_);
  SetUpOrderGrid(AdvStringGrid1, {50, 56, 20, 20, 60, 80, 60, 60, 60, 120, 120, 50, 80, 98, 98, 80});
  PopupMenuGrid = MakeOrderGridMenu(this, AdvStringGrid1, QStringLiteral("BRIVOK-오더입력"));
  connect(linesModel_, &OrderLinesModel::boxToggled, this,
          [this](int row, int column, bool checked) { ToggleLineBox(row, column, checked); });
  connect(AdvStringGrid1, &QTableView::doubleClicked, this,
          [this](const QModelIndex& i) { EditLineTime(i.row(), i.column()); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(upper);
  layout->addWidget(AdvStringGrid1, 1);
  resize(1240, 700);

  // The flag tells checkHeaderBox what to test for: true for a date, false for a time.
  for (TxEdit* box : {xEditD02, xEditD05, xEditD07})
    connect(box, &TxEdit::exited, this, [this, box] { checkHeaderBox(box, true); });
  for (TxEdit* box : {xEditD03, xEditD06, xEditD08})
    connect(box, &TxEdit::exited, this, [this, box] { checkHeaderBox(box, false); });
  connect(xEditD11, &TxEdit::exited, this, [this] { LookUpTypedSite(); });
  // Comes last, since findChildren returns only widgets that exist by now. The search goes through
  // all levels, so the edit lines inside the editable combo boxes get the filter too and the
  // function keys work there as well.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TFormPJOrderData::~TFormPJOrderData() = default;

// When the ExecDialog hook is set it supplies the result and the dialog's own loop does not run.
// The site search, the member roster and the time dialog all pass through here.
int TFormPJOrderData::execDialog(QDialog& dialog) { return ExecDialog ? ExecDialog(dialog) : dialog.exec(); }

// Loads once in the window's life; a later show changes nothing. The flag is set before FormShow,
// so a show event arriving during its messages cannot start a second load. closeEvent also uses it
// to know whether there is a position to store.
void TFormPJOrderData::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

// Two failures end the loading early with saving switched off: a table that cannot be opened, and
// a stored order that is not found. Other problems are gathered and shown on the message line
// while the window stays usable.
void TFormPJOrderData::FormShow() {
  ApplyFormColor(this, ReadFormColor());
  folder_ = GetDataFolder();
  LabelMsg1->clear();
  QStringList problems;
  // Each class list is read on its own, so one unreadable table does not keep the others from
  // loading.
  auto load = [&](auto&& read) {
    try {
      read();
    } catch (const xbase::Error& e) {
      problems << QString::fromUtf8(e.what());
    }
  };
  load([&] { areas_ = LoadAreaClasses(folder_); });
  load([&] { ages_ = LoadAgeClasses(folder_); });
  load([&] { skills_ = LoadSkillClasses(folder_); });
  for (int i = 0; i < 6; ++i) {
    QComboBox* box = ComboBoxRequest[std::size_t(i)];
    // Filling the list would otherwise fire currentTextChanged and run ShowCodes half way through.
    // The blank entry added first stands for no request.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(QString());
    for (const TAgeTable& c : i < 5 ? ages_ : skills_) box->addItem(c.BIGO);
  }

  try {
    OpenDayOrderTable(folder_, dayOrders_, false);
    dayOrders_.cursor().setOrder("PJDS01");
    OpenOrderTable(folder_, orders_, true);
  } catch (const xbase::Error& e) {
    problems << QString::fromUtf8(e.what());
    LabelMsg1->setText(problems.join(QLatin1Char(' ')));
    // The number check and the save need these tables. One that did open before the failure is
    // closed by closeEvent.
    BitBtnSaveOk->setEnabled(false);
    xReadPosition(this, kPositionKey, 210, 160);
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }

  order_.businessDay = BusinessDay;
  // Only "REP" loads a stored order; any other mode text starts a new one. SaveOrderData splits on
  // the same test.
  if (EntryMode == QLatin1String("REP")) {
    order_.orderNo = OrderNo;
    bool found = false;
    try {
      found = LoadOrder(folder_, orders_, order_);
    } catch (const xbase::Error& e) {
      problems << QString::fromUtf8(e.what());
    }
    // A read error leaves found false and ends here too. Saving stays off, since the boxes do not
    // hold the stored order and would overwrite it.
    if (!found) {
      loaded_ = false;
      BitBtnSaveOk->setEnabled(false);
      LabelMsg1->setText(QStringLiteral("접수번호(%1)의 오더를 찾을 수 없습니다. 이 창에서는 저장할 수 없습니다.")
                             .arg(OrderNo.trimmed()));
      xReadPosition(this, kPositionKey, 210, 160);
      ShowDatabaseError(false);
      return;
    }
    setWindowTitle(QStringLiteral(" 오더관리 > 오더변경"));
    // The same number in two forms: loadedSite_ exactly as the order stores it, for putting it
    // back unchanged, and appliedSite_ in StoredNumber's form, for comparing. An untouched number
    // is therefore not looked up, and an old order can still be saved when its site is gone from
    // the register.
    loadedSite_ = order_.D11;
    appliedSite_ = StoredNumber(order_.D11);
  } else {
    setWindowTitle(QStringLiteral(" 오더관리 > 오더입력"));
    StartNewOrder(order_, ages_, skills_, now());
    // Assigned again because StartNewOrder is handed the whole order and may reset it.
    order_.businessDay = BusinessDay;
    try {
      // This number is a proposal. SaveOrderData checks it again, as another workstation may have
      // used it by then.
      order_.orderNo = NewOrderNumber(dayOrders_);
    } catch (const xbase::Error& e) {
      problems << QString::fromUtf8(e.what());
    }
    // An order started from a site gets that site's data at once. A number that matches no site is
    // passed over, and the entry opens without one.
    if (!SiteNo.trimmed().isEmpty()) {
      try {
        OrderSite site;
        if (FindOrderSite(folder_, SiteNo, site)) {
          ApplySite(order_, site);
          appliedSite_ = site.number;
        }
      } catch (const xbase::Error& e) {
        problems << QString::fromUtf8(e.what());
      }
    }
  }
  loaded_ = true;
  // Gives a new order's proposed number back through the public member; for a loaded order nothing
  // changes.
  OrderNo = order_.orderNo;
  // The loaded status's radio is checked without running its rule: opening shows the
  // order as stored; a radio's rule runs only on the user's own click.
  order_.checkedStatus = order_.orderStatus.trimmed();
  ShowBoxes();
  ShowRadios();
  ShowLines();
  LabelMsg1->setText(problems.join(QLatin1Char(' ')));
  BitBtnExit->setFocus();
  xReadPosition(this, kPositionKey, 210, 160);
}

// Sets the text without firing currentTextChanged. An editable box takes any text without a new
// list entry: a head count of 12 shows although the list ends at 10.
void TFormPJOrderData::setComboText(QComboBox* box, const QString& text) {
  const QSignalBlocker quiet(box);
  int i = box->findText(text);
  if (i < 0 && !box->isEditable()) {
    // A stored value no longer in the list stays what it is.
    box->addItem(text);
    i = box->count() - 1;
  }
  if (box->isEditable()) box->setEditText(text);
  else box->setCurrentIndex(i);
}

// Overwrites every box from order_, so text typed since the last ReadBoxes is lost; callers that
// react to the user read first.
void TFormPJOrderData::ShowBoxes() {
  xEditD02->SetText(order_.D02);
  xEditD03->SetText(order_.D03);
  xEditD05->SetText(order_.D05);
  xEditD06->SetText(order_.D06);
  xEditD07->SetText(order_.D07);
  xEditD08->SetText(order_.D08);
  xEditD11->SetText(order_.D11);
  xEditD12->SetText(order_.D12);
  xEditD13->SetText(order_.D13);
  xEditD14->SetText(order_.D14);
  xEditD15->SetText(order_.D15);
  xEditD16->SetText(order_.D16);
  xEditD17->SetText(order_.D17);
  xEditD18->SetText(order_.D18);
  for (std::size_t i = 0; i < 6; ++i) {
    setComboText(ComboBoxRequest[i], order_.requests[i]);
    setComboText(ComboBoxCount[i], order_.headCounts[i]);
    xEditSent[i]->SetText(order_.dispatched[i]);
  }
  ShowCodes();
  PaintArea();
  // The boxes show their texts without a selection until the user enters them.
  for (TxEdit* box : {xEditD02, xEditD03, xEditD05, xEditD06, xEditD07, xEditD08})
    if (!box->hasFocus()) box->deselect();
}

// The reverse of ShowBoxes, with the radios added. The grid is left out because its changes go
// straight into order_.lines. The radios set checkedStatus and not orderStatus, and with no radio
// checked it keeps its value.
void TFormPJOrderData::ReadBoxes() {
  order_.D02 = xEditD02->Text();
  order_.D03 = xEditD03->Text();
  order_.D05 = xEditD05->Text();
  order_.D06 = xEditD06->Text();
  order_.D07 = xEditD07->Text();
  order_.D08 = xEditD08->Text();
  order_.D11 = xEditD11->Text();
  order_.D12 = xEditD12->Text();
  order_.D13 = xEditD13->Text();
  order_.D14 = xEditD14->Text();
  order_.D15 = xEditD15->Text();
  order_.D16 = xEditD16->Text();
  order_.D17 = xEditD17->Text();
  order_.D18 = xEditD18->Text();
  for (std::size_t i = 0; i < 6; ++i) {
    order_.requests[i] = ComboBoxRequest[i]->currentText();
    order_.headCounts[i] = ComboBoxCount[i]->currentText();
    order_.dispatched[i] = xEditSent[i]->Text();
  }
  for (std::size_t i = 0; i < 4; ++i)
    if (AdvOfficeRadioButton[i]->isChecked()) order_.checkedStatus = kStatuses[i];
}

// Looks the class up by the text shown, not by list index, since a box may hold a stored name that
// setComboText appended.
void TFormPJOrderData::ShowCodes() {
  for (std::size_t i = 0; i < 6; ++i) {
    const TAgeTable c = FindClassByName(i < 5 ? ages_ : skills_, ComboBoxRequest[i]->currentText());
    xEditCode[i]->SetText(c.CODE);
    paintBox(xEditCode[i], c.FCOLOR, c.COLOR);
  }
}

// Takes the area from the box and not from order_, so the colour also fits a code just typed and
// not yet read.
void TFormPJOrderData::PaintArea() {
  const TAreaTable a = FindAreaClass(areas_, xEditD13->Text(), 10);
  paintBox(xEditD13, a.FCOLOR, a.COLOR);
}

// Shows the status order_ holds, which after ChooseOrderStatus need not be the radio the user
// clicked.
void TFormPJOrderData::ShowRadios() {
  for (std::size_t i = 0; i < 4; ++i) {
    const QSignalBlocker quiet(AdvOfficeRadioButton[i]);
    AdvOfficeRadioButton[i]->setChecked(kStatuses[i] == order_.checkedStatus.trimmed());
  }
}

// The dispatched counts are written again as well, so one that changed together with the lines
// shows at once. Counts the user typed must have been read before.
void TFormPJOrderData::ShowLines() {
  linesModel_->refresh();
  WidenOrderGridColumns(AdvStringGrid1);
  for (std::size_t i = 0; i < 6; ++i) xEditSent[i]->SetText(order_.dispatched[i]);
}

// The clicked radio is already checked here, so ReadBoxes has put the new status into
// checkedStatus before ChooseOrderStatus judges it. Everything is shown again whether or not it
// was accepted, which brings the window back in step with order_ after a refusal.
void TFormPJOrderData::ChooseStatus(const QString& status) {
  if (!loaded_) return;
  ReadBoxes();
  const StatusChoice choice = ChooseOrderStatus(order_, status, now());
  if (!choice.accepted) LabelMsg1->setText(choice.message);
  ShowBoxes();
  ShowRadios();
  ShowLines();
}

// ReadBoxes comes first because ShowLines rewrites the dispatched boxes, and a count typed there
// would be lost.
void TFormPJOrderData::ToggleLineBox(int row, int column, bool checked) {
  ReadBoxes();
  ChangeLineBox(order_, row, column, checked, now());
  ShowLines();
}

// Only column 9 (start) and column 10 (end) open the dialog. A cell holds ten characters of date,
// a blank and five of time, so "YYYY.MM.DD 07:30" splits at positions 0 and 11 into the date and
// "07:30"; an empty cell gives two empty texts.
void TFormPJOrderData::EditLineTime(int row, int column) {
  if ((column != 9 && column != 10) || row < 0 || row >= LineCount()) return;
  const OrderLineInput& l = order_.lines[std::size_t(row)];
  const QString cell = column == 9 ? l.start : l.end;
  TFormKVGetDateTime dialog(this);
  dialog.DateIn = cell.mid(0, 10);
  dialog.TimeIn = cell.mid(11, 5);
  if (execDialog(dialog) != QDialog::Accepted) return;
  ReadBoxes();
  // An empty date clears the cell as a whole; a time is not stored without its date.
  SetLineTime(order_, row, column,
              dialog.DateOut.isEmpty() ? QString() : dialog.DateOut + QLatin1Char(' ') + dialog.TimeOut);
  ShowLines();
}

// The search starts from what stands in the name box. Accepting without a site name counts as a
// cancel. The boxes are read only after the dialog was accepted, so a cancel leaves order_
// untouched.
void TFormPJOrderData::SearchSite() {
  if (!loaded_) return;
  LabelMsg1->clear();
  TFormPJOrderSite dialog(this);
  dialog.SearchText = xEditD12->Text().trimmed();
  if (execDialog(dialog) != QDialog::Accepted || dialog.PickedSiteName.trimmed().isEmpty()) return;
  ReadBoxes();
  OrderSite site;
  // Brought into StoredNumber's form because showSite keeps it in appliedSite_, which is later
  // compared with StoredNumber of the typed text.
  site.number = StoredNumber(dialog.PickedSiteNo);
  site.name = dialog.PickedSiteName;
  site.area = dialog.PickedArea;
  site.contact = dialog.PickedContact;
  site.phone = dialog.PickedPhone;
  site.mobile = dialog.PickedMobile;
  site.grade = dialog.PickedGrade;
  showSite(site);
}

// appliedSite_ records which site the boxes describe. While the typed number still matches it,
// neither leaving the box nor saving looks the site up again, so a contact or telephone number
// altered by hand afterwards is not overwritten.
void TFormPJOrderData::showSite(const OrderSite& site) {
  ApplySite(order_, site);
  appliedSite_ = site.number;
  ShowBoxes();
}

namespace {

QString noSiteText(const QString& typed) {
  return QStringLiteral("현장번호 %1에 해당하는 현장이 없습니다.").arg(typed);
}

}  // namespace

// Compares the spelling as stored, apart from outer blanks. The first test keeps an order without
// a site, or a new one, from matching an empty text.
bool TFormPJOrderData::isLoadedSite(const QString& typed) const {
  return !loadedSite_.trimmed().isEmpty() && typed == loadedSite_.trimmed();
}

// Keeps a number with no site apart from a table that could not be read: the first is for the user
// to mend, the second says nothing about the number and has been reported here already. The site
// is filled for use only with Found, and the pointer must not be null.
TFormPJOrderData::SiteLookup TFormPJOrderData::findTypedSite(const QString& typed, OrderSite* site) {
  try {
    if (FindOrderSite(folder_, typed, *site)) return SiteLookup::Found;
  } catch (const xbase::Error& e) {
    LabelMsg1->setText(QString::fromUtf8(e.what()));
    MessageOk(QString::fromUtf8(e.what()));
    return SiteLookup::Unreadable;
  }
  return SiteLookup::None;
}

// Runs when the number box is left. Blank, applied and originally loaded numbers need no lookup.
// An unknown number stays in its box with a message and can be corrected later; settleSite is what
// stops it from being saved.
void TFormPJOrderData::LookUpTypedSite() {
  if (!loaded_) return;
  const QString typed = xEditD11->Text().trimmed();
  if (typed.isEmpty() || StoredNumber(typed) == appliedSite_ || isLoadedSite(typed)) return;
  OrderSite site;
  switch (findTypedSite(typed, &site)) {
    case SiteLookup::Found:
      ReadBoxes();
      showSite(site);
      LabelMsg1->clear();
      break;
    case SiteLookup::None:
      LabelMsg1->setText(noSiteText(typed) + QStringLiteral(" 현장검색[F5]으로 현장을 고르거나 번호를 고쳐 주십시오."));
      break;
    case SiteLookup::Unreadable:
      break;
  }
}

// The last check of the site number before a save, needed because F12 can be pressed inside the
// box before its exited signal has run. It works on order_.D11, so ReadBoxes must come first.
// False means the save has to stop and the user has been told why.
bool TFormPJOrderData::settleSite() {
  const QString typed = order_.D11.trimmed();
  if (typed.isEmpty()) return true;
  // Tested before appliedSite_: right after loading both match, and the other branch would replace
  // the stored spelling with StoredNumber's form.
  if (isLoadedSite(typed)) {
    order_.D11 = loadedSite_;  // the order's own number, as it is stored
    return true;
  }
  if (StoredNumber(typed) == appliedSite_) {
    order_.D11 = appliedSite_;
    return true;
  }
  OrderSite site;
  switch (findTypedSite(typed, &site)) {
    case SiteLookup::Found:
      // Fills in the site's data before the save goes on, so the order is not written with one
      // site's number and another's name and contact.
      showSite(site);
      return true;
    case SiteLookup::None: {
      const QString text = noSiteText(typed) + QStringLiteral(" 오더를 저장하지 않았습니다.");
      LabelMsg1->setText(text);
      MessageOk(text + QStringLiteral("\r\r현장검색[F5]으로 현장을 고르거나 있는 현장번호를 입력한 후 다시 저장하십시오."));
      xEditD11->setFocus();
      return false;
    }
    case SiteLookup::Unreadable:
      return false;
  }
  return false;
}

void TFormPJOrderData::PickMembers() {
  if (!loaded_) return;
  TFormPJOrderPart roster(this);
  // Blocks this window and not the whole program while the roster is open.
  roster.setWindowModality(Qt::WindowModal);
  roster.PickEnabled = true;
  roster.BusinessDay = BusinessDay;
  roster.ShowMember = Hooks.ShowMember;
  if (execDialog(roster) != QDialog::Accepted || roster.PickedCount == 0) return;
  ReadBoxes();
  // Takes as many members as fit under kMaxOrderLines and returns those left over, who are then
  // named to the user; the ones that fitted stay added.
  const QStringList left = AddPickedMembers(order_, roster.Picked, roster.PickedCount, now());
  ShowLines();
  if (!left.isEmpty())
    MessageOk(QStringLiteral("한 오더에는 %1명까지만 넣을 수 있어 다음 멤버는 추가하지 않았습니다:\r%2")
                  .arg(kMaxOrderLines)
                  .arg(left.join(QStringLiteral(", "))));
}

// With the whole text selected, typing after F8 replaces the remarks.
void TFormPJOrderData::FocusRemarks() {
  xEditD17->setFocus();
  xEditD17->selectAll();
}

// Only the box changes; order_ gets the date at the next ReadBoxes. A cancelled calendar leaves
// the box as it was.
void TFormPJOrderData::PickDateFor(TxEdit* box) {
  QString date = box->Text();
  if (PickDate(date)) box->SetText(date);
}

// Checks a box as it is left. A blank one is accepted, and a wrong text stays in place for
// correction.
void TFormPJOrderData::checkHeaderBox(TxEdit* box, bool date) {
  const QString text = box->Text();
  if (IsBlankOrderText(text) || (date ? IsOrderDate(text) : IsOrderTime(text))) return;
  LabelMsg1->setText(date ? QStringLiteral("날짜(%1)가 올바르지 않습니다. YYYY.MM.DD로 입력하세요.").arg(text.trimmed())
                          : QStringLiteral("시간(%1)이 올바르지 않습니다. 00:00부터 24:00까지 HH:MM으로 입력하세요.")
                                .arg(text.trimmed()));
  // Deferred to the event loop because the focus change that brought us here is still under way
  // and would take the focus off again. With the box as context the call is dropped if the box is
  // destroyed first.
  QTimer::singleShot(0, box, [box] { box->setFocus(); });
}

bool TFormPJOrderData::SaveOrderData() {
  // F12 calls this directly, so the button's disabled state has to be tested here too.
  if (!loaded_ || !BitBtnSaveOk->isEnabled()) {
    if (!loaded_) LabelMsg1->setText(QStringLiteral("불러온 오더가 없으므로 저장할 수 없습니다."));
    return false;
  }
  ReadBoxes();
  if (!settleSite()) return false;
  const bool adding = EntryMode != QLatin1String("REP");
  try {
    // Asks and draws a new number until one is free; a refusal leaves the order unsaved. A changed
    // order keeps its number, and once numberClaimed is set the order is not tested against a
    // number it holds itself.
    while (adding && !order_.numberClaimed && OrderNumberTaken(dayOrders_, order_.orderNo)) {
      if (!MessageYesNo(numberQuestion(order_.orderNo))) return false;
      order_.orderNo = NewOrderNumber(dayOrders_, order_.orderNo);
    }
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return false;
  }
  // Off during the save, so F12 pressed while a question is open cannot start a second save of the
  // same order.
  BitBtnSaveOk->setEnabled(false);
  // Another workstation may take the number between the check and the save.
  const OrderSaveResult result =
      SaveOrderRenumbering(folder_, order_, orders_, dayOrders_, SaveOptions,
                           [](const QString& taken) { return MessageYesNo(numberQuestion(taken)); });
  // The save may have given the order another number, so the public member follows it even when
  // the save fails.
  OrderNo = order_.orderNo;
  BitBtnSaveOk->setEnabled(true);
  if (result.ok()) {
    close();
    return true;
  }
  // The entry stays: the user reads why, mends what is needed and saves again.
  ShowRadios();
  // The message line takes the text up to the first carriage return: of "A\rB" it shows A, while
  // the message box shows both.
  LabelMsg1->setText(result.message.section(QLatin1Char('\r'), 0, 0));
  // A taken number has its own question, so only the other failures open a message box.
  if (result.outcome != OrderSaveOutcome::NumberTaken) MessageOk(result.message);
  return false;
}

// closed_ lets the release run once even if close is called again. The tables are closed before
// the board is asked to refresh, which happens after a cancel as well, but only with both hooks
// set and the board shown. A window that was never shown stores no position.
void TFormPJOrderData::closeEvent(QCloseEvent* e) {
  if (!closed_) {
    closed_ = true;
    orders_.close();
    dayOrders_.close();
    if (shown_) xWritePosition(this, kPositionKey, y(), x());
    if (Hooks.OrderBoardShown && Hooks.RefreshOrders && Hooks.OrderBoardShown()) Hooks.RefreshOrders();
  }
  e->accept();
}

// True means the key is used up. Combinations with Ctrl, Alt or Shift pass through. Esc is handled
// here because a plain QWidget, unlike QDialog, does not close on it.
bool TFormPJOrderData::handleKey(QKeyEvent* k) {
  if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  switch (k->key()) {
    case Qt::Key_F5:
      SearchSite();
      return true;
    case Qt::Key_F8:
      FocusRemarks();
      return true;
    case Qt::Key_F9:
      PickMembers();
      return true;
    case Qt::Key_F12:
      SaveOrderData();
      return true;
    case Qt::Key_Escape:
      close();
      return true;
  }
  return false;
}

// Function keys go first. Enter in a blank date box then opens the calendar, while in a filled box
// it is passed on like other keys.
bool TFormPJOrderData::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (handleKey(k)) return true;
    const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                       (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    for (TxEdit* box : {xEditD02, xEditD05, xEditD07}) {
      if (enter && watched == box && IsBlankOrderText(box->Text())) {
        PickDateFor(box);
        return true;
      }
    }
  }
  // Repaints once the area code is complete, not at each letter. The event is still passed on,
  // since the box needs its own focus handling.
  if (e->type() == QEvent::FocusOut && watched == xEditD13) PaintArea();
  return QWidget::eventFilter(watched, e);
}

// Returns as soon as the window is shown, not when the entry is finished. The window deletes
// itself on closing, so a caller that keeps the pointer needs a guarded one, as the board's
// entries_ are.
TFormPJOrderData* OpenOrderEntry(const OrderEntryHooks& hooks, const QString& entryMode, const QString& orderNo,
                                 const QString& businessDay, const QString& siteNo) {
  auto* window = new TFormPJOrderData;
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Set before show, because changing window flags hides a visible window in Qt.
  window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  window->EntryMode = entryMode;
  window->OrderNo = orderNo;
  window->BusinessDay = businessDay;
  window->SiteNo = siteNo;
  window->Hooks = hooks;
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}
