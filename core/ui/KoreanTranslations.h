#pragma once
// The toolkit's own texts in Korean: file dialogs, the print dialog, the print preview
// and their questions ("... 이미 있습니다. 바꾸시겠습니까?") come from Qt's Korean
// catalogues (Debian's qt6-translations-l10n). The program is Korean throughout, so
// they are loaded whatever the desktop's language is. Call once after the
// application object exists, before any window is built.

#include <QString>

// Installs Qt's Korean catalogues on the running application; a second call does
// nothing. False (and a warning on the log) when they cannot be found: the toolkit's
// dialogs then stay in English and nothing else changes.
bool installKoreanQtTranslations();

// The folder searched for the catalogues (Qt's translations folder).
QString qtTranslationsFolder();
