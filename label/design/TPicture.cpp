/*
 * Holds one graphic of a picture element: the bytes it came from, for writing back, and one
 * decoded image. Its pixels are counted in a process-wide total and in a budget shared with other
 * pictures. Loading from a file, loading stored data, assigning and clearing all end in set, which
 * moves both counts by the difference between the new and the old image and emits Changed. Each
 * decode is checked against the per-picture and per-budget limits before set runs, so a refused
 * load throws and leaves the picture as it was.
 */
#include "design/TPicture.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "component/ComponentStream.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <atomic>
#include <cerrno>

namespace
{
// The pixels of every live picture, raised and lowered by set and by the destructor; a change of
// budget leaves it alone.
std::atomic<qint64> g_totalPixels { 0 };

// Created on first use and shared by every picture that has no budget of its own, through the
// constructor and through SetBudget(nullptr).
const std::shared_ptr<TPicture::Budget>& looseBudget()
{
    static const auto budget = std::make_shared<TPicture::Budget>();
    return budget;
}

// Multiplies in 64 bits: 50000 by 50000 is 2.5 billion, beyond an int. A null image counts 0.
qint64 pixelsOf(const QImage& img)
{
    return qint64(img.width()) * img.height();
}

// Indexed by int(Kind), so its order must follow the enum: None has the empty name.
const char* const kClassNames[] = { "", "TBitmap", "TJPEGImage", "TIcon", "TMetafile" };

// The message gives the limit in millions, here 8.
[[noreturn]] void tooLarge(const QString& what, const QSize& size)
{
    throw EConvertError(LangText("err_picture_large",
        { what, QString::number(size.width()), QString::number(size.height()),
            QString::number(TPicture::MaxPixels / 1000000) }));
}

[[noreturn]] void noRoom(const QString& what, const QSize& size)
{
    throw EConvertError(LangText("err_picture_room",
        { what, QString::number(size.width()), QString::number(size.height()),
            QString::number(TPicture::MaxTotalPixels / 1000000) }));
}

// Decoded only when the size its header gives is within the budgets (freed: the pixels of the
// picture it replaces); the reader's allocation limit catches a header that understates it.
QImage decodeWithin(
    const QByteArray& bytes, const char* format, const QString& what, const TPicture::Budget& budget, qint64 freed)
{
    // A budget holding 45 million pixels, replacing a picture of 2 million with one of 4 million,
    // reaches 47 million and passes; 4 million more would be refused.
    const auto check = [&](const QSize& size) {
        const qint64 pixels = qint64(size.width()) * size.height();
        if (pixels > TPicture::MaxPixels)
            tooLarge(what, size);
        if (budget.pixels - freed + pixels > TPicture::MaxTotalPixels)
            noRoom(what, size);
    };
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The size is read from the header without decoding. A format that gives no size skips this
    // check and relies on the allocation limit and the check after decoding.
    const QSize size = reader.size();
    if (size.isValid())
        check(size);
    // The limit is in megabytes: 8,000,000 pixels at 4 bytes is 32,000,000 bytes, which is 30
    // whole megabytes, plus 1 gives 31.
    reader.setAllocationLimit(int(TPicture::MaxPixels * 4 / (1024 * 1024)) + 1);
    QImage img = reader.read();
    // The decoded size is checked again, since a header can understate it.
    if (!img.isNull())
        check(img.size());
    return img;
}

QImage decode(const QByteArray& bytes, const char* format, TPicture::Kind kind, const QString& what,
    const TPicture::Budget& budget, qint64 freed)
{
    QImage img = decodeWithin(bytes, format, what, budget, freed);
    if (img.isNull())
        return img;
    // Bitmaps and JPEGs are opaque on the original platform; icons keep their mask.
    const QImage::Format wanted
        = kind == TPicture::Kind::Icon ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // The conversion is done only when the decoded format differs.
    if (img.format() != wanted)
        img.convertTo(wanted);
    return img;
}

QImage decodeOrThrow(const QByteArray& bytes, const char* format, TPicture::Kind kind, const QString& what,
    const TPicture::Budget& budget, qint64 freed)
{
    QImage img = decode(bytes, format, kind, what, budget, freed);
    // A null image means the bytes could not be decoded, or the decode was stopped by the
    // allocation limit.
    if (img.isNull())
        throw EConvertError(LangText("err_picture_invalid", { what, QString::fromLatin1(format) }));
    return img;
}
} // namespace

