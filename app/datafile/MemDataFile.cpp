/*
 * Saves an in-memory data set by streaming it into a MemoryStream and copying those bytes to a
 * device or file. Loads one by pulling all input into a MemoryStream first. Parsing fills a
 * separate data set built with the target's fields, so damaged input throws before the target
 * changes. Only after a full parse does loading close and reopen the target, parse again if its
 * fields then differ, and hand the records over with its controls disabled.
 */
#include "datafile/MemDataFile.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "datafile/MemoryStream.h"
#include "datafile/TdxMemDataStreamer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace
{
QString nativeName(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// The file's records in a data set of its own with the fields of like: a damaged file throws
// before the user's records are touched.
std::unique_ptr<TdxMemData> readRecords(TdxMemData& like, MemoryStream& stream, QStringList& notLoaded)
{
    auto records = std::make_unique<TdxMemData>();
    records->SetName(like.Name());
    records->CreateFieldsFromDataSet(&like);
    records->Open();
    records->SetLoadFlag(true);
    TdxMemDataStreamReader reader(records.get(), &stream);
    reader.ReadAll();
    notLoaded = reader.NotLoaded();
    records->SetLoadFlag(false);
    return records;
}
} // namespace

void SaveToStream(TdxMemData& dataSet, MemoryStream& stream)
{
    if (!dataSet.Active())
        return;
    TdxMemDataStreamWriter writer(&dataSet, &stream);
    writer.WriteAll();
}

void SaveToStream(TdxMemData& dataSet, QIODevice& stream)
{
    if (!dataSet.Active())
        return;
    MemoryStream bytes;
    SaveToStream(dataSet, bytes);
    // A short write throws with the device's own error text.
    if (stream.write(bytes.Bytes()) != bytes.Size())
        throw EFileError(LangText("err_data_write", { stream.errorString() }));
}

void SaveToBinaryFile(TdxMemData& dataSet, const QString& fileName)
{
    if (!dataSet.Active())
        return;
    MemoryStream bytes;
    SaveToStream(dataSet, bytes);
    // Unbuffered: a buffered QSaveFile reports success after a short write at its final flush
    // (file size limit, full disk) and replaces the old file by a cut one.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileError(LangText("err_write_file", { nativeName(fileName), SystemErrorText(errno) }));
    const qint64 written = file.write(bytes.Bytes());
    // A short write without a device error is reported by its counts, e.g. 3 of 10 bytes; a failed
    // write's -1 shows as 0.
    if (written != bytes.Size()) {
        const QString reason = file.error() != QFileDevice::NoError
            ? SystemErrorText(errno)
            : LangText(
                "err_short_write", { QString::number(std::max<qint64>(written, 0)), QString::number(bytes.Size()) });
        throw EFileError(LangText("err_write_file", { nativeName(fileName), reason }));
    }
    // Until commit succeeds the old file stays as it was; commit puts the new one in its place.
    if (!file.commit())
        throw EFileError(LangText("err_write_file", { nativeName(fileName), SystemErrorText(errno) }));
}

void LoadFromStream(TdxMemData& dataSet, MemoryStream& stream, QStringList* notLoaded)
{
    // Remembered so the same bytes can be parsed again when reopening changes the fields.
    const qint64 start = stream.Position();
    QStringList names;
    std::unique_ptr<TdxMemData> records = readRecords(dataSet, stream, names);
    // Views stay frozen across close, open and swap; the catch re-enables them before rethrowing,
    // so a failure never leaves them disabled.
    dataSet.DisableControls();
    try {
        dataSet.Close();
        dataSet.Open();
        // BeforeOpen may have given the data set other fields: the file is matched to those.
        if (!records->SameFields(dataSet)) {
            stream.SetPosition(start);
            records = readRecords(dataSet, stream, names);
        }
        dataSet.SwapRecords(*records);
    } catch (...) {
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
    // Filled only after the load has succeeded.
    if (notLoaded)
        *notLoaded = names;
}

void LoadFromStream(TdxMemData& dataSet, QIODevice& stream)
{
    // A buffer's bytes are shared, not copied.
    if (auto* buffer = qobject_cast<QBuffer*>(&stream)) {
        MemoryStream bytes(buffer->data(), buffer->pos());
        LoadFromStream(dataSet, bytes);
        // The buffer moves to where parsing stopped, never past its data.
        buffer->seek(std::min(bytes.Position(), bytes.Size()));
        return;
    }
    if (!stream.isReadable())
        throw EFileError(LangText("err_data_read", { stream.errorString() }));
    // Other devices are read in full from their current position.
    MemoryStream bytes(stream.readAll());
    LoadFromStream(dataSet, bytes);
}

void LoadFromBinaryFile(TdxMemData& dataSet, const QString& fileName, QStringList* notLoaded)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(LangText("err_open_file", { nativeName(fileName), SystemErrorText(errno) }));
    QByteArray bytes = file.readAll();
    // readAll returns what it got even on failure, so the error is checked on its own.
    if (file.error() != QFileDevice::NoError)
        throw EFileError(LangText("err_read_file", { nativeName(fileName), SystemErrorText(errno) }));
    // Closed before parsing, so the file is not held open while the data set's handlers run.
    file.close();
    MemoryStream stream(std::move(bytes));
    LoadFromStream(dataSet, stream, notLoaded);
}
