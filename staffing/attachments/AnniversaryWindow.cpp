/*
 * Lists one owner's anniversaries and lets the user add, change and delete them, keeping the day
 * planner in step with the table. reload() copies the owner's records into the grid model with
 * their record numbers, and positionOnCurrent() uses that number to get from the selected row back
 * to the record. mode_ separates viewing from entering and decides which controls work. A save
 * runs validate(), then updates the planner lines, then writes the record and reloads the list.
 * The owner members must be set before the window is shown, because showEvent() opens the tables
 * and fills the list; done() closes the tables.
 */
#include "staffing/attachments/AnniversaryWindow.h"

#include "core/data/LockedWrite.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/LunarCalendar.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/GridLayout.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "core/ui/xTable.h"
#include "staffing/attachments/AnniversaryCalendarChoice.h"
#include "staffing/attachments/AnniversaryPlanner.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char kPositionKey[] = "KVDays";
const char kGridKey[] = "KVDays";
const QColor kViewColour(0xEB, 0xEB, 0xEB);
const QColor kFirstColumn(0xDA, 0xED, 0xFA);  // 0x00FAEDDA as BGR

// The D.M texts 2..17 of the owner go to these fields, in this order.
const char* const kDMFields[] = {"KVDM02", "KVDM08", "KVDM09", "KVDM11", "KVDM12", "KVDM21", "KVDM22", "KVDM23",
                                 "KVDM24", "KVDM25", "KVDM26", "KVDM31", "KVDM32", "KVDM33", "KVDM39", "KVDM49"};

// The grid and ShowAnniversary() work from copied values and not from the table, so a field they
// use must be listed here or it shows as empty.
const char* const kShownFields[] = {"KVMS02", "KVMS03", "KVMS04", "KVMS05", "KVMS06", "KVMS08", "KVDM05", "KVDM06"};


// The scope key is handed over as CP949 bytes, with its length taken from the encoded text and not
// from the number of characters.
std::string bytesOf(const QString& text) {
  const QByteArray b = cp949::encode(text);
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

}  // namespace

// The anniversaries of the owner, as shown in the grid.
class AnniversaryListModel : public GridColumnsModel {
 public:
  struct Row {
    // Identifies the record behind the row; row numbers shift whenever the list is reloaded, this
    // number does not.
    std::uint32_t recno = 0;
    QHash<QString, QString> values;
  };
  using GridColumnsModel::GridColumnsModel;

