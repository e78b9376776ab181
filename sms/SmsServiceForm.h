#pragma once
// The window design shared by the SMS service windows: the controls under their
// names, the hand-over from an SMS job, the message counter and kind, the symbols,
// the photo, the recipient list with its exclusions, the send button, silent mode and
// the saved messages. A service's window derives from it, gives it the service's
// logic (an SmsServiceLogic) and adds what the service does differently.
//
// Requests to a service wait off the UI thread (platform/HttpFormClient): the window
// keeps painting and timers keep running. A job that arrives while the window is busy
// (a log-in, a send) waits and is taken, in order, when the window is free again; a
// click on 전송 held back during a send starts nothing.
//
// A job sent without showing (an automatic notice) leaves no trace in the window: its
// content is kept, the job is put in, sent at once (silently, without reservation,
// photo, title of the user's or closing), and the content is put back; a hidden
// window stays hidden and a shown one keeps what the user was writing.

#include "sms/SmsServiceLogic.h"
#include "sms/SmsServiceWindow.h"

#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QListView;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class RecipientListModel;
class TxEdit;

// The sizes of a service's window: its width, the width with the right-hand pane of a
// second recipient, and whether a job's width may narrow it.
struct SmsFormDesign {
  int width = 566;
  int wideWidth = 968;
  bool jobNarrows = false;
};

class SmsServiceForm : public QWidget, public SmsServiceWindow, public SmsWindowHost {
  Q_OBJECT
 public:
  explicit SmsServiceForm(QWidget* parent = nullptr, const SmsFormDesign& design = {});
  ~SmsServiceForm() override;

  // Controls.
  TxEdit* xEditHead = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QPlainTextEdit* MemoMessage = nullptr;
  QLabel* LabelMessage = nullptr;
  TxEdit *xEditTo = nullptr, *xEditFrom = nullptr;
  QRadioButton *RadioButtonSMS = nullptr, *RadioButtonMMS = nullptr;
  QRadioButton *RadioButtonS0 = nullptr, *RadioButtonS1 = nullptr;
  TxEdit *xEditDate = nullptr, *xEditTime = nullptr;
  QLabel *LabelCost = nullptr, *LabelDanga = nullptr, *LabelCount = nullptr;
  QGroupBox* GroupBoxBase = nullptr;
  QCheckBox *CheckBoxSave = nullptr, *CheckBoxDown = nullptr;
  QStackedWidget* PageControl1 = nullptr;
  QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr;
  QListView* ListBoxNames = nullptr;
  QLabel* Image1 = nullptr;
  QMenu* PopupMenuList = nullptr;
  QAction* PopUpDele = nullptr;
  QPushButton* StaticTextPic = nullptr;
  std::vector<QToolButton*> xEditS;  // xEditS01 .. xEditS24
  QWidget* PanelRight = nullptr;
  QPlainTextEdit* MemoMessageR = nullptr;
  QLabel* LabelMessageR = nullptr;
  TxEdit *xEditToR = nullptr, *xEditFromR = nullptr;
  // "PACK" under the two message panes (services 1 to 3; nullptr elsewhere).
  QPushButton *StaticTextPack = nullptr, *StaticTextPackR = nullptr;
  QPushButton *SpeedButtonLogin = nullptr, *SpeedButtonHelp = nullptr, *SpeedButtonCashRefer = nullptr,
              *SpeedButtonPayMent = nullptr, *SpeedButtonResult = nullptr, *SpeedButtonManage = nullptr,
              *SpeedButtonLoad = nullptr, *SpeedButtonSave = nullptr, *SpeedButtonExcel = nullptr,
              *SpeedButtonSendOK = nullptr, *SpeedButtonSaveNo = nullptr, *SpeedButtonClose = nullptr;

  QString DataFolder;
  // The attached photo's file ("사진첨부(1)"); empty when none.
  QString PhotoFile;

  SmsServiceLogic& logic() { return *logic_; }
  SmsRecipients& Recipients() { return logic_->Recipients; }
  RecipientListModel* recipientList() const { return list_; }
  bool isBusy() const { return busy_ > 0; }
  int waitingJobs() const { return int(jobs_.size()); }

  // Event handlers.
  virtual void FormShow();
  virtual void FormClose();
  void SpeedButtonSendOKClick();
  void SpeedButtonSaveNoClick();
  void SpeedButtonCloseClick();
  void SpeedButtonLoginClick();
  void SpeedButtonSaveClick();
  void SpeedButtonLoadClick();
  void SpeedButtonExcelClick();
  void StaticTextPicClick();
  void PopUpDeleClick();
  void MemoMessageChange();
  void MemoMessageRChange();
  void xEditS02Click(QToolButton* symbol);
  void StaticTextPackClick();   // the left pane's text rewrapped into lines of 16 bytes
  void StaticTextPackRClick();  // the right pane's
  void SendAutomatically();
  // The controls as a send reads them.
  SmsFormSnapshot snapshot() const;