// Starts in the shared budget with a null image, so neither count changes.
TPicture::TPicture(QObject* qparent)
    : TPersistent(qparent)
    , m_budget(looseBudget())
{
}

TPicture::~TPicture()
{
    // Takes its pixels out of the process-wide total and out of its budget.
    g_totalPixels -= pixelsOf(m_image);
    m_budget->pixels -= pixelsOf(m_image);
}

void TPicture::SetBudget(std::shared_ptr<Budget> budget)
{
    if (!budget)
        budget = looseBudget();
    if (budget == m_budget)
        return;
    // Only the budget counts move; the process-wide total is unchanged, because the picture keeps
    // its image.
    const qint64 pixels = pixelsOf(m_image);
    m_budget->pixels -= pixels;
    budget->pixels += pixels;
    m_budget = std::move(budget);
}

qint64 TPicture::TotalPixels()
{
    return g_totalPixels.load();
}

QString TPicture::GraphicClassName() const
{
    return QString::fromLatin1(kClassNames[int(m_kind)]);
}

void TPicture::set(Kind kind, const QByteArray& bytes, const QImage& image)
{
    m_kind = kind;
    m_bytes = bytes;
    // Both differences are taken before m_image is replaced. Replacing a 1000 by 1000 image with a
    // 200 by 100 one adds 20,000 - 1,000,000.
    g_totalPixels += pixelsOf(image) - pixelsOf(m_image);
    m_budget->pixels += pixelsOf(image) - pixelsOf(m_image);
    m_image = image;
    // A new bitmap gets the current transparency setting applied.
    updateMasked();
    Q_EMIT Changed();
}

void TPicture::SetTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    updateMasked();
}

// A bitmap's transparent colour is masked in its one decoded copy: alpha 0, colour kept, so
// that switching transparency off again gives the picture back.
void TPicture::updateMasked()
{
    // Only a decoded bitmap is masked.
    if (m_kind != Kind::Bitmap || m_image.isNull())
        return;
    if (!m_transparent) {
        if (m_image.format() != QImage::Format_RGB32)
            m_image.convertTo(QImage::Format_RGB32); // sets every alpha, colours kept
        return;
    }
    // Bitmaps are decoded to RGB32, so ARGB32 here means the mask is already applied.
    if (m_image.format() == QImage::Format_ARGB32)
        return;
    // The platform's automatic transparent colour: the bottom-left pixel.
    const QRgb key = m_image.pixel(0, m_image.height() - 1) & 0xFFFFFF;
    m_image.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < m_image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = 0; x < m_image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = key;
    }
}

void TPicture::Draw(QPainter& painter, const QRect& target) const
{
    // A null image or an empty target draws nothing.
    if (m_image.isNull() || target.isEmpty())
        return;
    painter.drawImage(QRectF(target), m_image);
}

void TPicture::LoadFromFile(const QString& fileName)
{
    // The kind comes from the extension alone, without regard to case: "Photo.JPEG" is read as a
    // JPEG. Any other extension throws before the file is opened.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    Kind kind;
    const char* format;
    if (ext == QLatin1String("bmp")) {
        kind = Kind::Bitmap;
        format = "BMP";
    } else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
        kind = Kind::Jpeg;
        format = "JPG";
    } else if (ext == QLatin1String("ico")) {
        kind = Kind::Icon;
        format = "ICO";
    } else if (ext == QLatin1String("png")) {
        kind = Kind::Bitmap;
        format = "PNG";
    } else {
        throw EConvertError(LangText("err_picture_ext", { ext }));
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(LangText("err_open_file", { fileName, SystemErrorText(errno) }));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(LangText("err_read_file", { fileName, SystemErrorText(errno) }));
    // The quoted file name names the picture in every error message.
    const QString what = QStringLiteral("\"%1\"").arg(fileName);
    // Every kind but PNG keeps the file's own bytes.
    if (ext != QLatin1String("png")) {
        set(kind, bytes, decodeOrThrow(bytes, format, kind, what, *m_budget, pixelsOf(m_image)));
        return;
    }
    // A PNG is kept as a bitmap, its transparent parts on white.
    const QImage png = decodeWithin(bytes, "PNG", what, *m_budget, pixelsOf(m_image));
    if (png.isNull())
        throw EConvertError(LangText("err_picture_invalid", { what, QStringLiteral("PNG") }));
    // The flat copy has the PNG's size, so the budget check made on decoding still holds.
    QImage flat(png.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, png);
    }
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // The picture is re-encoded as BMP, so the stored bytes match the Bitmap kind that SaveData
    // writes out as TBitmap.
    if (!flat.save(&buffer, "BMP"))
        throw EConvertError(LangText("err_picture_bitmap", { what }));
    set(Kind::Bitmap, bmp, flat);
}

