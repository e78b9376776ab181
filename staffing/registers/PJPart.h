#pragma once
// TFormPJPart, " 멤버관리": the member register. One member of PJP.DBF at a time in a
// form, with the member's order history (PJPS.DBF), memo file, photo, age and skill
// class codes, and the record tools (memo window, documents, call history, SMS).
//
// Modes, as the caption of the record group: "조회" view, "입력" add, "수정" edit.
// In view mode the boxes are grey and read-only and every command works; in the
// add and edit modes only 저장[F12] and 취소[Esc] do.
//
// The window is created hidden at start-up and lives until the program ends; each
// show opens its tables (MemberRegister), each close closes them. A caller's record
// is opened with
//   OpenFromCall(telephone, memberNumber)   // shows the window, then ShowRecord
// ShowRecord saves a pending entry first and stops, keeping the entry, when that
// save is refused or fails. A ShowRecord that arrives while the window's own
// question or dialog is open waits until it is closed.
//
// Keys (the window sees them before its boxes): F2 new, F3 edit, F5 search, F6 sort,
// F7 list, F9 print (nothing), F12 save, Esc cancel or close, PageUp/PageDown
// previous/next member, Alt+M a new memo line (edit modes).
//
// The dialogs it opens are reached through the hooks below (their defaults open the
// program's dialogs), so that tests can stand in for them.

#include "core/ui/RecordNavigator.h"
#include "staffing/attachments/PictureDrawer.h"
#include "staffing/registers/MemberRegister.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class DataSetGridModel;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TxEdit;
class TxZipCode;
struct PostCodePick;
namespace xbase {
class Cursor;
}

class TFormPJPart : public QWidget {
  Q_OBJECT

 public:
  explicit TFormPJPart(QWidget* parent = nullptr);
  ~TFormPJPart() override;

  // Shows the window (restored and in front) and then ShowRecord: the member
  // register's side of a call of a member and of the caller button.
  void OpenFromCall(const QString& telephone, const QString& memberNumber);
  // Saves a pending entry first (stops, keeping it, when it is not saved), then goes
  // to the member with this number (the record stays when there is none) and, for a
  // telephone that is not blank, marks the mobile or telephone box holding it.
  void ShowRecord(const QString& telephone, const QString& memberNumber);

  // The commands, as their buttons and keys run them.
  void NewRecord();        // 신규등록[F2]
  void EditRecord();       // 자료수정[F3]
  void DeleteRecord();     // 자료삭제
  void SearchRecord();     // 자료검색[F5]
  void SortRecords();      // 정렬[F6]
  void ListRecords();      // 전체[F7]
  bool SaveRecord();       // 저장[F12]: true when saved (or nothing to save)
  bool CancelRecord();     // 취소[Esc]: true when the entry was dropped
  void SendEmail();        // e-메일전송
  void OpenMemo();         // memo button
  void OpenDocuments();    // 문서파일 / 문서있음
  void OpenCallHistory();  // 수신내역
  void SendSms();          // 개별문자
  void UploadPhoto();      // &1. 사진올리기 260x260
  void RemovePhoto();      // &2. 사진지우기
  void MoveFirst();
  void MovePrior();
  void MoveNext();
  void MoveLast();
  void RefreshRecords();
  void PickRegistrationDate();
  void RoadNameClicked();
  void SearchAddressByLine1();   // Enter in address line 1
  void SearchAddressByPostCode();  // Enter in the post code
  void CheckDuplicateName(bool byTitle);
  void CheckDuplicateContact(TxEdit* box);
  void AddMemoLine();      // Alt+M
  // The record shown again from the table (ShowCurrent).
  void ShowCurrent();

  RegisterMode mode() const { return mode_; }
  MemberRegister& memberRegister() { return reg_; }
  const MemberShown& shown() const { return shown_; }
  DataSetGridModel* historyModel() const { return historyModel_; }
  // The entry as the boxes hold it.
  MemberEntry entryFromBoxes() const;
  // A picture chosen in add mode, stored with the new member.
  const QString& pendingPhoto() const { return pendingPhoto_; }

  // Hooks to the dialogs (set to the program's dialogs by the constructor).
  std::function<std::uint32_t()> searchMember;                  // record number chosen, 0 none
  std::function<void(QWidget*, DataSet&)> sortMembers;
  std::function<void(QWidget*, DataSet&)> listMembers;
  std::function<std::uint32_t(QWidget*, const QString&)> pickDuplicate;  // 해당자료로 이동: record number
  std::function<bool(QString&)> pickDate;
  // 수신내역: the calls of the member number (HistoryMode "P"); empty: not available.
  std::function<void(QWidget*, const QString&)> showCalls;