  // A table has no child rows, so a valid parent must report none.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_.size(); }
  void setRows(QVector<Row> rows) {
    // A reset makes the view drop its current row, which is why reload() selects one again
    // afterwards.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  const QVector<Row>& rows() const { return rows_; }

 protected:
  QVariant cellData(int row, const QString& field, int role) const override {
    if (row < 0 || row >= rows_.size()) return {};
    if (role == Qt::DisplayRole) return TrimRightText(rows_[row].values.value(field));
    // The test goes by field name, so the colour belongs to the column that comes first in
    // setColumns().
    if (role == Qt::BackgroundRole && field == columns().value(0).field) return kFirstColumn;
    return {};
  }

 private:
  QVector<Row> rows_;
};

TFormKVDays::TFormKVDays(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 기념일관리"));
  setObjectName(QStringLiteral("FormKVDays"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->setDefaultSectionSize(22);
  DBGrid1->verticalHeader()->hide();
  model_ = new AnniversaryListModel(this);
  model_->setColumns({{"KVMS02", QStringLiteral("기념일자"), 84, 'C'},
                      {"KVMS03", QStringLiteral("음"), 30, 'C'},
                      {"KVMS04", QStringLiteral("기념내용"), 150, 'L'},
                      {"KVMS08", QStringLiteral("참고사항"), 130, 'L'},
                      {"KVMS05", QStringLiteral("연중"), 40, 'C'},
                      {"KVDM05", QStringLiteral("양력일자"), 84, 'C'},
                      {"KVDM06", QStringLiteral("음력일자"), 84, 'C'}});
  AttachGridModel(DBGrid1, model_);
  DBGrid1->setMinimumSize(640, 220);
  // Connected after the model is attached, because a view gets a new selection model along with
  // its model. Outside view mode a row change must not overwrite what the user has typed.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (mode_ == Mode::View) ShowAnniversary();
  });

  DBNavigatorMaster = MakeRecordNavigator(this);
  LabelCount = new QLabel(this);
  LabelCount->setObjectName(QStringLiteral("LabelCount"));
  auto* navRow = new QHBoxLayout;
  DBNavigatorMaster.addTo(navRow);
  navRow->addStretch();
  navRow->addWidget(LabelCount);
  // The four buttons may ask for a row outside the list, such as -1 from the first row; GoToRow()
  // brings it back into range.
  connect(DBNavigatorMaster.first, &QToolButton::clicked, this, [this] { GoToRow(0); });
  connect(DBNavigatorMaster.prior, &QToolButton::clicked, this, [this] { GoToRow(DBGrid1->currentIndex().row() - 1); });
  connect(DBNavigatorMaster.next, &QToolButton::clicked, this, [this] { GoToRow(DBGrid1->currentIndex().row() + 1); });
  connect(DBNavigatorMaster.last, &QToolButton::clicked, this, [this] { GoToRow(model_->rowCount() - 1); });
  connect(DBNavigatorMaster.refresh, &QToolButton::clicked, this, [this] {
    const int row = DBGrid1->currentIndex().row();
    // The selected record is remembered by number, so it stays selected even if other users'
    // changes have moved it. Without a selection 0 is passed, which leads to the first row.
    reload(row >= 0 && row < model_->rows().size() ? model_->rows()[row].recno : 0);
    ShowAnniversary();
  });

  GroupEdit = new QGroupBox(QStringLiteral("자료조회"), this);
  xEditDate = new TxEdit(GroupEdit);
  xEditDate->setObjectName(QStringLiteral("xEditDate"));
  xEditDate->SetTextFormat(QStringLiteral("9999.99.99"));
  xEditDate->setFixedWidth(100);
  xEditYang = new TxEdit(GroupEdit);
  xEditYang->setObjectName(QStringLiteral("xEditYang"));
  xEditYang->setMaxLength(2);
  xEditYang->setFixedWidth(36);
  xEditContent = new TxEdit(GroupEdit);
  xEditContent->setObjectName(QStringLiteral("xEditContent"));
  xEditContent->setMaxLength(20);
  xEditNote = new TxEdit(GroupEdit);
  xEditNote->setObjectName(QStringLiteral("xEditNote"));
  xEditNote->setMaxLength(16);
  LabelYang = new QPushButton(QStringLiteral("*양음구분 "), GroupEdit);
  LabelContent = new QPushButton(QStringLiteral("*기념내용 "), GroupEdit);
  // These captions act as buttons but take no focus, so Tab still runs from one entry field to the
  // next.
  for (QPushButton* b : {LabelYang, LabelContent}) {
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
  }
  RadioOnce = new QRadioButton(QStringLiteral("일회행사 (해당년도)"), GroupEdit);
  RadioYearly = new QRadioButton(QStringLiteral("연중행사 (매년시행)"), GroupEdit);
  auto* form = new QGridLayout(GroupEdit);
  form->addWidget(new QLabel(QStringLiteral(" 기념일자 "), GroupEdit), 0, 0);
  form->addWidget(xEditDate, 0, 1);
  form->addWidget(LabelYang, 0, 2);
  form->addWidget(xEditYang, 0, 3);
  form->addWidget(LabelContent, 1, 0);
  form->addWidget(xEditContent, 1, 1, 1, 3);
  form->addWidget(new QLabel(QStringLiteral(" 참고사항 "), GroupEdit), 2, 0);
  form->addWidget(xEditNote, 2, 1, 1, 3);
  form->addWidget(RadioOnce, 3, 1, 1, 3);
  form->addWidget(RadioYearly, 4, 1, 1, 3);
  connect(LabelYang, &QPushButton::clicked, this, [this] {
    ChooseCalendar();
    // The focus moves on whether a calendar was chosen or the choice was cancelled.
    xEditContent->setFocus();
  });
  connect(LabelContent, &QPushButton::clicked, this, [this] { ChooseContent(); });
  // The filter sees Enter before the field does, which lets eventFilter() open a chooser instead.
  xEditYang->installEventFilter(this);
  xEditContent->installEventFilter(this);

  CheckBoxOnce = new QCheckBox(QStringLiteral("일회행사를 초기값으로 지정"), this);
  auto button = [this](const QString& text) {
    auto* b = new QPushButton(text, this);
    // Otherwise Enter in an entry field could press one of these buttons.
    b->setAutoDefault(false);
    b->setMinimumHeight(28);
    return b;
  };
  BitBtnNew = button(QStringLiteral("신규입력[F2]"));
  BitBtnEdit = button(QStringLiteral("자료수정[F3]"));
  BitBtnDelete = button(QStringLiteral("자료삭제[F4]"));
  BitBtnClose = button(QStringLiteral("작업완료[Esc]"));
  BitBtnSave = button(QStringLiteral("자료저장[F12]"));
  BitBtnCancel = button(QStringLiteral("저장취소[Esc]"));
  connect(BitBtnNew, &QPushButton::clicked, this, [this] { NewAnniversary(); });
  connect(BitBtnEdit, &QPushButton::clicked, this, [this] { EditAnniversary(); });
  connect(BitBtnDelete, &QPushButton::clicked, this, [this] { DeleteAnniversary(); });
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtnSave, &QPushButton::clicked, this, [this] { SaveAnniversary(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, [this] { CancelEdit(); });

  auto* side = new QVBoxLayout;
  side->addWidget(GroupEdit);
  side->addWidget(CheckBoxOnce);
  side->addStretch();
  auto* commands = new QGridLayout;
  commands->addWidget(BitBtnNew, 0, 0);
  commands->addWidget(BitBtnEdit, 0, 1);
  commands->addWidget(BitBtnDelete, 1, 0);
  commands->addWidget(BitBtnClose, 1, 1);
  commands->addWidget(BitBtnSave, 2, 0);
  commands->addWidget(BitBtnCancel, 2, 1);
  side->addLayout(commands);

  auto* left = new QVBoxLayout;
  left->addWidget(DBGrid1, 1);
  left->addLayout(navRow);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(left, 1);
  layout->addLayout(side);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TFormKVDays::~TFormKVDays() = default;

// The leading :: is needed because inside the class the plain name means this member. The folder
// is read afresh, since dataFolder_ is not filled until the window is first shown.
void TFormKVDays::PostPlannerLine(const QString& mode, const QString& date, const QString& content,
                                  const QString& note, const QString& name, const QString& calendar) {
  ::PostPlannerLine(mode, date, content, note, name, calendar, GetDataFolder());
}

void TFormKVDays::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Show events can repeat while the window is open, and the tables must be opened once per
  // opening. done() clears the flag, so a reused window opens them again.
  if (shown_) return;
  shown_ = true;
  ApplyFormColor(this, ReadFormColor());
  dataFolder_ = GetDataFolder();
  try {
    // The owner table is optional: without an opener it stays closed and SaveAnniversary() stores
    // empty texts in the fields of kDMFields.
    if (OpenOwnerTable) {
      OpenOwnerTable(dataFolder_, ownerTable_, false, false);
      if (!OwnerKeyTag.isEmpty()) ownerTable_.cursor().setOrder(OwnerKeyTag.toStdString());
    }
    OpenAnniversaryTable(dataFolder_, days_, true, false);
  } catch (const xbase::Error& error) {
    // With days_ closed the rest of this method still works: reload() yields an empty list, and
    // EnterViewMode() leaves the new, edit and delete buttons disabled.
    days_.close();
    MessageOk(QString::fromUtf8(error.what()));
  }
  reload(0);
  EnterViewMode();
  ShowAnniversary();
  LoadGridLayout(QString::fromLatin1(kGridKey), DBGrid1);
  xReadPosition(this, QString::fromLatin1(kPositionKey), 180, 190);
  // The setting holds "D" for one-time events and "Y" otherwise; when it is absent the box stays
  // unchecked.
  CheckBoxOnce->setChecked(ReadStringSetting(QStringLiteral("KVDays"), QStringLiteral("DataA"), QStringLiteral("Y")) ==
                           QLatin1String("D"));
}

// Rebuilds the list from the table and selects the record keepRecno, or the first row when that
// record is not in the list. A closed table or a blank owner gives an empty list.
void TFormKVDays::reload(std::uint32_t keepRecno) {
  QVector<AnniversaryListModel::Row> rows;
  if (days_.isOpen() && !IsBlank(OwnerKey)) {
    xbase::Cursor& c = days_.cursor();
    // The scope applies to the active order, so the order is set first.
    c.setOrder(std::string("KVMS01"));
    const std::string key = bytesOf(OwnerKey);
    c.setScope(key, key);
    for (c.first(); !c.eof(); c.next()) {
      // The whole owner text is checked again, so only this owner's records get in, whatever the
      // scope lets through. Blanks at the end are ignored on both sides.
      if (TrimRightText(days_.text("KVMS01")) != TrimRightText(OwnerKey)) continue;
      AnniversaryListModel::Row row;
      row.recno = c.recno();
      for (const char* field : kShownFields) row.values.insert(QString::fromLatin1(field), days_.text(field));
      rows.push_back(row);
    }
  }
  model_->setRows(rows);
  // Must be set before the current row: selecting a row can call ShowAnniversary() at once, and
  // that shows the count.
  count_ = rows.size();
  int select = 0;
  for (int i = 0; i < rows.size(); ++i)
    if (rows[i].recno == keepRecno) select = i;
  if (count_ > 0) DBGrid1->setCurrentIndex(model_->index(select, 0));
}

void TFormKVDays::GoToRow(int row) {
  // With no rows the upper bound below would be -1, under the lower one, which std::clamp does not
  // allow.
  if (count_ == 0) return;
  row = std::clamp(row, 0, count_ - 1);
  DBGrid1->setCurrentIndex(model_->index(row, 0));
  // Called directly as well, because choosing the row that is already current sends no change
  // signal.
  ShowAnniversary();
}

// Moves days_ to the record of the selected row, so that callers can read its fields straight
// afterwards. False when nothing is selected, the table is closed, or the record has been deleted
// since the list was loaded.
bool TFormKVDays::positionOnCurrent() {
  const int row = DBGrid1->currentIndex().row();
  if (!days_.isOpen() || row < 0 || row >= model_->rows().size()) return false;
  days_.cursor().go(model_->rows()[row].recno);
  return !days_.cursor().eof() && !days_.cursor().deleted();
}

void TFormKVDays::ShowAnniversary() {
  const int row = DBGrid1->currentIndex().row();
  // An empty list reads "0 / 0", and rows are counted from 1 for the user.
  LabelCount->setText(QStringLiteral("%1 / %2").arg(count_ == 0 ? 0 : row + 1).arg(count_));
  if (row < 0 || row >= model_->rows().size()) {
    ClearForNew();
    return;
  }
  // These are the values from the last reload, so cancelling an edit restores them without reading
  // the table. In KVMS05 only "N" means a one-time event; a blank counts as yearly.
  const auto& v = model_->rows()[row].values;
  xEditDate->SetText(v.value("KVMS02"));
  xEditYang->SetText(TrimText(v.value("KVMS03")));
  xEditContent->SetText(TrimText(v.value("KVMS04")));
  xEditNote->SetText(TrimText(v.value("KVMS08")));
  (TrimText(v.value("KVMS05")) == QLatin1String("N") ? RadioOnce : RadioYearly)->setChecked(true);
}

void TFormKVDays::ClearForNew() {
  // A new entry starts with the repetition the user has set as the default in CheckBoxOnce.
  for (TxEdit* e : {xEditDate, xEditYang, xEditContent, xEditNote}) e->Clear();
  (CheckBoxOnce->isChecked() ? RadioOnce : RadioYearly)->setChecked(true);
}

void TFormKVDays::EnterViewMode() {
  mode_ = Mode::View;
  const bool open = days_.isOpen();
  GroupEdit->setTitle(QStringLiteral("자료조회"));
  DBGrid1->setEnabled(true);
  DBNavigatorMaster.setEnabled(true);
  // The enabled state is also the permission check: NewAnniversary(), EditAnniversary() and
  // DeleteAnniversary() return at once when their button is disabled, so the function keys are
  // covered as well.
  BitBtnNew->setEnabled(open && HasAddRight());
  BitBtnEdit->setEnabled(open && HasEditRight());
  BitBtnDelete->setEnabled(open && HasDeleteRight());
  BitBtnClose->setEnabled(true);
  for (TxEdit* e : {xEditDate, xEditYang, xEditContent, xEditNote}) {
    e->SetColor(kViewColour);
    // Read-only rather than disabled, so the text can still be selected and copied.
    e->setReadOnly(true);
  }
  // The list type is spelled out because the widgets are of different classes and a plain braced
  // list could not deduce a common one.
  for (QWidget* w : std::initializer_list<QWidget*>{RadioOnce, RadioYearly, LabelYang, LabelContent, BitBtnSave,
                                                    BitBtnCancel})
    w->setEnabled(false);
  DBGrid1->setFocus();
}

void TFormKVDays::EnterEditMode(Mode mode) {
  mode_ = mode;
  GroupEdit->setTitle(mode == Mode::New ? QStringLiteral("신규입력") : QStringLiteral("자료수정"));
  // SaveAnniversary() finds the record again through the selected row, so the selection must not
  // move while an edit is open.
  DBGrid1->setEnabled(false);
  DBNavigatorMaster.setEnabled(false);
  for (QPushButton* b : {BitBtnNew, BitBtnEdit, BitBtnDelete, BitBtnClose}) b->setEnabled(false);
  for (TxEdit* e : {xEditDate, xEditYang, xEditContent, xEditNote}) {
    e->setReadOnly(false);
    e->SetColor(Qt::white);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{RadioOnce, RadioYearly, LabelYang, LabelContent, BitBtnSave,
                                                    BitBtnCancel})
    w->setEnabled(true);
  xEditDate->setFocus();
  xEditDate->selectAll();
}

void TFormKVDays::NewAnniversary() {
  if (!BitBtnNew->isEnabled()) return;
  EnterEditMode(Mode::New);
  // The fields still hold the row that was selected, so they are emptied for the new entry.
  ClearForNew();
  xEditDate->setFocus();
}

void TFormKVDays::EditAnniversary() {
  if (!BitBtnEdit->isEnabled()) return;
  // The list may be older than the table, so the record is looked up before the fields are opened.
  if (count_ == 0 || !positionOnCurrent()) {
    MessageOk(QStringLiteral("수정할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  EnterEditMode(Mode::Edit);
}

void TFormKVDays::CancelEdit() {
  ShowAnniversary();
  EnterViewMode();
}

void TFormKVDays::ChooseCalendar() {
  if (mode_ == Mode::View) return;
  TFormKVStatYang choice(this);
  // "Not known" puts two blanks into the field; validate() trims them and turns an empty field
  // back into two blanks.
  if (choice.exec() == QDialog::Accepted) xEditYang->SetText(choice.Choice);
}

void TFormKVDays::ChooseContent() {
  if (mode_ == Mode::View) return;
  TxTable pick;
  pick.setFolder(dataFolder_);
  if (pick.Execute(QStringLiteral("KVMS04"))) xEditContent->SetText(pick.Text());
}

// Checks the entry and sets calendar to the value to be stored. It runs before anything is
// written, so a refusal leaves planner and table as they were; calendar is meaningful only when
// the result is true.
bool TFormKVDays::validate(QString& calendar) {
  const QString date = xEditDate->Text();
  const QString yang = TrimText(xEditYang->Text());
  if (yang == QStringLiteral("양") || yang == QStringLiteral("음"))
    calendar = yang;
  else if (yang.isEmpty())
    calendar = QStringLiteral("  ");
  else {
    MessageOk(QStringLiteral("양음구분은 \"양\", \"음\" 또는 빈칸이어야 합니다."));
    xEditYang->setFocus();
    return false;
  }
  const DateTextFields d = ReadDateTextFields(date);
  // The day limit depends on the calendar. A solar date must exist, so 2023.02.29 is refused; a
  // lunar day may go up to 30, the longest lunar month; with a blank calendar up to 31 is accepted
  // in any month.
  bool ok = d.year >= 1 && d.month >= 1 && d.month <= 12 && d.day >= 1;
  if (ok && calendar == QStringLiteral("양")) ok = QDate(d.year, d.month, d.day).isValid();
  if (ok && calendar != QStringLiteral("양")) ok = d.day <= (calendar == QStringLiteral("음") ? 30 : 31);
  if (!ok) {
    MessageOk(QStringLiteral("기념일자 %1 은(는) 올바른 날짜가 아닙니다.\r\r확인 후 다시 입력하십시오.").arg(date));
    xEditDate->setFocus();
    return false;
  }
  // A date with plausible fields may still have no planner day, as when its lunar year lies
  // outside the conversion table.
  if (PlannerDayOf(date, calendar).isEmpty()) {
    MessageOk(QStringLiteral("음력 %1 은(는) 양력으로 바꿀 수 없습니다 (%2년~%3년).\r\r확인 후 다시 입력하십시오.")
                  .arg(date)
                  .arg(lunar::kFirstYear)
                  .arg(lunar::kLastYear));
    xEditDate->setFocus();
    return false;
  }
  // Text is stored in CP949, so characters without a code there are reported here, before saving.
  // Content and note are the free texts of the form.
  const QString bad = cp949::unencodable(xEditContent->Text() + xEditNote->Text());
  if (!bad.isEmpty()) {
    MessageOk(QStringLiteral("저장할 수 없는 글자가 있습니다: %1\r\r이 글자를 지우거나 바꾼 뒤 다시 저장하십시오.").arg(bad));
    return false;
  }
  return true;
}

// A yearly anniversary has a line on its own date and one on this year's occurrence; a one-time
// event has only the first. Adding and removing both come through here, so they follow the same
// rule.
void TFormKVDays::writePlannerLines(const QString& mode, const QString& date, const QString& calendar,
                                    const QString& content, const QString& note, const QString& name, bool yearly) {
  ::PostPlannerLine(mode, date, content, note, name, calendar, dataFolder_);
  // Positions count from 1, so six characters from position 5 of "1990.05.03" are ".05.03"; in
  // 2024 this gives "2024.05.03". If the date itself is already in 2024, both days are equal and
  // the second line is left out.
  const QString thisYear = QString::number(appclock::get().today().year()) + CopyPadded(date, 5, 6);
  if (yearly && PlannerDayOf(thisYear, calendar) != PlannerDayOf(date, calendar))
    ::PostPlannerLine(mode, thisYear, content, note, name, calendar, dataFolder_);
}

bool TFormKVDays::SaveAnniversary() {
  if (mode_ == Mode::View || !days_.isOpen()) return false;
  QString calendar;
  if (!validate(calendar)) return false;
  const int year = appclock::get().today().year();
  const QString date = xEditDate->Text();
  const QString content = TrimText(xEditContent->Text());
  const QString note = TrimText(xEditNote->Text());
  const bool yearly = RadioYearly->isChecked();
  // The first character of the key is stored apart in KVDM13 and the rest in KVMS00, while KVMS01
  // takes the whole: "A123" gives "A" and "123".
  const QString number = OwnerKey.mid(1);

  // Padded to 17 entries, so that indexes 1 to 16 exist below even when the owner table is closed
  // or fewer texts come back.
  QStringList dm;
  if (FillDMRecord && ownerTable_.isOpen()) dm = FillDMRecord(ownerTable_, number);
  while (dm.size() < 17) dm << QString();

  xbase::Cursor& c = days_.cursor();
  try {
    if (mode_ == Mode::Edit) {
      // Another user may have deleted the record during the edit. This also places the cursor on
      // it, which the reads below depend on.
      if (!positionOnCurrent()) {
        MessageOk(QStringLiteral("수정할 자료가 없습니다. 다른 사용자가 삭제했을 수 있습니다."));
        return false;
      }
      // The old lines are taken out with the stored values, not those in the form, because a line
      // is found by its exact text and day. This has to happen before the record is overwritten.
      writePlannerLines(QStringLiteral("D"), days_.text("KVMS02"), days_.text("KVMS03"), days_.text("KVMS04"),
                        days_.text("KVMS08"), days_.text("KVMS06"), TrimText(days_.text("KVMS05")) != QLatin1String("N"));
    }
    // The planner comes before the record: an xbase::Error here jumps to the handler, and the
    // record is not written.
    writePlannerLines(QStringLiteral("A"), date, calendar, content, note, OwnerName, yearly);

    // This year's occurrence.
    const QString monthDay = CopyPadded(date, 5, 6);
    bool leap = false;
    QString solar, lunarDate;
    if (calendar == QStringLiteral("양")) {
      // PlannerDayOf() also settles a day that this year lacks: 2024.02.29 becomes 2025.02.28 in
      // 2025.
      solar = PlannerDayOf(QString::number(year) + monthDay, calendar);
      lunarDate = ConvertLunarSolar(solar, leap, QStringLiteral("N"));
    } else {
      lunarDate = QString::number(year) + monthDay;
      solar = ConvertLunarSolar(lunarDate, leap, QStringLiteral("R"));
      // A lunar date late in its year can fall in the next solar year, and then the previous lunar
      // year is used. In 2023, lunar 2023.12.15 is solar 2024.01.25, so lunar 2022.12.15, solar
      // 2023.01.06, is taken.
      if (solar.left(4).toInt() > year) {
        lunarDate = QString::asprintf("%4d", year - 1) + monthDay;
        solar = ConvertLunarSolar(lunarDate, leap, QStringLiteral("R"));
      }
    }

    // A new record has nothing to lock yet; an existing one is locked before WriteLocked() changes
    // it.
    if (mode_ != Mode::New) c.lockRecord();
    auto write = [&] {
      days_.setText("KVMS00", number);
      days_.setText("KVMS01", OwnerKey);
      days_.setText("KVMS02", date);
      // Month and day alone: "1990.05.03" gives "05.03".
      days_.setText("KVMS02M", CopyPadded(date, 6, 5));
      days_.setText("KVMS03", calendar);
      days_.setText("KVMS04", content);
      days_.setText("KVMS05", yearly ? QStringLiteral("Y") : QStringLiteral("N"));
      days_.setText("KVMS06", OwnerName);
      days_.setText("KVMS08", note);
      // The starting year counts as 1: for 1990 in 2024 this is 2024 - 1990 + 1 = 35, padded on
      // the left to three places. A date in the coming year gives 0.
      days_.setText("KVDM04", QString::asprintf("%3d", year - ReadDateTextFields(date).year + 1));
      days_.setText("KVDM05", solar);
      days_.setText("KVDM06", lunarDate);
      days_.setText("KVDM13", OwnerKey.left(1));
      // The list counts from 0, so text 2 is dm[1] and goes to the first field; dm[0] is not
      // stored.
      for (int i = 0; i < 16; ++i) days_.setText(kDMFields[i], dm[i + 1]);
    };
    if (mode_ == Mode::New)
      WriteNewRecord(c, write);  // written whole or not at all
    else
      WriteLocked(c, write);
  } catch (const xbase::Error& error) {
    MessageOk(QString::fromUtf8(error.what()));
    return false;
  }
  // The saved record is selected by its number, since its place in the list may have changed. The
  // entry mode is still on here, so the selection does not refill the form; the ShowAnniversary()
  // call below does.
  reload(c.recno());
  EnterViewMode();
  ShowAnniversary();
  return true;
}

bool TFormKVDays::DeleteAnniversary() {
  if (!BitBtnDelete->isEnabled()) return false;
  // As with editing, the record may have gone since the list was loaded. Success leaves the cursor
  // on it for the reads that follow.
  if (count_ == 0 || !positionOnCurrent()) {
    MessageOk(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return false;
  }
  const QString date = days_.text("KVMS02");
  if (!MessageYesNo(date + QStringLiteral(" / ") + days_.text("KVMS04") + QStringLiteral("\r\r") +
                    QStringLiteral("확실히 삭제하겠습니까?")))
    return false;
  xbase::Cursor& c = days_.cursor();
  try {
    // The planner lines go first, while the record still holds the values they are found by.
    writePlannerLines(QStringLiteral("D"), date, days_.text("KVMS03"), days_.text("KVMS04"), days_.text("KVMS08"),
                      days_.text("KVMS06"), TrimText(days_.text("KVMS05")) != QLatin1String("N"));
    c.lockRecord();
    c.remove();
    c.unlockRecord();
    c.commit();
  } catch (const xbase::Error& error) {
    // Releasing the lock can fail as well; that second error is swallowed so that the user sees
    // the one that stopped the deletion.
    try {
      if (c.locked()) c.unlockRecord();
    } catch (...) {
    }
    MessageOk(QString::fromUtf8(error.what()));
    return false;
  }
  // Kept before reload(0), which selects the first row. The row that moved up is selected instead,
  // or the new last one: after deleting index 4 of five rows, min(4, 3) gives 3.
  const int row = DBGrid1->currentIndex().row();
  reload(0);
  if (count_ > 0) DBGrid1->setCurrentIndex(model_->index(std::min(row, count_ - 1), 0));
  ShowAnniversary();
  return true;
}

// While entering, Enter in an empty calendar or content field opens its chooser, and the key is
// used up. With text in the field it takes its normal course.
bool TFormKVDays::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && mode_ != Mode::View) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == xEditYang && IsBlank(xEditYang->Text())) {
        ChooseCalendar();
        return true;
      }
      if (watched == xEditContent && IsBlank(xEditContent->Text())) {
        ChooseContent();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, e);
}

void TFormKVDays::keyPressEvent(QKeyEvent* e) {
  auto press = [](QPushButton* b) {
    // Going through the button makes a key obey the same state as a click, so F12 does nothing in
    // view mode and F2 nothing while entering.
    if (b->isEnabled()) b->click();
  };
  switch (e->key()) {
    case Qt::Key_F2: press(BitBtnNew); return;
    case Qt::Key_F3: press(BitBtnEdit); return;
    case Qt::Key_F4: press(BitBtnDelete); return;
    case Qt::Key_F12: press(BitBtnSave); return;
    case Qt::Key_Escape:
      // QDialog would close the window on Esc; during an entry it must only abandon the entry.
      if (mode_ == Mode::View)
        reject();
      else
        CancelEdit();
      return;
    default: QDialog::keyPressEvent(e);
  }
}

void TFormKVDays::done(int result) {
  // Limits the closing work to once per opening and skips it for a window that was never shown.
  if (shown_) {
    // Asked before days_ is closed below; when the table could not be opened, the saved layout is
    // left alone.
    if (days_.isOpen()) SaveGridLayout(QString::fromLatin1(kGridKey), DBGrid1);
    ownerTable_.close();
    days_.close();
    xWritePosition(this, QString::fromLatin1(kPositionKey), y(), x());
    WriteStringSetting(QStringLiteral("KVDays"), QStringLiteral("DataA"),
                       CheckBoxOnce->isChecked() ? QStringLiteral("D") : QStringLiteral("Y"));
    // Lets the next showEvent() open the tables and read the settings again.
    shown_ = false;
  }
  QDialog::done(result);
}
