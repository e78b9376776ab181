// The member register's input aids (date, address, duplicate checks, memo line)
// and its keys and events.

#include "staffing/registers/PJPart.h"

#include "core/data/RoadAddress.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/ListGrid.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"
#include "core/ui/xEdit.h"
#include "sms/DataSetRecordSource.h"
#include "staffing/attachments/KVDoc.h"
#include "staffing/registers/PJPartShared.h"
#include "staffing/search/QuickSeek.h"
#include "staffing/search/ZipSeek.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

using namespace pjpart;

// --------------------------------------------------------------------------------
// Input aids.

void TFormPJPart::PickRegistrationDate() {
  // Reached by a click on the date label and by Enter in an empty date box. The picker starts from
  // the box's date, and the box changes only when it answers true.
  if (mode_ == RegisterMode::View || !pickDate) return;
  Busy busy(this);
  QString date = xEditPJP02->Text();
  if (pickDate(date)) xEditPJP02->SetText(date);
}

void TFormPJPart::takeAddress(const PostCodePick& pick) {
  CheckBoxKVM80->setChecked(pick.roadName);
  xEditPJP31->SetText(pick.postCode);
  xEditPJP32->SetText(pick.address1);
  xEditPJP33->SetText(pick.address2);
  // The telephone's first five characters are the area code, padded to four, and its dash. With
  // area code 031, "02  -123-4567" becomes "031-123-4567". A blank area code leaves the telephone
  // as it is.
  if (!pick.areaCode.trimmed().isEmpty())
    xEditPJP27->SetText(pick.areaCode.trimmed() + QLatin1Char('-') + xEditPJP27->Text().mid(5));
}

// Copies the search result into a PostCodePick, so that both kinds of result fill the boxes by the
// same rules.
void TFormPJPart::takeAddress(const TxZipCode& zip) {
  PostCodePick pick;
  pick.roadName = zip.RoadName;
  pick.postCode = zip.PostCode;
  pick.address1 = zip.Address1;
  pick.address2 = zip.Address2;
  pick.areaCode = zip.AreaCode;
  takeAddress(pick);
}

void TFormPJPart::SearchAddressByLine1() {
  if (mode_ == RegisterMode::View) return;
  QString post = xEditPJP31->Text().trimmed();
  // An address line together with a post code of at least two characters counts as complete, so
  // Enter only moves on. With a post code of "1" the search still runs.
  if (!IsBlank(xEditPJP32->Text()) && post.size() > 1) {
    xEditPJP33->setFocus();
    return;
  }
  Busy busy(this);
  TxZipCode zip;
  if (zip.SearchAddress(xEditPJP32->Text().trimmed(), xEditPJP33->Text(), CheckBoxKVM80->isChecked())) {
    takeAddress(zip);
  }
  xEditPJP33->setFocus();
  xEditPJP33->setSelection(0, 1);
}

void TFormPJPart::SearchAddressByPostCode() {
  if (mode_ == RegisterMode::View) return;
  // An address already typed is not overwritten by a post code search; Enter just moves to it.
  if (!IsBlank(xEditPJP32->Text())) {
    xEditPJP32->setFocus();
    return;
  }
  Busy busy(this);
  TxZipCode zip;
  if (zip.SearchPostCode(xEditPJP31->Text(), CheckBoxKVM80->isChecked(), xEditPJP33->Text())) {
    takeAddress(zip);
  }
  xEditPJP32->setFocus();
  xEditPJP32->setCursorPosition(xEditPJP32->text().size());
}

