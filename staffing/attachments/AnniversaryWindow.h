#pragma once
// TFormKVDays: the anniversaries of one record (KVMS.DBF) with their day-planner
// lines. No command of the program opens it; a host that offers it sets the host
// fields below, shows it modally and frees it.
//
// Planner lines: an anniversary's line stands on its own day; a yearly one ("연중행사")
// dated in another year also stands on this year's day. Saving an edit removes the
// stored anniversary's lines and adds the new ones; deleting removes them. The
// cascade deletes use PostPlannerLine (AnniversaryPlanner.h) without the window.

#include "core/data/DataSet.h"
#include "core/ui/RecordNavigator.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class TxEdit;
class AnniversaryListModel;

class TFormKVDays : public QDialog {
  Q_OBJECT

 public:
  enum class Mode { View, New, Edit };

  explicit TFormKVDays(QWidget* parent = nullptr);
  ~TFormKVDays() override;

  // Host fields, set before the window is shown.
  QString OwnerKey;   // kind letter + number as stored ("P        12")
  QString OwnerName;
  std::function<void(const QString& folder, DataSet& table, bool commitFull, bool rebuild)> OpenOwnerTable;
  QString OwnerKeyTag;  // tag of the owner's number in that table
  // The owner's D.M data (17 texts, see the anniversary table) from the owner table.
  std::function<QStringList(DataSet& ownerTable, const QString& number)> FillDMRecord;

  // Adds ("A") or removes ("D") one anniversary's planner line in the data folder.
  static void PostPlannerLine(const QString& mode, const QString& date, const QString& content,
                              const QString& note, const QString& name, const QString& calendar);

  // The commands, as their buttons and keys run them.
  void NewAnniversary();       // F2
  void EditAnniversary();      // F3
  bool DeleteAnniversary();    // F4
  bool SaveAnniversary();      // F12
  void CancelEdit();           // Esc while editing
  void ShowAnniversary();
  void ChooseCalendar();       // "*양음구분 "
  void ChooseContent();        // "*기념내용 "
  Mode mode() const { return mode_; }
  int Count() const { return count_; }
  // Moves to row (0-based) of the list.
  void GoToRow(int row);

  QTableView* DBGrid1 = nullptr;
  QLabel* LabelCount = nullptr;
  QGroupBox* GroupEdit = nullptr;
  TxEdit* xEditDate = nullptr;
  TxEdit* xEditYang = nullptr;
  TxEdit* xEditContent = nullptr;
  TxEdit* xEditNote = nullptr;
  QPushButton* LabelYang = nullptr;
  QPushButton* LabelContent = nullptr;
  QRadioButton* RadioOnce = nullptr;
  QRadioButton* RadioYearly = nullptr;
  QCheckBox* CheckBoxOnce = nullptr;
  QPushButton* BitBtnNew = nullptr;
  QPushButton* BitBtnEdit = nullptr;
  QPushButton* BitBtnDelete = nullptr;
  QPushButton* BitBtnClose = nullptr;
  QPushButton* BitBtnSave = nullptr;
  QPushButton* BitBtnCancel = nullptr;
  RecordNavigator DBNavigatorMaster;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void EnterViewMode();
  void EnterEditMode(Mode mode);
  void ClearForNew();
  void reload(std::uint32_t keepRecno);
  bool positionOnCurrent();
  bool validate(QString& calendar);
  void writePlannerLines(const QString& mode, const QString& date, const QString& calendar, const QString& content,
                         const QString& note, const QString& name, bool yearly);

  Mode mode_ = Mode::View;
  QString dataFolder_;
  DataSet ownerTable_;
  DataSet days_;
  AnniversaryListModel* model_ = nullptr;
  int count_ = 0;
  bool shown_ = false;
};