  // Boxes (the record group).
  QGroupBox* GroupBoxMode = nullptr;
  TxEdit* xEditPJP01 = nullptr;
  TxEdit* xEditPJP02 = nullptr;
  TxEdit* xEditPJP03 = nullptr;
  TxEdit* xEditPJP04 = nullptr;
  TxEdit* xEditPJP19 = nullptr;
  TxEdit* xEditPJP41 = nullptr;
  TxEdit* xEditPJP05 = nullptr;
  TxEdit* xEditPJP27 = nullptr;
  TxEdit* xEditPJP31 = nullptr;
  TxEdit* xEditPJP32 = nullptr;
  TxEdit* xEditPJP33 = nullptr;
  QCheckBox* CheckBoxKVM80 = nullptr;
  TxEdit* xEditPJP18 = nullptr;
  TxEdit* xEditPJP11 = nullptr;
  QComboBox* ComboBoxPJP51 = nullptr;
  QComboBox* ComboBoxPJP52 = nullptr;
  TxEdit* xEditAge = nullptr;
  QComboBox* ComboBoxPJP53 = nullptr;
  TxEdit* xEditTuk = nullptr;
  QCheckBox* CheckBoxPJP61 = nullptr;
  TxEdit* xEditPJP54 = nullptr;
  QCheckBox* CheckBoxDM39 = nullptr;
  QCheckBox* CheckBoxSMS49 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QLabel* LabelPJP02 = nullptr;  // "*등록일자": a click picks the date

  // Photo, history, counter and order.
  QFrame* PanelPhoto = nullptr;
  QLabel* ImagePhoto = nullptr;
  QMenu* PopupMenuPhoto = nullptr;
  QTableView* DBGridHistory = nullptr;
  QLabel* StaticTextRec = nullptr;
  QLabel* LabelOrder1 = nullptr;  // "정렬순서" / "LastNo"
  QLabel* LabelOrder2 = nullptr;  // the order's name / the last number

  // Commands.
  QPushButton* BitBtnNew = nullptr;
  QPushButton* BitBtnEdit = nullptr;
  QPushButton* BitBtnDel = nullptr;
  QPushButton* BitBtnSeek = nullptr;
  QPushButton* BitBtnSort = nullptr;
  QPushButton* BitBtnAll = nullptr;
  QPushButton* BitBtnPrt = nullptr;
  QPushButton* BitBtnSet = nullptr;
  QPushButton* BitBtnMail = nullptr;
  QPushButton* BitBtnSave = nullptr;
  QPushButton* BitBtnCancel = nullptr;
  QPushButton* BitBtnExit = nullptr;
  QPushButton* SpeedButtonMemo = nullptr;
  QPushButton* SpeedButtonDoc = nullptr;
  QPushButton* SpeedButtonTel = nullptr;
  QPushButton* SpeedButtonSms = nullptr;
  RecordNavigator DBNavigatorMaster;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class Busy;
  friend class Busy;

  void buildWindow();
  void FormShow();
  void FormClose();
  bool handleKey(QKeyEvent* e);
  void setMode(RegisterMode mode);
  void applyModeLook();
  void ClearForNew();
  void fillBoxes(const MemberEntry& e);
  void showPhoto(const QString& path);
  void ShowClassCode(QComboBox* box, TxEdit* code);
  void showHistory(const std::vector<std::uint32_t>& rows);
  void showOrder();
  void markPhone(const QString& telephone);
  void takeAddress(const PostCodePick& pick);
  void takeAddress(const TxZipCode& zip);
  // Runs `step` on the member cursor in view mode (an engine error is told), then
  // shows the member it stands on.
  void stepMembers(const std::function<void(xbase::Cursor&)>& step);
  // The member shown, read again: true while it is there with its number. A member
  // another workstation deleted (or renumbered) is told to the user, and the nearest
  // live member is shown instead.
  bool shownMemberStillThere();
  bool editGoneTold_ = false;  // a save told that the member edited is gone
  // Opens a window that works on the member table (sort, list), then counts and
  // shows afresh.
  void openOverMembers(const std::function<void(QWidget*, DataSet&)>& window);
  void runPending();
  void readRights();  // the user's rights, read at each show
  bool openTables();

  MemberRegister reg_;
  MemberShown shown_;
  RegisterMode mode_ = RegisterMode::View;
  std::uint32_t editRecno_ = 0;
  QString editNumber_;
  RecordSnapshot editLoaded_;  // the edited member as it was shown
  QString pendingPhoto_;
  PictureDrawer photoDrawer_;  // the member's picture, drawn off the window's thread
  DataSetGridModel* historyModel_ = nullptr;
  quint32 formColour_ = 0xEBEBEB;
  bool opened_ = false;
  bool editRight_ = true, printRight_ = true, setupRight_ = true;
  int busy_ = 0;
  bool hasPending_ = false;
  QString pendingTelephone_, pendingNumber_;
};
