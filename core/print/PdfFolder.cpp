/*
 * Watches the application's events and, when a print dialog is shown, fills its file box with a
 * PDF name in the DOC folder built from the job's name.
 */
#include "core/print/PdfFolder.h"

#include "core/lib/Paths.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QPrinter>

namespace printing {

namespace {

// The file box of the toolkit's print dialog ("filename" in its form).
constexpr char kFileBox[] = "filename";

class PrintDialogWatch : public QObject {
 public:
  using QObject::QObject;
  // Every branch returns false, so the event still reaches the dialog; only the text of its file
  // box changes.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QAbstractPrintDialog*>(watched);
    if (!dialog || !dialog->printer() || !dialog->printer()->outputFileName().isEmpty()) return false;
    if (auto* box = dialog->findChild<QLineEdit*>(QLatin1String(kFileBox)))
      box->setText(QDir::toNativeSeparators(proposedPdfFile(dialog->printer()->docName())));
    return false;
  }
};

PrintDialogWatch* watch = nullptr;

}  // namespace

QString pdfFolder() {
  const QString doc = paths::resolvePath(paths::programFolder(), QStringLiteral("DOC"));
  paths::ensureFolder(doc);
  return doc;
}

// Characters that Windows forbids in file names become underscores, so a job called Sales 3/4
// gives Sales 3_4.pdf and its slash opens no subfolder.
QString proposedPdfFile(const QString& jobName) {
  QString name = jobName.trimmed();
  for (const QChar c : QStringLiteral("\\/:*?\"<>|")) name.replace(c, QLatin1Char('_'));
  if (name.isEmpty()) name = QStringLiteral("print");
  if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) name += QStringLiteral(".pdf");
  return QDir(pdfFolder()).filePath(name);
}

void proposePdfFolderInPrintDialogs() {
  // Needs an existing QApplication, which then owns the watcher; before that the call does
  // nothing.
  if (watch || !qApp) return;
  watch = new PrintDialogWatch(qApp);
  qApp->installEventFilter(watch);
}

}  // namespace printing
