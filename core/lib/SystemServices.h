#pragma once
// Notices and services around the operating system: the database-error notice,
// registration of COM server libraries, the system's version name and the addresses
// of the help and support sites shown in messages.

#include <QString>

// The support site (shown in the database-error notice), the help site (the base
// of the web help pages) and the support office's telephone number (shown when an
// order number cannot be given). The one place to change them.
QString SupportSiteAddress();
QString HelpSiteAddress();
QString SupportOfficePhone();

// Tells the user that a table could not be used. Without askToContinue the notice is
// shown with MessageOk and the result is true; with it, the question whether to go on
// is added and MessageYesNo asks; the result is true (stop the work) unless the user
// answers Yes.
bool ShowDatabaseError(bool askToContinue);

// Registers a COM server library. There are no COM servers on this platform, but the
// steps are kept: a missing file is reported (false); a file that does not load as a
// shared library is reported (false); otherwise its exported DllRegisterServer is
// called when it has one, the library is unloaded and success is reported (true).
// The path may be written Windows-style.
bool RegisterComServer(const QString& path);

// The Windows version name the SMS services expect: "XP" (the value for every
// current system; "98" was for Windows versions before XP).
QString WindowsVersionName();
