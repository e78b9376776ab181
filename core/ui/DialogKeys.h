#pragma once
// The keys of the settings and question dialogs: F12 presses the dialog's OK button
// and Esc its cancel button, whatever modifiers are held (a list window's key table,
// `PressKeyButton`, takes keys only without modifiers).

class QAbstractButton;
class QKeyEvent;

// F12 clicks ok, Esc clicks cancel (a disabled button does nothing); true when the
// key was taken. A null cancel leaves Esc to the dialog.
bool PressDialogKeys(const QKeyEvent* e, QAbstractButton* ok, QAbstractButton* cancel);
