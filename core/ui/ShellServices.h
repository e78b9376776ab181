#pragma once
// Pages of the help site opened in the user's web browser.

#include <QString>

// The web address OpenWebHelp opens: kind "h" a manual page (the help site followed by
// "/manualRoom" and the topic), any other kind an upgrade page (the help site followed
// by "/dataRoom/upgrade/co/", the topic and ".htm").
QString WebHelpAddress(const QString& topic, const QString& kind);

// Opens the page in the default browser; when that fails, MessageOk tells the user to
// look at the help site. Always true.
bool OpenWebHelp(const QString& topic, const QString& kind);
