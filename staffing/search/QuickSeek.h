#pragma once
// The quick searches of work sites, teams and members (" 빠른검색"): one dialog,
// TFormQuickSeek, told by its family's data (QuickSeekFamily: table, captions,
// columns and messages); TFormPJSiteSeek, TFormPJTeamSeek and TFormPJPartSeek are
// that dialog with their family. The search itself is QuickSeekSearch.
//
// Callers use the wrappers:
//   QuickSeekResult found;
//   if (SearchMember(0, QString(), found)) members.cursor().go(found.RecNo);
//
// The dialog opens its own instance of the table and closes it when it closes.
// Keys (the dialog sees them first): Enter in the search box searches; Alt+1 and
// Alt+2 choose what to search; F8 goes back to the search box; F12, Enter and a
// double-click in the grid choose the current record; Up and Down outside the grid
// move one record and go to the grid; Esc cancels.

#include "core/data/DataSet.h"
#include "core/ui/GridChoiceDialog.h"
#include "core/ui/GridLayout.h"
#include "staffing/search/QuickSeekSearch.h"

#include <QVector>

#include <memory>

class DataSetGridModel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTableView;
class TxEdit;

using TableOpener = void (*)(const QString& folder, DataSet& table, bool commitFull, bool rebuild);

// The table of differences among the three dialogs.
struct QuickSeekFamily {
  const QuickSeekTable* table;  // key, tags, outputs
  TableOpener open;
  QString choice1;          // caption of choice 1
  QString choice2;          // caption of choice 2
  QString sortCaption;      // caption of the order box
  QString numberNotFound;   // "/" found no number
  QVector<GridColumn> columns;
};

const QuickSeekFamily& SiteSeekFamily();
const QuickSeekFamily& TeamSeekFamily();
const QuickSeekFamily& MemberSeekFamily();

class TFormQuickSeek : public GridChoiceDialog {
  Q_OBJECT

 public:
  TFormQuickSeek(const QuickSeekFamily& family, QWidget* parent = nullptr);
  ~TFormQuickSeek() override;

  // Inputs, set before the dialog is shown.
  int FilterActive = 0;
  QString Filter;
  // Output after an OK close, with RecNo.
  QuickSeekResult Result;

  const QuickSeekFamily& family() const { return family_; }
  // The commands, as keys and buttons run them.
  void RunSearch();
  void ChooseRecord() override;  // "선택[F12]"
  void PromptForSearch();
  void ApplySortChoice();
  // The row of the grid that is current (-1 none).
  int currentRow() const;
  DataSetGridModel* model() const { return model_; }
  DataSet& table() { return table_; }

  TxEdit* xEditData = nullptr;
  QLabel* LabelMsg = nullptr;
  QGroupBox* GroupSearch = nullptr;
  QGroupBox* GroupChoice = nullptr;
  QRadioButton* RadioChoice1 = nullptr;
  QRadioButton* RadioChoice2 = nullptr;
  QCheckBox* CheckBoxSort1 = nullptr;
  QCheckBox* CheckBoxNext = nullptr;

 protected:
  void FormShow() override;
  void FormClose() override;
  void clearChoice() override;
  bool handleKey(QKeyEvent* k, QObject* target) override;

 private:
  void showRows(std::uint32_t current);
  void moveTo(int row);
  void syncTable();
  int choice() const;

  const QuickSeekFamily& family_;
  DataSet table_;
  std::unique_ptr<QuickSeekSearch> search_;
  DataSetGridModel* model_ = nullptr;
};

class TFormPJSiteSeek : public TFormQuickSeek {
  Q_OBJECT
 public:
  explicit TFormPJSiteSeek(QWidget* parent = nullptr) : TFormQuickSeek(SiteSeekFamily(), parent) {}
};
class TFormPJTeamSeek : public TFormQuickSeek {
  Q_OBJECT
 public:
  explicit TFormPJTeamSeek(QWidget* parent = nullptr) : TFormQuickSeek(TeamSeekFamily(), parent) {}
};
class TFormPJPartSeek : public TFormQuickSeek {
  Q_OBJECT
 public:
  explicit TFormPJPartSeek(QWidget* parent = nullptr) : TFormQuickSeek(MemberSeekFamily(), parent) {}
};

// The wrappers: the dialog (no owner) with the caller's filter (FilterActive > 0
// starts narrowed to it), shown modally. True with the chosen record in `found` on
// OK; false with found.RecNo 0 otherwise.
bool SearchSite(int FilterActive, const QString& Filter, QuickSeekResult& found);
bool SearchTeam(int FilterActive, const QString& Filter, QuickSeekResult& found);
bool SearchMember(int FilterActive, const QString& Filter, QuickSeekResult& found);