  // SmsServiceWindow: a job is told as a run of these calls ending with showWindow()
  // (and sendAutomatically() when it asks); it is taken whole, now or, while the
  // window is busy, later.
  void setJobWidth(int width) override;
  void clearRecipientList() override;
  void addRecipientLine(const QString& line) override;
  void setRecipientLines(const QStringList& lines) override;
  void setMessage(const QString& text) override;
  void setRecipientBox(const QString& text) override;
  void setSenderBox(const QString& text) override;
  void setRecipients(const SmsRecipients& block) override;
  void takeRecipients(SmsRecipients&& block) override;
  void setSecondMessage(const QString& message, const QString& to, const QString& from) override;
  void showWindow() override;
  void sendAutomatically() override;
  void sendWithoutShowing() override;
  bool viewsRecipientBlock() const override { return true; }

  // SmsWindowHost.
  void showOk(const QString& text) override;
  bool askYesNo(const QString& text) override;
  void selectReserved() override;
  void setTitleText(const QString& title) override;
  void setServiceButtonsEnabled(bool on) override;
  void setAccountCaption(const QString& caption) override;
  void setBalanceLabels(const QString& cost, const QString& price, const QString& count) override;
  void recipientsChanged() override;
  std::unique_ptr<SmsProgress> openProgress(const QString& title, int total) override;
  void closeWindow() override;
  void openPage(const QString& address) override;
  void focusTitle() override;
  void setCaption(const QString& caption) override;

  // The saved-message list (TFormKVSMSMessage), modal; the chosen text, empty when
  // the user chose none.
  static QString PickSavedMessage(QWidget* owner);
  // Appends the memo's text to the saved messages in DataFolder ("문장저장하기"), with
  // oneLine as its list text; a blank memo is refused. True when it was saved.
  bool SaveMessage(const QString& memo, const QString& oneLine);

 protected:
  // The service's logic, set once by the derived window's constructor.
  void setLogic(SmsServiceLogic* logic) { logic_ = logic; }
  // The kept message of services 1 to 4: the options UserSave and UserDown of
  // KVSTRING.INI [section] and the numbered lines of KVSMSMSG.INI ending in endMarker.
  void loadNumberedKeptMessage(const QString& section, const QString& endMarker);
  void storeNumberedKeptMessage(const QString& section, const QString& endMarker);
  // Adds the "PACK" labels under the two panes.
  void addPackLabels();
  // A step of the job being told (a service's own field), taken with the job.
  void stageJobStep(std::function<void()> step) { stage(std::move(step)); }
  // Service hooks (the defaults are service 5's).
  virtual bool loginBeforeSend() const { return true; }  // log in again at every send
  virtual int smsByteLimit() const;                      // the counter turns red and MMS is chosen above it
  virtual void loadKeptMessage() {}
  virtual void storeKeptMessage() {}
  // Run first by FormShow (services 1/2: the check of the COM servers).
  virtual void beforeFormShow() {}
  // A saved message was chosen with "문장가져오기".
  virtual void takeSavedMessage(const QString& text);
  // SMSMSG of a message saved with "문장저장하기" (service 5: the one-line form).
  virtual QString savedOneLine(const QString& memo) const;
  // False when the service cannot be reached from this system at all: the send
  // button then stays disabled after a send.
  virtual bool sendPossible() const { return true; }
  // Choosing a photo selects MMS (and cancelling it SMS).
  virtual bool photoSwitchesKind() const { return true; }
  // The byte counter of a message pane and, for the left one, the kind.
  virtual void updateCounter(QPlainTextEdit* memo, QLabel* label, bool switchKind);
  const SmsFormDesign& design() const { return design_; }

  // Marks a stretch of work that talks to the service; jobs wait meanwhile.
  class Busy {
   public:
    explicit Busy(SmsServiceForm& f) : f_(f) { ++f_.busy_; }
    ~Busy();
   private:
    SmsServiceForm& f_;
  };

  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  QWidget* content_ = nullptr;  // everything a send must not see changed
  // Layouts a service's window adds its own controls to.
  QGridLayout* buttonGrid_ = nullptr;      // the buttons under the list (4 rows of 3)
  QGridLayout* baseGrid_ = nullptr;        // inside GroupBoxBase
  QHBoxLayout* counterRow_ = nullptr;      // under MemoMessage, LabelMessage at its end
  QHBoxLayout* counterRowR_ = nullptr;     // under MemoMessageR
  QVBoxLayout* rightColumn_ = nullptr;     // PanelRight's

 private:
  struct Job {
    std::vector<std::function<void()>> steps;
    bool autoSend = false;
    bool unseen = false;  // sent without showing the window (sendWithoutShowing)
  };
  // What a job and its send change in the window, kept across a send without showing.
  struct Content;
  Content keepContent() const;
  void restoreContent(const Content& kept);
  void stage(std::function<void()> step);
  void present();
  void takeWaitingJobs();
  void sendUnseen(Job& job);

  SmsFormDesign design_;
  SmsServiceLogic* logic_ = nullptr;
  RecipientListModel* list_ = nullptr;
  int busy_ = 0;
  bool sending_ = false;
  bool jobOpen_ = false;
  bool lastJobWaits_ = false;
  bool placed_ = false;
  bool unseen_ = false;  // a send without showing is under way: the window stays as it is
  std::vector<std::function<void()>> staged_;
  std::deque<Job> jobs_;
};
