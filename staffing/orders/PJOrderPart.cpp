/*
 * Shows a modal roster of members for one business day, narrowed by area, team and age class, and
 * hands the ticked ones back to the caller. The first show loads the class tables, sets the
 * starting filters and lists the members. A click on a filter button changes the filter state and
 * lists again through ListMembers, which reads the attendance and member tables and refills the
 * grid's model. Picking copies the ticked rows into Picked and PickedCount and accepts the dialog;
 * leaving it otherwise empties both. The filter texts and the 1-based Selected numbers must change
 * together, since one drives the list and the other the marked buttons.
 */
#include "staffing/orders/PJOrderPart.h"

#include "core/data/StaffingOpeners.h"
#include "core/lib/BusinessDay.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/FixedColumnTableView.h"
#include "core/ui/WindowSettings.h"
#include "engine/xbase/Error.h"
#include "staffing/orders/OrderGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kPositionKey = QStringLiteral("PJOrderPart");
constexpr quint32 kSilver = 0xC0C0C0;
constexpr quint32 kLightGrey = 0xEBEBEB;
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kYellow = 0x00FFFF;  // 0x00BBGGRR

// Style sheets need the #rrggbb form, so the Windows byte order is turned round here: kYellow,
// 0x00FFFF, becomes #ffff00.
QString cssColour(quint32 windows) { return ColorFromWindows(windows).name(); }

// Sets caption and colours afresh, so an earlier selection edge is lost. The callers here pass
// selected as false and leave the marking to paintButtons, which must therefore run after them.
void styleButton(QPushButton* b, const QString& caption, quint32 font, quint32 back, bool selected) {
  b->setText(caption);
  // The selected button of a row stands out with its shadow: a dark, thick edge.
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background-color: %2; border: %3; border-radius: 6px; "
                                  "padding: 2px; font-weight: bold; }")
                       .arg(cssColour(font), cssColour(back),
                            selected ? QStringLiteral("3px solid #404040") : QStringLiteral("1px solid #a0a0a0")));
}

}  // namespace

// Table model of the roster grid: one RosterRow per line plus a tick for each. Column numbers are
// fixed and shared by the titles, the data switch, the colour rules and the widths given in the
// dialog's constructor, so a column added or moved has to change in all of them.
class RosterModel : public QAbstractTableModel {
 public:
  RosterModel(QObject* parent, const std::vector<TAreaTable>& areas, const std::vector<TAgeTable>& ages,
              const std::vector<TTukTable>& skills)
      : QAbstractTableModel(parent), areas_(areas), ages_(ages), skills_(skills) {}