void TFormPJPart::RoadNameClicked() {
  if (mode_ == RegisterMode::View) return;
  // The box has already changed when this runs, so checked is the state the user asked for.
  const bool checked = CheckBoxKVM80->isChecked();
  if (mode_ == RegisterMode::Edit && shown_.storedRoad == QLatin1String("Y")) {
    // A record stored with a road-name address: its two stored forms.
    if (checked) {
      xEditPJP31->SetText(shown_.storedPostCode);
      xEditPJP32->SetText(shown_.storedLine1);
      xEditPJP33->SetText(shown_.storedLine2);
    } else {
      xEditPJP31->SetText(shown_.previousPostCode);
      xEditPJP32->SetText(shown_.previousLine1);
      xEditPJP33->SetText(shown_.previousLine2);
    }
  } else if (checked) {
    // The box claims a road-name address only for one that was converted.
    bool converted = false;
    QString problem;
    if (!IsBlank(xEditPJP32->Text())) {
      Busy busy(this);
      QString line1, line2, post;
      try {
        // Both lines are converted as one address, joined by a space. The boxes are written only
        // when the conversion succeeds, so a failure leaves the typed address alone.
        const QString address = xEditPJP32->Text().trimmed() + QLatin1Char(' ') + xEditPJP33->Text().trimmed();
        converted = ConvertToRoadAddress(paths::programFolder(), address, line1, line2, post);
        if (converted) {
          xEditPJP31->SetText(post);
          xEditPJP32->SetText(line1);
          xEditPJP33->SetText(line2);
        } else {
          problem = RoadAddressNotConvertedMessage();
        }
      } catch (const xbase::Error& e) {
        problem = QString::fromUtf8(e.what());
      }
    }
    CheckBoxKVM80->setChecked(converted);
    if (!problem.isEmpty()) MessageOk(problem);
  } else if (mode_ == RegisterMode::Edit) {
    // Unchecking while editing a member not stored with a road-name address brings back the stored
    // address, undoing a conversion made in this edit. In add mode nothing is stored yet, so the
    // boxes keep their text.
    xEditPJP31->SetText(shown_.storedPostCode);
    xEditPJP32->SetText(shown_.storedLine1);
    xEditPJP33->SetText(shown_.storedLine2);
  }
  focusNextChild();
}

