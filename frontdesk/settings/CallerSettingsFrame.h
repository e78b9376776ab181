#pragma once
// The frame of the caller-ID settings dialogs (" 환경설정": the settings window and the
// line names of large boxes): a tool window in 굴림 9 whose body stands above
// "저장[F12]" and "취소[Esc]" at the right, the dialog kept at the size of its contents.
// A click on "저장[F12]" or the F12 key saves; "취소[Esc]" closes without saving.
//
//   SetUpCallerSettingsDialog(this, "FormKVCallerPortSet");
//   ... the body's widgets ...
//   const SaveCancelButtons foot = AddSaveCancelFoot(this, body, [this] { Save(); });

#include <functional>

class QDialog;
class QPushButton;
class QWidget;

void SetUpCallerSettingsDialog(QDialog* dialog, const char* objectName);

struct SaveCancelButtons {
  QPushButton* save = nullptr;    // "저장[F12]" (object name ButtonSave)
  QPushButton* cancel = nullptr;  // "취소[Esc]" (ButtonCancel)
};

// Lays out the dialog: body, then the row of the two buttons.
SaveCancelButtons AddSaveCancelFoot(QDialog* dialog, QWidget* body, std::function<void()> save);