  // Replaces the whole list. Ticks are held by row number, not by member, so they start again as
  // false with every new list; ticked_ must stay as long as rows_ because both are read with the
  // same index.
  void setRows(std::vector<RosterRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    ticked_.assign(rows_.size(), false);
    endResetModel();
  }
  const std::vector<RosterRow>& rows() const { return rows_; }
  const std::vector<bool>& ticked() const { return ticked_; }
  void setTicked(int row, bool on) {
    // A busy row can't be ticked by any route, be it the check box or SetTicked from outside; a
    // row number out of range is ignored.
    if (row < 0 || row >= int(rows_.size()) || RosterRowBusy(rows_[std::size_t(row)])) return;
    ticked_[std::size_t(row)] = on;
    // Columns 1 and 2 are both repainted because the tick turns the background of both yellow.
    emit dataChanged(index(row, 1), index(row, 2));
  }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 19; }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    static const char* const kTitles[19] = {"순번",     "파견",     "멤버",     "AGE",      "SPE",
                                            "지역",     "팀명",     "누적",     "선불",     "현장상호",
                                            "접수일시", "시작일시", "종료일시", "상태",     "멤버번호",
                                            "연령구분", "특기구분", "접수번호", "소속번호"};
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 19)
      return QString::fromUtf8(kTitles[section]);
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A busy row gets no check box here, and data() returns no check state for it either; the two
    // have to agree.
    if (index.column() == 1 && index.row() < int(rows_.size()) && !RosterRowBusy(rows_[std::size_t(index.row())]))
      f |= Qt::ItemIsUserCheckable;
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::CheckStateRole || index.column() != 1) return false;
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const int row = index.row();
    if (row < 0 || row >= int(rows_.size())) return {};
    const RosterRow& r = rows_[std::size_t(row)];
    const int col = index.column();
    const bool busy = RosterRowBusy(r);
    // Stripes by the number shown, not the index: the first row (1) is light grey, the second (2)
    // white.
    const quint32 zebra = (row + 1) % 2 == 0 ? kWhite : kLightGrey;
    if (role == Qt::CheckStateRole) {
      if (col == 1 && !busy) return ticked_[std::size_t(row)] ? Qt::Checked : Qt::Unchecked;
      // An empty value, rather than Unchecked, keeps the view from drawing a check box in the
      // other columns and on busy rows.
      return {};
    }
    if (role == Qt::TextAlignmentRole) {
      if (col == 0 || col == 7 || col == 8) return int(Qt::AlignRight | Qt::AlignVCenter);
      if (col == 3 || col == 4) return int(Qt::AlignCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
      const bool fore = role == Qt::ForegroundRole;
      if (col == 1 || col == 2) {
        // No font colour is given for the tick and name columns, so the view's default stays; a
        // ticked row shows by its yellow background, which replaces the stripe.
        if (fore) return {};
        return ColorFromWindows(ticked_[std::size_t(row)] ? kYellow : zebra);
      }
      if (col >= 3 && col <= 5) {
        quint32 f = 0, b = zebra;
        bool found = false;
        // The area is looked up by the row's area text, the age and skill by class name. The
        // lookup result counts as found when its key text is filled: CODE for an area, BIGO for
        // the other two.
        if (col == 5) {
          const TAreaTable a = FindAreaClass(areas_, r.area, 10);
          found = !a.CODE.isEmpty();
          f = a.FCOLOR, b = a.COLOR;
        } else {
          const TAgeTable c = FindClassByName(col == 3 ? ages_ : skills_, col == 3 ? r.ageClass : r.skillClass);
          found = !c.BIGO.isEmpty();
          f = c.FCOLOR, b = c.COLOR;
        }
        // A class that is not in its table falls back to the stripe with the default font, instead
        // of the zero colours of an empty record, which would be black on black.
        if (!found) return fore ? QVariant() : QVariant(ColorFromWindows(zebra));
        return ColorFromWindows(fore ? f : b);
      }
      return {};
    }
    if (role != Qt::DisplayRole) return {};
    switch (col) {
      // Padded to four places, so row 7 reads as three blanks and a 7.
      case 0: return QStringLiteral("%1").arg(row + 1, 4);
      case 1: return busy ? QString() : QStringLiteral("선택");
      case 2: return r.name.trimmed();
      // Columns 3 and 4 show the short CODE of the class, while columns 15 and 16 carry the class
      // name as the row holds it.
      case 3: return FindClassByName(ages_, r.ageClass).CODE;
      case 4: return FindClassByName(skills_, r.skillClass).CODE;
      case 5: return r.area;
      case 6: return r.teamName.trimmed();
      // One decimal in a field of six: 12.5 becomes two blanks and 12.5.
      case 7: return QString::asprintf("%6.1f", r.points);
      case 8: return r.advance;
      case 9: return r.siteName.trimmed();
      case 10: return r.received.trimmed();
      case 11: return r.start.trimmed();
      case 12: return r.end.trimmed();
      case 13: return r.status;
      case 14: return r.memberNo.trimmed();
      case 15: return r.ageClass;
      case 16: return r.skillClass;
      case 17: return r.orderNo.trimmed();
      case 18: return r.teamNo.trimmed();
    }
    return {};
  }

 private:
  // References to the dialog's own vectors. The model is built while they are still empty and sees
  // the classes once FormShow has loaded them, without being told.
  const std::vector<TAreaTable>& areas_;
  const std::vector<TAgeTable>& ages_;
  const std::vector<TTukTable>& skills_;
  std::vector<RosterRow> rows_;
  std::vector<bool> ticked_;
};

