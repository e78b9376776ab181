#pragma once
// Where the PDF files the program writes are proposed: the program folder's DOC
// folder, like every other file the program writes for people, whatever printers the
// machine has.
//
// The toolkit's print dialog offers "print to file (PDF)" besides the machine's
// printers and proposes a file of its own choosing (the home folder) unless the
// printer already names one, which it can only do while printing to a file. So the
// program watches its print dialogs (installed once at start) and gives each one the
// DOC folder's file named after the job before the user sees it.

#include <QString>

namespace printing {

// <program>\DOC (created when missing).
QString pdfFolder();
// <program>\DOC\<job name>.pdf; "print.pdf" for a job without a name. A name that
// ends in ".pdf" keeps it once.
QString proposedPdfFile(const QString& jobName);

// Every print dialog shown from now on proposes proposedPdfFile(its job's name) for
// printing to a file, unless its printer already names a file. Installing again
// changes nothing.
void proposePdfFolderInPrintDialogs();

}  // namespace printing
