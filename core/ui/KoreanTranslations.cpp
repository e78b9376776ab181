/*
 * Loads Qt's Korean catalogues into the application and remembers success, so later calls return
 * at once. Only the "qt" catalogue decides the result; a missing serial port catalogue is passed
 * over without a warning.
 */
#include "core/ui/KoreanTranslations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// qt_ko is Qt's meta catalogue (it names qtbase_ko); the serial port module has its own.
constexpr const char* kCatalogues[] = {"qt", "qtserialport"};
bool installed = false;
}  // namespace

QString qtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool installKoreanQtTranslations() {
  if (installed) return true;
  auto* app = QCoreApplication::instance();
  if (!app) return false;
  const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
  bool base = false;
  for (const char* name : kCatalogues) {
    // installTranslator() doesn't take ownership, so the application is made the parent and keeps
    // the translator alive; one that could not be used is deleted below.
    auto* translator = new QTranslator(app);
    if (translator->load(korean, QLatin1String(name), QStringLiteral("_"), qtTranslationsFolder()) &&
        QCoreApplication::installTranslator(translator)) {
      if (QLatin1String(name) == QLatin1String("qt")) base = true;
    } else {
      delete translator;
    }
  }
  if (!base) {
    qWarning().noquote() << "quorvela: Qt's Korean translations are missing in" << qtTranslationsFolder()
                         << "(package qt6-translations-l10n); the toolkit's dialogs stay in English";
    return false;
  }
  installed = true;
  return true;
}