TFormPJOrderPart::TFormPJOrderPart(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormPJOrderPart"));
  setWindowTitle(QStringLiteral(" 파견관리 > 오더입력 > 파견관리"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  SpeedButtonDate = new QPushButton(this);
  SpeedButtonDate->setObjectName(QStringLiteral("SpeedButtonDate"));
  SpeedButtonDate->setMinimumWidth(190);
  LabelShow = new QLabel(this);
  LabelShow->setObjectName(QStringLiteral("LabelShow"));
  QFont bold = LabelShow->font();
  bold.setBold(true);
  LabelShow->setFont(bold);
  RadioButtonPoints = new QRadioButton(QStringLiteral("누적순"), this);
  RadioButtonPoints->setObjectName(QStringLiteral("RadioButtonPoints"));
  RadioButtonPoints->setChecked(true);
  RadioButtonWait = new QRadioButton(QStringLiteral("대기시간순"), this);
  RadioButtonWait->setObjectName(QStringLiteral("RadioButtonWait"));
  SpeedButtonPart = new QPushButton(QStringLiteral("멤버관리"), this);
  SpeedButtonPart->setObjectName(QStringLiteral("SpeedButtonPart"));
  auto* top = new QHBoxLayout;
  top->addWidget(SpeedButtonDate);
  top->addWidget(LabelShow, 1);
  top->addWidget(RadioButtonPoints);
  top->addWidget(RadioButtonWait);
  top->addWidget(SpeedButtonPart);

  auto* buttons = new QGridLayout;
  // Generic because the rows differ in length: eleven buttons for area and team, six for age.
  // Names count from 01 and the tag from 1, so index 0 of the area row is AdvSmoothButtonArea01
  // with tag 1.
  auto makeRow = [&](auto& row, const char* name, int line) {
    for (int i = 0; i < int(row.size()); ++i) {
      auto* b = new QPushButton(this);
      b->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i + 1, 2, 10, QLatin1Char('0')));
      b->setAutoDefault(false);
      // Filter buttons take no focus, so after a click the arrow keys still move in the grid.
      b->setFocusPolicy(Qt::NoFocus);
      b->setMinimumSize(72, 34);
      b->setProperty("tag", i + 1);
      row[std::size_t(i)] = b;
      buttons->addWidget(b, line, i);
    }
  };
  makeRow(AdvSmoothButtonArea, "AdvSmoothButtonArea", 0);
  makeRow(AdvSmoothButtonTeam, "AdvSmoothButtonTeam", 1);
  makeRow(AdvSmoothButtonAge, "AdvSmoothButtonAge", 2);
  // "전체" of the age row stands under the other rows' "전체".
  buttons->removeWidget(AdvSmoothButtonAge[5]);
  buttons->addWidget(AdvSmoothButtonAge[5], 2, 10);
  for (int i = 0; i < 11; ++i) {
    // The click handlers take the 1-based tag, hence i + 1; tag 11 is the button for all.
    connect(AdvSmoothButtonArea[std::size_t(i)], &QPushButton::clicked, this, [this, i] { ClickArea(i + 1); });
    connect(AdvSmoothButtonTeam[std::size_t(i)], &QPushButton::clicked, this, [this, i] { ClickTeam(i + 1); });
  }
  for (int i = 0; i < 6; ++i)
    connect(AdvSmoothButtonAge[std::size_t(i)], &QPushButton::clicked, this, [this, i] { ClickAge(i + 1); });

  auto* grid = new FixedColumnTableView(this);
  AdvStringGrid1 = grid;
  AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
  model_ = new RosterModel(this, areas_, ages_, skills_);
  AdvStringGrid1->setModel(model_);
  // Nineteen widths in the model's column order, one for each column.
  SetUpOrderGrid(AdvStringGrid1, {50, 60, 76, 20, 20, 60, 80, 50, 56, 160, 120, 120, 120, 44, 80, 90, 90, 120, 80});
  PopupMenuGrid = MakeOrderGridMenu(this, AdvStringGrid1, QStringLiteral("BRIVOK-파견관리"));
  connect(AdvStringGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    // Column 1 is left out because two quick clicks on the check box would otherwise open the
    // member register.
    if (i.column() != 1) ShowMemberRegister(i.row());
  });

  BitBtnSaveOk = new QPushButton(QStringLiteral("선택[F12]"), this);
  BitBtnSaveOk->setObjectName(QStringLiteral("BitBtnSaveOk"));
  BitBtnExit = new QPushButton(QStringLiteral("취소[Esc]"), this);
  BitBtnExit->setObjectName(QStringLiteral("BitBtnExit"));
  for (QPushButton* b : {BitBtnSaveOk, BitBtnExit, SpeedButtonDate, SpeedButtonPart}) b->setAutoDefault(false);
  BitBtnSaveOk->setMinimumSize(110, 30);
  BitBtnExit->setMinimumSize(110, 30);
  connect(BitBtnSaveOk, &QPushButton::clicked, this, [this] { PickMembers(); });
  connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(SpeedButtonPart, &QPushButton::clicked, this, [this] { ShowMemberRegister(-1); });
  // Bound to clicked and not toggled: one change of the pair toggles both radios and would read
  // the tables twice.
  connect(RadioButtonPoints, &QRadioButton::clicked, this, [this] { ListMembers(); });
  connect(RadioButtonWait, &QRadioButton::clicked, this, [this] { ListMembers(); });
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(BitBtnSaveOk);
  bottom->addWidget(BitBtnExit);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  layout->addWidget(AdvStringGrid1, 1);
  layout->addLayout(bottom);
  resize(1180, 640);

  // Has to come after the child widgets are made, since findChildren sees just those that exist
  // now. The filter lets F12 and Esc reach handleKey before the focused grid or button uses them.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TFormPJOrderPart::~TFormPJOrderPart() = default;

