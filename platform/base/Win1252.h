#pragma once
#include <QByteArray>
#include <QString>

// The Windows-1252 code page as a fixed table (not the locale): single-byte texts of the
// program and of its files are in it. A character it cannot map becomes '?'.
namespace Win1252
{
QByteArray fromUnicode(const QString& s);
QString toUnicode(const QByteArray& b);
QString toUnicode(const char* data, int size);
char fromUnicodeChar(QChar c, bool* ok = nullptr); // '?' and ok=false when unmappable
QChar toUnicodeChar(unsigned char b);
bool canEncode(const QString& s); // every character maps
qsizetype firstUnmappable(const QString& s); // the index of the first that does not; -1: none
} // namespace Win1252