// Clearing gives back the image's pixels and emits Changed, and keeps the transparency setting.
void TPicture::Clear()
{
    set(Kind::None, QByteArray(), QImage());
}

void TPicture::Assign(const TPicture& other)
{
    if (&other == this)
        return;
    // Set before set, so updateMasked applies the source's transparency to the copied bitmap.
    m_transparent = other.m_transparent;
    set(other.m_kind, other.m_bytes, other.m_image);
}

QByteArray TPicture::SaveData() const
{
    QByteArray out;
    if (m_kind == Kind::None)
        return out;
    // A bitmap of 1000 bytes is written as the byte 7, "TBitmap", 1000 as four little-endian
    // bytes, then the data: 1012 bytes in all. Icons and metafiles get no size field.
    const QByteArray name(kClassNames[int(m_kind)]);
    out.append(char(name.size()));
    out.append(name);
    if (m_kind == Kind::Bitmap || m_kind == Kind::Jpeg) {
        char size[4];
        qToLittleEndian<quint32>(quint32(m_bytes.size()), size);
        out.append(size, 4);
    }
    out.append(m_bytes);
    return out;
}

void TPicture::LoadData(const QByteArray& data)
{
    // Every malformed form throws the same EConvertError.
    const auto invalid = [] { return EConvertError(LangText("err_picture_data")); };
    if (data.isEmpty())
        throw invalid();
    // The name's length is one unsigned byte, from 0 to 255.
    const int nameLength = quint8(data.at(0));
    if (data.size() < 1 + nameLength)
        throw invalid();
    const QString name = QString::fromLatin1(data.mid(1, nameLength));
    const QByteArray rest = data.mid(1 + nameLength);
    auto is = [&name](const char* cls) { return name.compare(QLatin1String(cls), Qt::CaseInsensitive) == 0; };
    const QString what = LangText("picture_stored");
    if (is("TBitmap") || is("TJPEGImage")) {
        const Kind kind = is("TBitmap") ? Kind::Bitmap : Kind::Jpeg;
        if (rest.size() < 4)
            throw invalid();
        const quint32 size = qFromLittleEndian<quint32>(rest.constData());
        // rest holds at least 4 bytes here, so the subtraction cannot go below zero. Bytes after
        // the stated size are ignored.
        if (size > quint32(rest.size() - 4))
            throw invalid();
        const QByteArray bytes = rest.mid(4, int(size));
        // An empty graphic of the platform: no pixels, nothing to decode.
        const QImage image = bytes.isEmpty()
            ? QImage()
            : decodeOrThrow(bytes, kind == Kind::Bitmap ? "BMP" : "JPG", kind, what, *m_budget, pixelsOf(m_image));
        set(kind, bytes, image);
    } else if (is("TIcon")) {
        set(Kind::Icon, rest, decodeOrThrow(rest, "ICO", Kind::Icon, what, *m_budget, pixelsOf(m_image)));
    } else if (is("TMetafile")) {
        set(Kind::Metafile, rest, QImage());
    } else {
        // A graphic class the platform does not know leaves the picture empty.
        Clear();
    }
}

void TPicture::DefineProperties(TFiler& filer)
{
    // Data is written only when there is a graphic; reading it goes through LoadData.
    filer.DefineBinaryProperty(
        QStringLiteral("Data"), [this](const QByteArray& data) { LoadData(data); }, [this] { return SaveData(); },
        HasGraphic());
}