const std::vector<RosterRow>& TFormPJOrderPart::rows() const { return model_->rows(); }

void TFormPJOrderPart::SetTicked(int row, bool ticked) { model_->setTicked(row, ticked); }

void TFormPJOrderPart::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The set-up runs on the first show alone; hiding and showing the same dialog again keeps its
  // filters and list.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

// The order matters: classes first, then the area buttons, which choose the starting area, then
// the team buttons, which depend on it, and the list last, as it needs the three filters. Errors
// are told at the end, when the window is filled and in place.
void TFormPJOrderPart::FormShow() {
  const quint32 colour = ReadFormColor();
  ApplyFormColor(this, colour);
  const QString folder = GetDataFolder();
  if (BusinessDay.trimmed().isEmpty()) BusinessDay = ReadBusinessDay();
  // A day that doesn't parse is passed on as a null date, so the caption is still built.
  SpeedButtonDate->setText(QStringLiteral("영업일 %1 (%2)")
                               .arg(BusinessDay, WeekdayName(ParseDateText(BusinessDay).value_or(QDate()))));
  BitBtnSaveOk->setEnabled(PickEnabled);
  QStringList errors;
  // Each table is read under its own catch, so one that fails leaves its vector as it was and the
  // others still load; the messages are gathered into one.
  auto load = [&](auto&& read) {
    try {
      read();
    } catch (const xbase::Error& e) {
      errors << QString::fromUtf8(e.what());
    }
  };
  load([&] { areas_ = LoadAreaClasses(folder); });
  load([&] { ages_ = LoadAgeClasses(folder, 5); });
  load([&] { skills_ = LoadSkillClasses(folder); });
  load([&] { teams_ = LoadTeamClasses(folder); });
  AgeFilter = kRosterAll;
  SelectedAge = 6;
  // An empty area filter is the signal for ShowAreaButtons to choose the first area.
  AreaFilter.clear();
  TeamFilter.clear();
  ShowAreaButtons();
  ShowTeamButtons();
  ShowAgeButtons();
  ListMembers();
  xReadPosition(this, kPositionKey, 120, 30);
  if (!errors.isEmpty()) MessageOk(errors.join(QStringLiteral("\r")));
}

void TFormPJOrderPart::ShowAreaButtons() {
  for (int i = 0; i < 10; ++i) {
    QPushButton* b = AdvSmoothButtonArea[std::size_t(i)];
    if (i < int(areas_.size())) {
      b->setVisible(true);
      styleButton(b, areas_[std::size_t(i)].CODE, areas_[std::size_t(i)].FCOLOR, areas_[std::size_t(i)].COLOR, false);
    } else {
      styleButton(b, QString(), 0, kLightGrey, false);
      b->setVisible(false);
    }
  }
  styleButton(AdvSmoothButtonArea[10], kRosterAll, 0, kSilver, false);
  // Taken when no area is chosen yet: the first button's caption becomes the filter. With no areas
  // loaded that caption is blank, and the choice moves to button 11, all areas.
  if (AreaFilter.isEmpty()) {
    AreaFilter = AdvSmoothButtonArea[0]->text().trimmed();
    SelectedArea = 1;
    if (AreaFilter.isEmpty()) {  // no areas at all
      AreaFilter = kRosterAll;
      SelectedArea = 11;
    }
  }
}

