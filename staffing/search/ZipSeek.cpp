/*
 * Finds a post code and its address, either directly from a complete code or through a search
 * dialog. TxZipCode fills in the dialog's inputs, runs it and copies the picked result into its
 * own fields. Inside the dialog the text goes from the search box through search() into
 * PostCodeRowsModel, which feeds the grid, and PickRow() turns the current row into Result. The
 * model also holds which page is active, and that decides the table searched, the columns shown
 * and the way a row is picked. A page must therefore be set up before its search runs, since
 * setting it empties the rows.
 */
#include "staffing/search/ZipSeek.h"

#include "core/data/RoadAddress.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/ListGrid.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kPrompt = QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다");
const QString kBlankRefused = QStringLiteral("공백으로는 검색이 안됩니다");
// The row limit that search() hands to SearchPostCodes().
constexpr std::size_t kMostRows = 1000;

struct Column {
  const char* title;
  int width;
};
// The order must match the column numbers in PostCodeRowsModel::data(). Columns 0 to 6 hold the
// same fields on both pages; from column 7 the pages differ.
const Column kRoadColumns[] = {{"순번", 44},  {"우편번호", 70}, {"도로명주소", 330}, {"자료위치", 70},
                               {"시도", 90},  {"구군", 130},     {"동", 90},           {"도로명", 120},
                               {"대량배달처", 140}, {"법정동", 90}, {"DDD", 50}};
const Column kLotColumns[] = {{"순번", 44}, {"우편번호", 70}, {"지번주소", 330}, {"자료위치", 70},
                              {"시도", 90}, {"구군", 130},     {"동", 120},        {"DDD", 50}};

}  // namespace

