#pragma once
// TFormKVCallerBig, the big caller pop-up: the calling number and the caller in big
// letters, an optional running clock, the caller's picture and a memo pane, and one
// key (F3) that opens the caller's record or starts a new customer. The caller-ID
// log window asks for it on a live call (BIGON) and from its pop-up menu (크게보기);
// ConnectCallerPopups (CallerPopups.h) joins the two.
//
// Its settings ([BIG] of the data folder's LOG\KVCALLER.INI, shared by every
// workstation: BigCallerText.h) are read at every show and written at every close.
// Pictures (CallerPicture.h): "그림편집" opens a temporary copy of the caller's
// picture (or a blank page) with the desktop's program for pictures; "그림저장"
// takes the edited copy back into the caller's file; "저장취소" drops it.

#include "frontdesk/popups/BigCallerText.h"
#include "frontdesk/calllog/CallerLib.h"
#include "frontdesk/calllog/KVCallerMain.h"

#include <QFont>
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTemporaryDir;
class QTextEdit;
class QTimer;
class TFormKVQuickPrt;

class TFormKVCallerBig : public QWidget {
  Q_OBJECT
 public:
  explicit TFormKVCallerBig(QWidget* parent = nullptr);
  ~TFormKVCallerBig() override;

  // Built by the pop-up itself.
  QString CallText;     // number line, CR LF, name line
  QString InfoLine;     // the customer-info line of the description
  QString PicturePath;  // the picture file of the caller shown (target of 그림저장)
  // Set before ShowCallerInfo.
  QString CallTele, CallAddress, CallCustomerNumber, CallMode, CallLine, CallSerial;
  bool MemoAtTop = false;
  ShowCustomerHook OnShowCustomer;
  NewCustomerHook OnNewCustomer;
  MemoHook OnLoadMemo;
  MemoHook OnSaveMemo;

  // Set by whoever joins the windows (CallerPopups.h).
  std::function<void(const QString& text)> OnMemoSaved;  // 메모저장: the log window's memo pane takes the text
  TFormKVQuickPrt* QuickPrint = nullptr;                  // 출력 (not owned)
  // Opens a file with the desktop's program for it (QDesktopServices by default); false when none opened.
  std::function<bool(const QString& path)> OnOpenPicture;

  // A call: shown (settings read when it was hidden), the request's fields taken,
  // then ShowCallerInfo.
  void ShowRequest(const BigCallerRequest& request);
  void ShowCallerInfo(const QString& numberText, const QString& description);
  void ComposeCallerText();
  void LoadCallerMemo();
  void LoadCallerPicture();
  void ApplyClockOption();

  // Commands.
  void SpeedButtonInfoClick();        // 고객정보[F3] / 신규고객[F3]
  void SpeedButtonPrintClick();       // 출력[F7]
  void SpeedButtonEditPictureClick(); // 그림편집[F9]
  void SpeedButtonSavePictureClick(); // 그림저장[F10]
  void SpeedButtonCancelPictureClick();  // 저장취소
  void SpeedButtonMemoSaveClick();    // 메모저장[F11]
  void SpeedButtonMemoCancelClick();  // 메모취소
  // Font of the clock (top) or of the centre text, through the font chooser.
  void ChooseFont(bool top);

  // The window's geometry as the settings give it, on the screen it opens on.
  BigGeometry placedGeometry() const { return placed_; }
  // The picture shown (null when "그림없음") and the temporary copy being edited.
  const QImage& shownPicture() const { return picture_; }
  QString editedPicturePath() const { return editPath_; }
  // The settings as they would be written now.
  BigSettings currentSettings() const;

  QLabel* PanelTime = nullptr;
  QTextEdit* MemoCID = nullptr;
  QWidget* Panel_Memo_Image = nullptr;
  QWidget* Panel_Image = nullptr;
  QLabel* OleContainerImage = nullptr;
  QLabel* LabelNoPicture = nullptr;  // "그림없음" and why
  QCheckBox* CheckBoxMode = nullptr;
  QPushButton* SpeedButtonEditPicture = nullptr;
  QPushButton* SpeedButtonSavePicture = nullptr;
  QPushButton* SpeedButtonCancelPicture = nullptr;
  QPlainTextEdit* MemoCall = nullptr;
  QPushButton* SpeedButtonMemoSave = nullptr;
  QPushButton* SpeedButtonMemoCancel = nullptr;
  QPushButton* SpeedButtonInfo = nullptr;
  QPushButton* SpeedButtonPrint = nullptr;
  QPushButton* SpeedButtonClose = nullptr;
  QCheckBox* CheckBox_INF = nullptr;
  QCheckBox* CheckBox_ADR = nullptr;
  QCheckBox* CheckBox_TIM = nullptr;
  QCheckBox* CheckBox_PIC = nullptr;
  QCheckBox* CheckBox_RGH = nullptr;
  QTimer* TimerClock = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildWindow();
  void FormShow();
  void applySettings(const BigSettings& s);
  void showClock();
  // The centre text in its chosen font, smaller when a line would not fit the pane.
  void fitCentreText();
  // The clock in its chosen font, smaller when it would not fit its panel.
  void fitClockText();
  // The right pane's width and the picture pane's height by their check boxes; true
  // when the picture pane is shown.
  bool applyPaneSizes();
  void setMemoEditing(bool editing);
  void showPicture(const QImage& image, bool stretched, const QString& problem);
  void applyPictureMode();
  void endPictureEdit();
  QString paddedCustomerNumber() const;
  bool hasCustomer() const;
  void tellFailure(const std::exception& e);

  QImage picture_;
  QFont centreFont_;  // the centre text's font as chosen (and stored)
  QFont clockFont_;   // the clock's
  bool settingsLoaded_ = false;  // a pop-up never shown writes nothing over the shared settings
  BigGeometry placed_;
  QString pictureProblem_;
  std::unique_ptr<QTemporaryDir> editFolder_;
  QString editPath_;  // the copy being edited; empty when none
};