// Shows up to ten teams of the chosen area, in table order, or the first ten of the whole table
// when all areas are chosen. The team filter is set anew each time, because the former team may
// not belong to the new area.
void TFormPJOrderPart::ShowTeamButtons() {
  quint32 font = 0, back = kSilver;
  if (AreaFilter != kRosterAll && SelectedArea >= 1 && SelectedArea <= int(areas_.size()) && SelectedArea <= 10) {
    // SelectedArea counts from 1: button 3 takes its colours from areas_[2]. Button 11 keeps black
    // on silver.
    font = areas_[std::size_t(SelectedArea - 1)].FCOLOR;
    back = areas_[std::size_t(SelectedArea - 1)].COLOR;
  }
  int shown = 0;
  for (const TTeamTable& t : teams_) {
    if (shown >= 10) break;
    if (AreaFilter != kRosterAll && t.Area != AreaFilter) continue;
    styleButton(AdvSmoothButtonTeam[std::size_t(shown)], t.TeamName, font, back, false);
    ++shown;
  }
  // Unused team buttons stay visible but blank, unlike those of the area and age rows; ClickTeam
  // ignores them by their empty caption.
  for (int i = shown; i < 10; ++i) styleButton(AdvSmoothButtonTeam[std::size_t(i)], QString(), font, back, false);
  styleButton(AdvSmoothButtonTeam[10], kRosterAll, 0, kSilver, false);
  if (AreaFilter != kRosterAll) {
    // An area without teams has a blank first button, which makes TeamFilter blank too.
    TeamFilter = AdvSmoothButtonTeam[0]->text().trimmed();
    SelectedTeam = 1;
  } else {
    TeamFilter = kRosterAll;
    SelectedTeam = 11;
  }
}

void TFormPJOrderPart::ShowAgeButtons() {
  for (int i = 0; i < 5; ++i) {
    QPushButton* b = AdvSmoothButtonAge[std::size_t(i)];
    if (i < int(ages_.size())) {
      b->setVisible(true);
      styleButton(b, ages_[std::size_t(i)].CODE, ages_[std::size_t(i)].FCOLOR, ages_[std::size_t(i)].COLOR, false);
    } else {
      styleButton(b, QString(), 0, kLightGrey, false);
      b->setVisible(false);
    }
  }
  styleButton(AdvSmoothButtonAge[5], kRosterAll, 0, kSilver, false);
}

// Swaps just the border part of each button's style sheet, so its class colours stay.
void TFormPJOrderPart::paintButtons() {
  auto mark = [](QPushButton* b, bool selected) {
    QString css = b->styleSheet();
    // These two texts must match the borders in styleButton letter for letter; otherwise the
    // replace finds nothing and the selection no longer shows.
    const QString thick = QStringLiteral("3px solid #404040"), thin = QStringLiteral("1px solid #a0a0a0");
    css.replace(selected ? thin : thick, selected ? thick : thin);
    b->setStyleSheet(css);
  };
  for (int i = 0; i < 11; ++i) mark(AdvSmoothButtonArea[std::size_t(i)], SelectedArea == i + 1);
  for (int i = 0; i < 11; ++i) mark(AdvSmoothButtonTeam[std::size_t(i)], SelectedTeam == i + 1);
  for (int i = 0; i < 6; ++i) mark(AdvSmoothButtonAge[std::size_t(i)], SelectedAge == i + 1);
}

// Reads the tables anew at every call, so each change of filter or sorting shows current records.
// If reading fails the grid is emptied rather than left with rows that don't fit the label above
// it.
void TFormPJOrderPart::ListMembers() {
  LabelShow->setText(AreaFilter + QStringLiteral(" > ") + TeamFilter + QStringLiteral(" > ") + AgeFilter);
  paintButtons();
  RosterFilter filter;
  filter.area = AreaFilter;
  filter.team = TeamFilter;
  filter.age = AgeFilter;
  filter.byWaitingTime = RadioButtonWait->isChecked();
  std::vector<RosterRow> rows;
  QString error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    DataSet roster, members;
    OpenAttendanceTable(GetDataFolder(), roster, false);
    OpenMemberTable(GetDataFolder(), members, false);
    rows = ListRoster(roster, BusinessDay, filter, 1000, &members);
  } catch (const xbase::Error& e) {
    error = QString::fromUtf8(e.what());
  }
  // Restored before the message at the end, which would otherwise open under the wait cursor.
  QApplication::restoreOverrideCursor();
  model_->setRows(std::move(rows));
  WidenOrderGridColumns(AdvStringGrid1);
  if (model_->rowCount() > 0) {
    // Makes the first row current, so the member register button has a member to open without a
    // click in the grid.
    AdvStringGrid1->setCurrentIndex(model_->index(0, 2));
    AdvStringGrid1->setFocus();
  }
  if (!error.isEmpty()) MessageOk(error);
}

