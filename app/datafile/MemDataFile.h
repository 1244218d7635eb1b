#pragma once
#include <QString>
#include <QStringList>

class QIODevice;
class MemoryStream;
class TdxMemData;

// The label data file (*.tvd2): the in-memory dataset's records as a little-endian byte
// stream ("Ver", version 1.91, field descriptors, records). Saving a closed dataset does
// nothing. Loading reads the records whole into a dataset of the same fields, matching them
// by name without regard to case; only then it closes and opens the dataset (its BeforeClose
// and BeforeOpen handlers run) and puts the records in, with one reset of its views.
// Errors: EFileError for a file that cannot be read or written; Exception "The data is
// incorrect" for a damaged file, which leaves the dataset as it was, unclosed.

// Builds the file in memory, then replaces the named file only when all was written.
void SaveToBinaryFile(TdxMemData& dataSet, const QString& fileName);
void SaveToStream(TdxMemData& dataSet, QIODevice& stream);
void SaveToStream(TdxMemData& dataSet, MemoryStream& stream);
// Reads the whole file before the dataset is touched. notLoaded, when given, receives the
// names of the file's fields that the dataset has no stored field for (their values are
// skipped).
void LoadFromBinaryFile(TdxMemData& dataSet, const QString& fileName, QStringList* notLoaded = nullptr);
// From the device's position to its end.
void LoadFromStream(TdxMemData& dataSet, QIODevice& stream);
void LoadFromStream(TdxMemData& dataSet, MemoryStream& stream, QStringList* notLoaded = nullptr);
