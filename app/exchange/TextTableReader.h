#pragma once
#include "base/TextCodec.h"
#include "exchange/ExchangeTypes.h"
#include "exchange/TableReader.h"

#include <QString>
#include <QStringDecoder>
#include <memory>

class QIODevice;

// Delimited text: records separated by CR LF (a lone LF is taken as well), fields by the
// delimiter; a field that starts with the quote character runs to the closing quote, a
// doubled quote standing for one, and may hold delimiters and line breaks. A cell of NUL
// characters only is empty.
//
// A file is read twice: once whole, in pieces, to choose its encoding on all of its bytes,
// then in pieces as its rows are read, so that only the rows taken are held, not the file.
class TextTableReader : public TableReader
{
public:
    // Chooses the encoding now (ChooseEncoding). Throws EFileError naming the file when it
    // cannot be read, EConvertError when its bytes are no text of the encoding chosen.
    TextTableReader(const QString& fileName, QChar delimiter, QChar quote, Exchange::TextEncoding encoding);
    // The same for bytes in memory; source names them in messages.
    TextTableReader(
        const QByteArray& bytes, const QString& source, QChar delimiter, QChar quote, Exchange::TextEncoding encoding);
    // Rows of text already decoded (the clipboard).
    TextTableReader(const QString& text, QChar delimiter, QChar quote);
    ~TextTableReader() override;

    bool ReadRow(QVector<QVariant>& cells) override;
    qint64 Position() const override;
    qint64 Size() const override { return m_size; }
    // The encoding the text is read in.
    TextCodec::Encoding Encoding() const { return m_encoding; }

    // The one choice of a text's encoding, on what a scan of all its bytes found: a byte-order
    // mark decides, else zero bytes in the pattern of UTF-16 decide its byte order, whatever
    // was chosen. Else the encoding chosen; Auto: UTF-8 when all bytes are valid UTF-8,
    // Windows-1252 when none of them forms a UTF-8 character of two or more bytes. Throws
    // EConvertError naming source and the line for zero bytes that are not UTF-16, for bytes
    // that are not UTF-8 when UTF-8 was chosen or marked, and (Auto) for UTF-8 mixed with
    // other bytes.
    static TextCodec::Encoding ChooseEncoding(
        const TextCodec::Scan& scan, Exchange::TextEncoding encoding, const QString& source);

private:
    enum class FieldEnd { Delimiter, Record };
    void open(std::unique_ptr<QIODevice> device, Exchange::TextEncoding encoding);
    // Decodes the next piece of the source onto the text not read yet; false at its end.
    bool more();
    // Reads the field at m_pos into field; false when the text decoded so far ends before the
    // field does (more() is needed). On true, end is the index after its delimiter or record end.
    bool readField(QString& field, qsizetype& end, FieldEnd& how, int& lines);
    [[noreturn]] void cellTooLong() const;

    std::unique_ptr<QIODevice> m_device; // null for text given whole
    QStringDecoder m_decoder;
    TextCodec::Encoding m_encoding = TextCodec::Encoding::Utf8;
    QString m_text; // decoded, from the field being read on
    qsizetype m_pos = 0;
    bool m_atEnd = false; // m_text holds the rest of the source
    qint64 m_size = 0, m_bytesRead = 0, m_charsDropped = 0;
    int m_line = 0; // lines begun so far (a quoted line break begins one)
    QChar m_delimiter, m_quote;
    QString m_source; // the file name for messages
};