// Runs only for a new member: byTitle checks xEditPJP04, otherwise xEditPJP03. The user can go to
// an existing member instead, which ends the new entry.
void TFormPJPart::CheckDuplicateName(bool byTitle) {
  if (mode_ != RegisterMode::Add || !pickDuplicate) return;
  TxEdit* box = byTitle ? xEditPJP04 : xEditPJP03;
  const QString text = box->Text().trimmed();
  if (text.isEmpty()) return;
  Busy busy(this);
  bool inUse = false;
  try {
    inUse = reg_.nameInUse(text, byTitle);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  if (!inUse) return;
  // The list is searched without spaces, so "A B" is looked up as "AB", whereas the check above
  // used the text with its inner spaces.
  QString search = text;
  search.remove(QLatin1Char(' '));
  const std::uint32_t chosen = pickDuplicate(this, search);
  if (chosen == 0) return;
  // The cursor has to reach the chosen member before the cancel, because CancelRecord shows the
  // member the cursor stands on. If the user declines the cancel, the new entry stays open.
  try {
    reg_.goTo(chosen);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  // A confirmed cancel shows the existing member instead of the new one.
  CancelRecord();
}

// Only informs: a duplicate does not stop the entry. An engine error is told through the same
// message.
void TFormPJPart::CheckDuplicateContact(TxEdit* box) {
  if (mode_ != RegisterMode::Add) return;
  Busy busy(this);
  QString message;
  try {
    message = reg_.duplicateContactMessage(box->Text());
  } catch (const xbase::Error& e) {
    message = QString::fromUtf8(e.what());
  }
  if (!message.isEmpty()) MessageOk(message);
}

void TFormPJPart::AddMemoLine() {
  if (mode_ == RegisterMode::View) return;
  QTextDocument* doc = Memo1->document();
  // A line is added only when the last one has text, so pressing Alt+M repeatedly does not pile up
  // blank lines.
  if (!IsBlank(doc->lastBlock().text())) Memo1->appendPlainText(QString());
  QTextCursor c(doc->lastBlock());
  c.movePosition(QTextCursor::StartOfBlock);
  Memo1->setTextCursor(c);
  Memo1->setFocus();
}

// --------------------------------------------------------------------------------
// Keys and events.

bool TFormPJPart::handleKey(QKeyEvent* e) {
  // Serves keys from the window and from its boxes alike. True means the key is used up, even when
  // the command it ran was refused.
  const int key = e->key();
  // Only these three modifiers count. Qt also flags keys of the numeric keypad, and without the
  // mask PageUp there would not match NoModifier.
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (mode_ != RegisterMode::View) {
    if (key == Qt::Key_F12 && mods == Qt::NoModifier) {
      SaveRecord();
      return true;
    }
    if (key == Qt::Key_M && mods == Qt::AltModifier) {
      AddMemoLine();
      return true;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
      CancelRecord();
      return true;
    }
    // During an entry all other keys go on to the box, so F2 can't start a second entry and PageUp
    // does not leave the member.
    return false;
  }
  if (mods != Qt::NoModifier) return false;
  switch (key) {
    case Qt::Key_F2:
      // The key follows its button: when that is disabled nothing runs, but the key is still used
      // up.
      if (BitBtnNew->isEnabled()) NewRecord();
      return true;
    case Qt::Key_F3:
      if (BitBtnEdit->isEnabled()) EditRecord();
      return true;
    case Qt::Key_F5:
      SearchRecord();
      return true;
    case Qt::Key_F6:
      SortRecords();
      return true;
    case Qt::Key_F7:
      ListRecords();
      return true;
    case Qt::Key_F9:
      return true;  // "출력[F9]" has no action
    case Qt::Key_Escape:
      close();
      return true;
    case Qt::Key_PageUp:
      MovePrior();
      return true;
    case Qt::Key_PageDown:
      MoveNext();
      return true;
    default:
      return false;
  }
}

void TFormPJPart::keyPressEvent(QKeyEvent* e) {
  if (handleKey(e)) return;
  QWidget::keyPressEvent(e);
}

bool TFormPJPart::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // Keys the window handles are not taken by the boxes as shortcuts of their own.
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Escape || (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12) ||
        k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown) {
      // Once this is accepted, Qt sends the key as an ordinary KeyPress, which reaches handleKey
      // further down.
      e->accept();
      return false;
    }
  }
  // The click is used up in every mode; in view mode PickRegistrationDate returns at once.
  if (e->type() == QEvent::MouseButtonPress && watched == LabelPJP02) {
    PickRegistrationDate();
    return true;
  }
  // The mobile selection starts after two characters, the "01" a new entry begins with, and the
  // telephone selection after five, the area code and its dash. Typing then replaces the rest and
  // keeps the prefix.
  if (e->type() == QEvent::FocusIn && mode_ != RegisterMode::View) {
    // Where the caret goes when a box is entered (after the box's own handling).
    if (watched == xEditPJP05)
      QTimer::singleShot(0, this, [this] { xEditPJP05->setSelection(2, 12); });
    else if (watched == xEditPJP27 && !xEditPJP27->text().startsWith(QLatin1Char(' ')))  // as shown: an area code
      QTimer::singleShot(0, this, [this] { xEditPJP27->setSelection(5, 10); });
    else if (watched == xEditPJP33 && xEditPJP33->Text().trimmed().startsWith(QLatin1Char('(')))
      QTimer::singleShot(0, this, [this] { xEditPJP33->setSelection(0, 1); });
  }
  if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, e);
  auto* k = static_cast<QKeyEvent*>(e);
  // The window's own keys come before any handling by the box; only what is left is examined for
  // Enter.
  if (handleKey(k)) return true;
  const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                     (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == 0;
  if (!enter || mode_ == RegisterMode::View) return QWidget::eventFilter(watched, e);
  // Enter opens the picker only while the date is blank; a filled date box handles Enter itself.
  if (watched == xEditPJP02 && IsBlank(xEditPJP02->Text())) {
    PickRegistrationDate();
    return true;
  }
  // Enter is used up here and for the post code, because both searches set the focus themselves.
  if (watched == xEditPJP32) {
    SearchAddressByLine1();
    return true;
  }
  if (watched == xEditPJP31) {
    SearchAddressByPostCode();
    return true;
  }
  if (watched == xEditPJP03 || watched == xEditPJP04) {
    CheckDuplicateName(watched == xEditPJP04);
    if (mode_ != RegisterMode::Add) return true;  // the entry was cancelled
    return QWidget::eventFilter(watched, e);
  }
  // The check comes first, then the box still gets its Enter. The cast is valid because watched is
  // one of these two TxEdit boxes.
  if (watched == xEditPJP05 || watched == xEditPJP27) {
    CheckDuplicateContact(static_cast<TxEdit*>(watched));
    return QWidget::eventFilter(watched, e);
  }
  // In an editable combo the key arrives at its inner line edit, so both are compared. For a combo
  // without one lineEdit() is null and never matches.
  for (QComboBox* c : {ComboBoxPJP51, ComboBoxPJP52, ComboBoxPJP53})
    if (watched == c || watched == c->lineEdit()) {
      focusNextChild();
      return true;
    }
  return QWidget::eventFilter(watched, e);
}
