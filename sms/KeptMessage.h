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

// The message that the windows of services 1 to 4 keep, as one setting per memo
// line. Services 1, 2 and 4: LOG\KVSMSMSG.INI [SMS] "SENDMESS" followed by a
// three-digit line number (000 to 249), each "/" + the line, the end marker ("KTJ"
// services 1/2, "KIM" service 4) under the key after the last line, and SENDHEAD the
// title. Lines come back whole, as they were written.
struct NumberedKeptMessage {
  QString memo;   // lines joined by CR LF
  QString title;  // SENDHEAD (default "_")
};
constexpr int kKeptMessageLines = 250;
NumberedKeptMessage LoadNumberedKeptMessage(const QString& endMarker);
// The first 250 lines of the memo, the end marker and the title in one rewrite.
bool StoreNumberedKeptMessage(const QString& endMarker, const QString& memo, const QString& title);

// UserSave and UserDown of LOG\KVSTRING.INI [section] ("Y" ticks; default "N").
struct KeptOptions {
  bool save = false;
  bool close = false;
};
KeptOptions LoadKeptOptions(const QString& section);
bool StoreKeptOptions(const QString& section, const KeptOptions& options);

// A setting of LOG\KVSTRING.INI read as written (not upper-cased, no "_" default).
QString ReadStringSettingAsWritten(const QString& section, const QString& key, const QString& defaultValue = {});
