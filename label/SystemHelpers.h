#pragma once
#include "component/ComponentStream.h"

#include <QString>

class TComponent;

// The program's shared helpers: questions and errors for the user, the integer test, the
// version text and the storage form of layouts (component text).

// Yes/No question; true only on Yes.
bool Confirm(const QString& message);
// Error box with one OK button.
void ShowError(const QString& message);
// Raises Exception with the message; the error guard shows it and the operation ends.
[[noreturn]] void RaiseError(const QString& message);

// An optional sign followed by decimal digits, within the 32-bit signed range. Nothing else:
// no blanks, no hexadecimal, no empty text.
bool IsInteger(const QString& text);

// "Version a.b.c.d" of the program's own file (the version compiled in); "" for any other
// file or none.
QString GetFileVersion(const QString& fileName);

// The component and its children as component text; errors reach the caller.
QString ComponentToString(TComponent* component);
// Reads the text into the existing component. A text that is not well-formed throws
// EConvertError and changes nothing. Otherwise the reading goes as far as it can: the
// result tells what it skipped and where and why it stopped, so a partial read is never
// taken for a whole one.
ReadStop StringToComponent(const QString& text, TComponent* component);
// What a reading of text left unread, for a message: each skipped line or block and the
// lines after a stop, joined by ", ". A single line is written as linePattern, a range as
// linesPattern; in both %l stands for the line or the range "a-b", %s for the property or
// class; a stop at line 0 (read whole, but not shown as stored) gives "property: reason".
// Empty when the reading was complete.
QString UnreadParts(const ReadStop& read, const QString& text, const QString& linePattern, const QString& linesPattern);