// The rows found, as the grid shows them.
class PostCodeRowsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Rows of one page make no sense under the other's columns, so they go in the same reset. The
  // reset also drops the grid's current cell, leaving PickRow() nothing to pick until the next
  // search.
  void setPage(bool road) {
    beginResetModel();
    road_ = road;
    rows_.clear();
    endResetModel();
  }
  void setRows(std::vector<PostCodeRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  bool road() const { return road_; }
  const std::vector<PostCodeRow>& rows() const { return rows_; }

  // A cell has no children: a valid parent gets 0, as Qt expects of a flat table.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid()) return 0;
    return road_ ? int(std::size(kRoadColumns)) : int(std::size(kLotColumns));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
    return QString::fromUtf8(road_ ? kRoadColumns[section].title : kLotColumns[section].title);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PostCodeRow& r = rows_[std::size_t(index.row())];
    const int c = index.column();
    // Gives the running-number column the look of a fixed heading column.
    if (role == Qt::BackgroundRole && c == 0) return QGuiApplication::palette().brush(QPalette::Button);
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue((c == 0 || c == 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (c) {
      // The number is the place in the list, from 1; the record's number in the table is column 3.
      case 0: return IntToStrPad(index.row() + 1, 4);
      case 1: return r.zipCode;
      case 2: return r.etc;
      case 3: return QString::number(r.recno);
      case 4: return r.sido;
      case 5: return r.gugun;
      case 6: return r.dong;
      default: break;
    }
    // Column 7 is the area code here but the road name on the road page, so the lot page has to be
    // answered before the second switch.
    if (!road_) return c == 7 ? r.ddd : QString();
    switch (c) {
      case 7: return r.dname;
      case 8: return r.dr;
      case 9: return r.bname;
      case 10: return r.ddd;
      default: return {};
    }
  }

 private:
  bool road_ = true;
  std::vector<PostCodeRow> rows_;
};

bool RoadTableInstalled() {
  const QString path = paths::resolvePath(paths::programFolder(), QStringLiteral("ZIPCODE\\ZIPCODE.DBF"));
  // isFile() makes a folder of that name count as missing. The table itself is not opened here;
  // errors from that show up in the search or look-up.
  if (QFileInfo(path).isFile()) return true;
  MessageOk(QStringLiteral("자료실에서 전국도로명주소 우편번호를 다운받아 설치하셔야 합니다"));
  return false;
}

// Leaves pick.moved behind, so a caller that needs that text must work it into address2 first. The
// callers come here only on success; after a false return the fields keep their earlier values.
void TxZipCode::take(const PostCodePick& pick) {
  RoadName = pick.roadName;
  PostCode = pick.postCode;
  Address1 = pick.address1;
  Address2 = pick.address2;
  AreaCode = pick.areaCode;
}

bool TxZipCode::SearchAddress(const QString& searchText, const QString& detail, bool road) {
  if (road && !RoadTableInstalled()) return false;
  TFormZipSeek dialog;
  // The inputs must be in place before exec(), because the first show event reads them and may
  // search at once.
  dialog.RoadPage = road;
  dialog.Detail = detail;
  dialog.InitialSearch = TrimText(searchText);
  if (dialog.exec() != QDialog::Accepted) return false;
  take(dialog.Result);
  return true;
}

bool TxZipCode::SearchPostCode(const QString& postCode, bool road, const QString& detail) {
  if (road && !RoadTableInstalled()) return false;
  const QString p = TrimText(postCode);
  if (IsCompletePostCode(p)) {
    PostCodePick pick;
    try {
      // A complete code that is not found ends here with false and no message; the dialog is not
      // opened as a second try.
      if (!LookupPostCode(road, p, detail, pick)) return false;
    } catch (const xbase::Error& e) {
      MessageOk(QString::fromUtf8(e.what()));
      return false;
    }
    take(pick);
    return true;
  }
  TFormZipSeek dialog;
  dialog.RoadPage = road;
  dialog.Detail = detail;
  // A lone "-" is treated as no input, so that the dialog does not start by searching for a
  // hyphen.
  dialog.InitialSearch = p == QLatin1String("-") ? QString() : p;
  if (dialog.exec() != QDialog::Accepted) return false;
  PostCodePick pick = dialog.Result;
  // Address 2 is the caller's detail, behind what did not fit in line 1.
  pick.address2 = FitAddressLine1(pick.address1 + pick.moved, detail, kAddressLineWidth).line2;
  take(pick);
  return true;
}

TFormZipSeek::TFormZipSeek(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 주소찾기"));
  setObjectName(QStringLiteral("FormZipSeek"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  PageControl = new QTabBar(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->addTab(QStringLiteral(" 도로명 "));
  PageControl->addTab(QStringLiteral(" 지번주소 "));
  // Without focus on the tabs, a click on a page leaves the keyboard where it was.
  PageControl->setFocusPolicy(Qt::NoFocus);

  xEditData = new TxEdit(this);
  xEditData->setObjectName(QStringLiteral("xEditData"));
  xEditData->SetKeyEnter(false);
  xEditData->SetKeyArrow(false);
  xEditData->setMinimumWidth(280);
  BitBtnSeek = new QPushButton(QStringLiteral(" ▷F5"), this);
  BitBtnSeek->setObjectName(QStringLiteral("BitBtnSeek"));
  LabelMsg = new QLabel(kPrompt, this);
  LabelMsg->setObjectName(QStringLiteral("LabelMsg"));
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(xEditData);
  searchRow->addWidget(BitBtnSeek);
  searchRow->addWidget(LabelMsg, 1);

  Grid = new QTableView(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  SetUpListGrid(Grid);
  Grid->setContextMenuPolicy(Qt::NoContextMenu);
  model_ = new PostCodeRowsModel(this);
  Grid->setModel(model_);
  connect(Grid, &QTableView::doubleClicked, this, [this] { PickRow(); });

  BitBtnOK = new QPushButton(QStringLiteral(" 자료선택[F12]"), this);
  BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
  BitBtnCancel = new QPushButton(QStringLiteral("   취소[Esc]"), this);
  BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
  for (QPushButton* b : {BitBtnSeek, BitBtnOK, BitBtnCancel}) {
    // In a QDialog push buttons are auto-default, and Enter would press one of them; here Enter
    // belongs to the search box and the grid.
    b->setAutoDefault(false);
    b->setMinimumHeight(30);
  }
  BitBtnOK->setMinimumWidth(130);
  BitBtnCancel->setMinimumWidth(110);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl);
  layout->addLayout(searchRow);
  layout->addWidget(Grid, 1);
  layout->addLayout(buttons);
  resize(860, 520);

  // Connected after the tabs are added, because adding the first tab already emits currentChanged.
  connect(PageControl, &QTabBar::currentChanged, this, [this](int page) {
    if (page == 0)
      SetUpRoadGrid();
    else
      SetUpLotGrid();
  });
  connect(BitBtnSeek, &QPushButton::clicked, this, [this] { SearchButton(); });
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { PickRow(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The filter sees keys before the child does, so the function keys work wherever the focus is
  // and the grid cannot use up Enter itself.
  xEditData->installEventFilter(this);
  Grid->installEventFilter(this);
  for (QPushButton* b : {BitBtnSeek, BitBtnOK, BitBtnCancel}) b->installEventFilter(this);
}

TFormZipSeek::~TFormZipSeek() = default;

// RoadPage is only the starting page; once the user changes tabs, the model knows the current one.
bool TFormZipSeek::roadPage() const { return model_->road(); }
int TFormZipSeek::rowCount() const { return model_->rowCount(); }
const std::vector<PostCodeRow>& TFormZipSeek::rows() const { return model_->rows(); }

void TFormZipSeek::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TFormZipSeek::FormShow() {
  const quint32 colour = ReadFormColor();
  ApplyFormColor(this, colour);
  PaintFixedCells(Grid, colour);
  {
    // Setting index 1 would emit currentChanged while setting the present index 0 would not.
    // Blocking the signal and calling the set-up below runs it exactly once in both cases.
    const QSignalBlocker block(PageControl);
    PageControl->setCurrentIndex(RoadPage ? 0 : 1);
  }
  if (RoadPage)
    SetUpRoadGrid();
  else
    SetUpLotGrid();
  xReadPosition(this, QStringLiteral("ZipSeek2"), 130, 250);
  if (!InitialSearch.trimmed().isEmpty()) {
    xEditData->SetText(InitialSearch);
    RunSearch();
  } else {
    xEditData->SetText(QString());
  }
  // A search that found rows has already moved the focus to the grid.
  if (model_->rowCount() == 0) xEditData->setFocus();
}

void TFormZipSeek::SetUpRoadGrid() {
  // The page comes first: it changes the column count from 8 to 11 or back, and a width set for a
  // column that does not exist yet is lost.
  model_->setPage(true);
  for (int i = 0; i < int(std::size(kRoadColumns)); ++i) Grid->setColumnWidth(i, kRoadColumns[i].width);
}

void TFormZipSeek::SetUpLotGrid() {
  model_->setPage(false);
  for (int i = 0; i < int(std::size(kLotColumns)); ++i) Grid->setColumnWidth(i, kLotColumns[i].width);
}

void TFormZipSeek::search(bool road) {
  std::vector<PostCodeRow> rows;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString error;
  try {
    DataSet table;
    if (road)
      OpenRoadPostcodeTable(GetDataFolder(), table, false, false);
    else
      OpenLotPostcodeTable(GetDataFolder(), table, false, false);
    rows = SearchPostCodes(table, road, xEditData->Text(), kMostRows);
  } catch (const xbase::Error& e) {
    // The message is kept until the wait cursor is gone and the table is closed. Rows is still
    // empty then, so a failed search also clears the previous result from the grid.
    error = QString::fromUtf8(e.what());
  }
  QApplication::restoreOverrideCursor();
  model_->setRows(std::move(rows));
  if (!error.isEmpty()) {
    MessageOk(error);
    return;
  }
  if (model_->rowCount() > 0) {
    // Makes the first hit current, so Enter or F12 can pick it straight away.
    Grid->setCurrentIndex(model_->index(0, 1));
    Grid->setFocus();
  }
}

// Chooses the table only. Columns and picking follow the model's page, so the call must match
// roadPage(), as RunSearch() makes sure.
void TFormZipSeek::SearchRoad() { search(true); }
void TFormZipSeek::SearchLot() { search(false); }

void TFormZipSeek::RunSearch() {
  // Takes away a refusal left by SearchButton().
  LabelMsg->setText(kPrompt);
  if (roadPage())
    SearchRoad();
  else
    SearchLot();
}

void TFormZipSeek::SearchButton() {
  if (IsBlank(xEditData->Text())) {
    LabelMsg->setText(kBlankRefused);
    xEditData->setFocus();
    return;
  }
  RunSearch();
}

void TFormZipSeek::PickRow() {
  const QModelIndex i = Grid->currentIndex();
  // With no current row the dialog simply stays open.
  if (!i.isValid() || i.row() >= model_->rowCount()) return;
  const PostCodeRow& row = model_->rows()[std::size_t(i.row())];
  // Detail goes into the pick on the lot page only; Result is filled before accept() closes the
  // dialog.
  Result = roadPage() ? PickRoadRow(row) : PickLotRow(row, Detail);
  accept();
}

void TFormZipSeek::done(int result) {
  xWritePosition(this, QStringLiteral("ZipSeek2"), y(), x());
  // Cancelling also wipes a pick from an earlier run of the same dialog, so Result is filled only
  // after an OK close.
  if (result != QDialog::Accepted) Result = PostCodePick();
  QDialog::done(result);
}

bool TFormZipSeek::handleKey(QKeyEvent* k) {
  // The keypad flag is ignored, but with Shift, Ctrl or Alt held the key is left to the normal
  // handling. True means the key is used up.
  if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  switch (k->key()) {
    case Qt::Key_F5: SearchButton(); return true;
    case Qt::Key_F8:
      xEditData->selectAll();
      xEditData->setFocus();
      return true;
    case Qt::Key_F12: PickRow(); return true;
    default: return false;
  }
}

void TFormZipSeek::keyPressEvent(QKeyEvent* e) {
  if (handleKey(e)) return;
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
    e->accept();  // Enter elsewhere does not close the dialog
    return;
  }
  // Escape gets here, and QDialog turns it into reject().
  QDialog::keyPressEvent(e);
}

bool TFormZipSeek::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Returning true stops the event, so keyPressEvent() does not run the same command a second
    // time.
    if (handleKey(k)) return true;
    const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                       (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && watched == xEditData) {
      RunSearch();
      return true;
    }
    if (enter && watched == Grid) {
      PickRow();
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}
