#pragma once
// What the work-site register TFormPJSite and the team register TFormPJTeam share:
// one record of their table at a time in a field group whose caption is the mode
// ("조회", "입력", "수정"), the grid of rows that belong to it below, the inline memo
// and the picture on the right, the command buttons and the record tools. The two
// windows add their fields and differ where their data differ; the work without a
// window is SiteTeamRegister.
//
// Keys (the window sees them first): F2 new, F3 change, F5 quick search, F6 sort,
// F7 list, PageUp/PageDown previous and next record (view mode), F12 save, Alt+M the
// memo's free line (edit modes), Esc cancel (edit modes, with a question) or close.
// In the edit modes the other function keys do nothing.
//
// Windows of other parts are reached through hooks set by whoever owns both (the
// start-up list); an empty hook says the window is not available.
//
// A call opens a record through ShowRecord (and, for sites, NewRecordWithPhone);
// before either the caller writes the call's serial into CallSerial. The serial
// belongs to the record the operation opened or started: its save links the call,
// then the serial is cleared; leaving that record drops it. A pending edit is saved
// first; when that save is refused or fails the window stays on the edit and the
// record is not opened. An operation that arrives while a question of the window is
// open waits until the question is answered, so the answer acts on the record it
// was asked about.

#include "core/ui/GridLayout.h"
#include "core/ui/RecordNavigator.h"
#include "staffing/attachments/PictureDrawer.h"
#include "staffing/registers/SiteTeamRegister.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>

class DataSetGridModel;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;
class TxEdit;

class SiteTeamForm : public QWidget {
  Q_OBJECT

 public:
  ~SiteTeamForm() override;

  // Written by the caller-ID hooks right before ShowRecord / NewRecordWithPhone.
  QString CallSerial;

  // Saves a pending edit, goes to the record with this number and shows it; the first
  // phone field whose digits equal the telephone's turns light blue. A number that is
  // not there leaves the previous record shown (the telephone is still compared).
  // False when a pending edit could not be saved (the window stays on it).
  bool ShowRecord(const QString& telephone, const QString& number);
  // What a call's door does: the window shown and brought to the front (its show
  // opens its tables), the serial handed over, then ShowRecord.
  bool OpenFromCall(const QString& telephone, const QString& number, const QString& serial = {});
  void BringUp();

  // Hooks of other windows (empty: "not available").
  std::function<void(QWidget*, const QString& number, const QString& kind)> showCalls;  // 수신내역
  std::function<void(QWidget*, DataSet&)> sortRecords;   // F6
  std::function<void(QWidget*, DataSet&)> listRecords;   // F7
  // Set by ShowRecord, cleared at each show; read by the site ledger.
  bool OpenedByJump = false;

  // The commands, as buttons and keys run them.
  void NewClick();     // F2
  void EditClick();    // F3
  void DeleteClick();  // 자료삭제
  void SeekClick();    // F5
  void SortClick();    // F6
  void AllClick();     // F7
  bool SaveClick();    // F12; true when the record was written
  bool CancelClick();  // Esc in the edit modes; true when cancelled
  void MoveRecord(int step);  // PageUp (-1) / PageDown (+1), view mode only
  void GoFirst();
  void GoLast();
  void RefreshRecord();
  void MemoFreeLine();  // Alt+M
  void MemoWindow();
  void SmsClick();
  void DocumentsClick();
  void CallsClick();
  void LoadPicture();
  void ClearPicture();
  void DisplayRecord();

  RegisterAction mode() const { return mode_; }
  SiteTeamRegister& reg() { return reg_; }
  const RegisterShown& shown() const { return shown_; }
  TxEdit* edit(const QString& field) const { return edits_.value(field); }
  // The field highlighted for the caller's number (empty: none).
  QString highlightedField() const { return highlighted_; }
  DataSetGridModel* gridModel() const { return model_; }
  // The serial waiting for the record's save, and whether the shown or new record
  // is the one it belongs to.
  const QString& pendingCallSerial() const { return pendingSerial_; }
  // The text the picture area shows when it holds no picture (a note, or empty).
  QString pictureNote() const;
  bool pictureShown() const;
  // The window's lock wait for saves (tests); 0: the engine's.
  void setLockTimeout(int ms) { reg_.setLockTimeout(ms); }

