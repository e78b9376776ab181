#pragma once
// The message that the service-5 window keeps for its next use: the two options
// and the message of LOG\KVSMSMSG.INI [SMS] and the lines of LOG\KVSMSMSG.TXT, all
// in the program folder.

#include <QString>

struct KeptMessage {
  bool save = false;   // UserSave: CheckBoxSave "문자메시지 내용을 계속 사용하도록 남겨둡니다"
  bool close = false;  // UserDown: CheckBoxDown "메시지전송 성공 후에 창을 자동으로 닫습니다"
  QString title;       // SENDHEAD (default "_")
  QString memo;        // the lines of KVSMSMSG.TXT joined by CR LF; empty when the file is missing
};

// UserSave, UserDown, SENDHEAD and the file's lines.
KeptMessage LoadKeptMessage();
// UserSave, UserDown, SENDMESS (the memo) and SENDHEAD in one rewrite of the INI
// file; with save set, the memo's lines replace KVSMSMSG.TXT (written whole or not
// at all). False when a file could not be written.
bool StoreKeptMessage(const KeptMessage& kept);
