#pragma once
#include "exchange/ExchangeTypes.h"

#include <QString>

// Import and export profiles: INI text files that keep a wizard's choices, written with
// the INI editor, so that sections other programs or the batch add (such as "AUTOLOAD") and
// every other line stay as they are. Section "Import" or "Export", keys "Format", "FileName",
// "Delimiter" ("TAB", "SPACE" or the character), "Quote" ("DOUBLE", "SINGLE", "NONE"),
// "HeaderLine" (1/0, 1 when missing) and "Encoding" ("Windows-1252", "UTF-8", "Auto"; Auto
// when missing).
namespace Exchange
{
enum class Direction { Import, Export };

QString SectionName(Direction direction);
// Writes the choices into the file's section (created when missing). Throws EFileError.
void SaveProfile(const QString& fileName, Direction direction, const Options& options);
// Reads the choices of the file's section. A relative "FileName" is taken from the
// profile's folder; an import's source must be an existing regular file. Throws
// Exception naming the file when it is no profile of that direction.
Options LoadProfile(const QString& fileName, Direction direction);
// A path from a profile: relative ones from the profile's folder. Throws
// EFileError naming the path when it names no existing regular file (nothing is created).
QString ResolveProfilePath(const QString& profileFile, const QString& value);
} // namespace Exchange