  QGroupBox* GroupBoxBase = nullptr;
  QPlainTextEdit* MemoInline = nullptr;
  QLabel* ImagePicture = nullptr;
  QMenu* PopupImage = nullptr;
  QTableView* DBGrid1 = nullptr;
  QLabel* StaticTextRec = nullptr;
  QLabel* StaticTextSORT = nullptr;
  QLabel* StaticTextLAST = nullptr;
  QComboBox* ComboArea = nullptr;
  QCheckBox* CheckBoxKVM39 = nullptr;
  QCheckBox* CheckBoxKVM49 = nullptr;
  QCheckBox* CheckBoxKVM80 = nullptr;
  QPushButton* BitBtnNew = nullptr;
  QPushButton* BitBtnRep = nullptr;
  QPushButton* BitBtnDel = nullptr;
  QPushButton* BitBtnSeek = nullptr;
  QPushButton* BitBtnSort = nullptr;
  QPushButton* BitBtnAll = nullptr;
  QPushButton* BitBtnSaveOk = nullptr;
  QPushButton* BitBtnSaveCancel = nullptr;
  QPushButton* BitBtnExit = nullptr;
  QPushButton* SpeedButtonMEM = nullptr;
  QPushButton* SpeedButtonSET = nullptr;
  QPushButton* SpeedButtonSMS = nullptr;
  QPushButton* SpeedButtonDOC = nullptr;
  QPushButton* SpeedButtonTEL = nullptr;
  QPushButton* SpeedButtonMAL = nullptr;
  QPushButton* SpeedButtonPRT = nullptr;
  RecordNavigator DBNavigatorMaster;

 protected:
  SiteTeamForm(const RegisterKind& kind, const QString& caption, const QString& positionKey,
               QWidget* parent = nullptr);

  // Called once from the subclass's constructor, after its own fields exist.
  void buildWindow(const QVector<GridColumn>& gridColumns);
  // The subclass lays its fields out in the field group's grid.
  virtual void layoutFields(QGridLayout* grid) = 0;
  // Tool buttons of the subclass, after the common ones.
  virtual QList<QPushButton*> extraTools() { return {}; }
  // Fields emptied and preset for a new record (number excluded).
  virtual void clearFields() = 0;
  // The subclass's controls that are not plain edits, from and into an entry.
  virtual void showExtra(const RegisterEntry&) {}
  virtual void readExtra(RegisterEntry&) const {}
  // Telephone and fax fields that take a found address's area code.
  virtual QStringList areaCodeFields() const = 0;
  // The mobile fields (focus selects after the "01") and telephone fields (focus
  // selects after the area code); every one of them is formatted when left.
  virtual QStringList mobileFields() const = 0;
  virtual QStringList telephoneFields() const = 0;
  // The SMS job's name and phone fields.
  virtual const char* smsNameField() const = 0;
  virtual const char* smsPhoneField() const = 0;
  // Mode-dependent enabling of the subclass's tools.
  virtual void enableExtra(bool view) { (void)view; }
  // Double click on the grid's row.
  virtual void gridDoubleClicked(int row) = 0;
  // After a save or a delete (the site ledger's refresh).
  virtual void recordsChanged() {}
  // The question asked before a delete.
  virtual QString deleteQuestion() const = 0;

  // A plain field of the group: an edit with its format (or byte limit) and caption.
  TxEdit* addEdit(const char* field, const QString& format, int maxBytes);
  QLabel* fieldLabel(const QString& caption);
  // A new record with the caller's number in one phone field (NewRecordWithPhone).
  bool startNewWithPhone(const QString& telephone, const char* mobileField, const char* telephoneField);
  // Tells "… 창은 아직 이 시스템에서 열 수 없습니다." style text for a missing hook.
  static void notAvailable(const QString& what);
  // Runs fn now, or after the window's open question is answered.
  bool whenFree(std::function<void()> fn);

  const RegisterKind& kind_;
  SiteTeamRegister reg_;
  QMap<QString, TxEdit*> edits_;
  RegisterShown shown_;
  RegisterAction mode_ = RegisterAction::View;

  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class Question;
  friend class Question;

  void FormShow();
  void FormClose();
  void setMode(RegisterAction mode);
  void paintFields();
  bool handleKey(QKeyEvent* e);
  void showPicture(const QString& path);
  RegisterEntry entryFromFields() const;
  void assignNewNumber();
  // The record shown, read again: true while it is there with its number. A record
  // another workstation deleted (or renumbered) is told to the user, and the nearest
  // live record is shown instead.
  bool shownRecordStillThere();
  bool editGoneTold_ = false;  // a save told that the record edited is gone
  void roadNameClicked();
  void addressByText();
  void addressByPostCode();
  void takeAddress(bool road, const QString& post, const QString& line1, const QString& line2,
                   const QString& areaCode);
  void highlight(const QString& telephone);
  void dropCallUnlessOn(std::uint32_t recno);
  void runDeferred();

  QString caption_;
  QString positionKey_;
  DataSetGridModel* model_ = nullptr;
  QString highlighted_;
  QString pictureNote_;
  PictureDrawer pictureDrawer_;  // the record's picture, drawn off the window's thread
  bool opened_ = false;
  bool displaying_ = false;
  int questions_ = 0;
  std::function<void()> deferred_;
  std::uint32_t editRecno_ = 0;
  QString editNumber_;
  RecordSnapshot editLoaded_;  // the edited record as it was shown
  std::uint32_t recnoBeforeNew_ = 0;
  // The serial of the call handed over, and its record (0: the new record being typed).
  QString pendingSerial_;
  std::uint32_t pendingRecno_ = 0;
  bool pendingForNew_ = false;
};
