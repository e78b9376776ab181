#pragma once
// What the member, site and team registers share around their own table: the width of
// a management number, key text for seeks and filters, and opening the tables they use
// beside it, where a table that cannot be opened becomes one line of the problems the
// register reports while it works on without it.

#include "core/data/DataSet.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <string>

constexpr int kRegisterNumberWidth = 10;  // bytes of a member, site or team number

// The text as CP949 bytes, for seeks and filters.
std::string RegisterKeyBytes(const QString& text);

// The message of an error, as the register shows it.
QString RegisterErrorText(const std::exception& e);

// Runs step; an engine error it throws is added to problems instead.
template <class Step>
void OpenBeside(QStringList& problems, Step&& step) {
  try {
    step();
  } catch (const xbase::Error& e) {
    problems << RegisterErrorText(e);
  }
}

// The document table in owner order (KVDOC01); left closed when it cannot be opened.
void OpenRegisterDocuments(const QString& folder, DataSet& documents, QStringList& problems);
