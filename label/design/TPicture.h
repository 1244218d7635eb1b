#pragma once
#include "component/Component.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <memory>

class QPainter;

// The picture container of an image element: one graphic of the original platform's kinds
// (bitmap, JPEG, icon, metafile) with the bytes it was loaded from, so that component text
// writes it back byte for byte. A metafile is kept but cannot be drawn.
//
// A picture decodes to at most MaxPixels pixels, and the pictures of one budget (those of one
// label surface; pictures on no surface share one) to at most MaxTotalPixels together; beyond
// that a picture is refused before it is decoded (a few hundred bytes of run-length bitmap can
// claim gigabytes). One decoded copy is kept.
class TPicture : public TPersistent
{
    Q_OBJECT
public:
    enum class Kind { None, Bitmap, Jpeg, Icon, Metafile };
    // 8 million pixels: a 100 by 100 mm picture at 600 pixels per inch is 5.6 million.
    static constexpr qint64 MaxPixels = 8 * 1000 * 1000;
    static constexpr qint64 MaxTotalPixels = 48 * 1000 * 1000;
    // The pixels of all pictures held now, whatever their budget.
    static qint64 TotalPixels();

    // The pixels held by the pictures that share it.
    struct Budget {
        qint64 pixels = 0;
    };
    // Moves the picture's pixels into budget (nullptr: the budget of pictures on no surface).
    // The move itself refuses nothing; the next picture decoded into it is checked.
    void SetBudget(std::shared_ptr<Budget> budget);

    explicit TPicture(QObject* qparent = nullptr);
    ~TPicture() override;

    Kind GraphicKind() const { return m_kind; }
    bool HasGraphic() const { return m_kind != Kind::None; }
    // The graphic's platform class name (TBitmap, TJPEGImage, TIcon, TMetafile), or empty.
    Q_INVOKABLE QString GraphicClassName() const;
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    // The decoded graphic; null for a metafile or no graphic. A transparent bitmap has its
    // transparent colour at alpha 0 (the colour itself kept).
    const QImage& Image() const { return m_image; }

    // The graphic's transparency switch: a bitmap then leaves out the colour of its
    // bottom-left pixel. Other kinds ignore it.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);

    // Draws the graphic stretched into target.
    void Draw(QPainter& painter, const QRect& target) const;

    // Loads a BMP, JPEG, ICO or PNG file (a PNG becomes a bitmap). Throws EFileError when the
    // file cannot be read and EConvertError when it is not a picture of those kinds; the
    // picture is then unchanged.
    Q_INVOKABLE void LoadFromFile(const QString& fileName);
    Q_INVOKABLE void Clear();
    void Assign(const TPicture& other);

    // The original platform's picture data: a length byte and the graphic's class name, then
    // the graphic's data. Reading throws EConvertError for data that is not such a picture.
    QByteArray SaveData() const;
    void LoadData(const QByteArray& data);
    // "Data", when there is a graphic.
    void DefineProperties(TFiler& filer) override;

Q_SIGNALS:
    void Changed();

private:
    void set(Kind kind, const QByteArray& bytes, const QImage& image);
    void updateMasked();

    std::shared_ptr<Budget> m_budget;
    Kind m_kind = Kind::None;
    QByteArray m_bytes; // the graphic's file bytes (metafile: its data as read)
    QImage m_image;
    bool m_transparent = false;
};
