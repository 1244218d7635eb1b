#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The texts a user sees come from the language file, looked up by key. The application
// installs the lookup (it reads the file); a lower layer names its texts by key and never
// includes the application.
using TextLookup = std::function<QString(const QString& key)>;

// Installs the lookup (an empty one removes it) and returns the one installed before.
TextLookup SetTextLookup(TextLookup lookup);

// text with its placeholders replaced by args in one pass (an argument holding one stays as it
// is): %1 to %9 by position, as the common container writes them; %s and %d by order, as the
// texts of the windows' and modules' own containers write them.
QString FillLangText(const QString& text, const QStringList& args);

// The text of key with its placeholders filled (FillLangText). Without a lookup or a text for
// key: the key, then the args in brackets.
QString LangText(const char* key, const QStringList& args = {});

// The text of key, or "" when there is none (where the caller has a better fallback).
QString LangTextOrEmpty(const QString& key);

// The user's word for a value's internal name (an enumeration member, a colour): the text of
// "pval_" + name, or the name itself.
QString ValueWord(const QString& name);

// Why a file operation failed, in the user's words, from the error number (errno).
QString SystemErrorText(int error);