void TFormPJOrderPart::ClickArea(int tag) {
  if (tag < 1 || tag > 11) return;
  const QString caption = AdvSmoothButtonArea[std::size_t(tag - 1)]->text().trimmed();
  if (caption.isEmpty()) return;
  AreaFilter = caption;
  SelectedArea = tag;
  // Needs AreaFilter and SelectedArea already set. It also moves the team to the area's first one,
  // while the age filter stays.
  ShowTeamButtons();
  ListMembers();
}

void TFormPJOrderPart::ClickTeam(int tag) {
  if (tag < 1 || tag > 11) return;
  const QString caption = AdvSmoothButtonTeam[std::size_t(tag - 1)]->text().trimmed();
  if (caption.isEmpty()) return;
  TeamFilter = caption;
  SelectedTeam = tag;
  ListMembers();
}

void TFormPJOrderPart::ClickAge(int tag) {
  if (tag < 1 || tag > 6) return;
  if (tag == 6) {
    AgeFilter = kRosterAll;
  } else {
    if (tag > int(ages_.size())) return;
    // The filter takes BIGO, the class name, although the button shows CODE: tag 2 filters by
    // ages_[1].BIGO.
    AgeFilter = ages_[std::size_t(tag - 1)].BIGO;
  }
  SelectedAge = tag;
  ListMembers();
}

void TFormPJOrderPart::PickMembers() {
  // F12 arrives here without passing through the button, so its enabled state is tested again;
  // this is what keeps a roster opened with PickEnabled false from returning members.
  if (!BitBtnSaveOk->isEnabled()) return;
  QString message;
  TPartArray picked;
  // Picks into a local array, so a refusal shows its message and leaves the dialog open with
  // Picked untouched.
  if (!PickRosterRows(model_->rows(), model_->ticked(), picked, &message)) {
    MessageOk(message);
    return;
  }
  Picked = picked;
  PickedCount = picked.count();
  accept();
}

void TFormPJOrderPart::ShowMemberRegister(int row) {
  // A negative row means the grid's current one, as the button above the grid asks for; a double
  // click gives its own row. With no current row nothing happens.
  if (row < 0) row = AdvStringGrid1->currentIndex().isValid() ? AdvStringGrid1->currentIndex().row() : -1;
  const std::vector<RosterRow>& rs = model_->rows();
  if (row < 0 || row >= int(rs.size())) return;
  if (!ShowMember) {
    MessageOk(QStringLiteral("멤버관리 창은 아직 이 시스템에서 열 수 없습니다."));
    return;
  }
  ShowMember(rs[std::size_t(row)].memberNo);
}

// Accept, reject and closing the window all end here. Any result but Accepted empties the picks,
// so a caller never finds members after a cancel.
void TFormPJOrderPart::done(int result) {
  if (result != QDialog::Accepted) {
    BitBtnSaveOk->setEnabled(false);
    Picked.clear();
    PickedCount = 0;
  }
  // Top comes before left in this call.
  xWritePosition(this, kPositionKey, y(), x());
  QDialog::done(result);
}

bool TFormPJOrderPart::handleKey(QKeyEvent* k) {
  // Keys held with Shift, Ctrl or Alt are passed on; the keypad flag is masked out because it is
  // no real modifier.
  if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  if (k->key() == Qt::Key_F12) {
    PickMembers();
    return true;
  }
  if (k->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  return false;
}

bool TFormPJOrderPart::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(e))) return true;
  return QDialog::eventFilter(watched, e);
}

// Covers keys that reach the dialog itself, which is not among the filtered children.
void TFormPJOrderPart::keyPressEvent(QKeyEvent* e) {
  if (handleKey(e)) return;
  // Enter is swallowed because QDialog would pass it to a default button; members are picked by
  // F12 or the button.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}
