#pragma once
#include "TestSupport.h"
#include "component/Component.h"
#include "data/DataSet.h"
#include "data/TdxMemData.h"
#include "graphics/TColor.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QVariant>

class TDesignPanel;

namespace DesignFixtures
{
// Open in-memory records with string fields of 40 characters (field 0 is RecId).
TdxMemData* makeRecords(TComponent* owner, const QStringList& fields, const QList<QStringList>& rows);

struct ColorRow {
    QString key;
    TColor fontColor;
    QString fontName;
    TColor backColor;
    bool outline;
};
// An open colour table of the template database's form, CHAR declared with charSize.
TdxMemData* makeColorTable(TComponent* owner, const QList<ColorRow>& rows, int charSize = 3);

// A surface owned by owner with a data source for records and one for the colour table.
struct Surface {
    TComponent owner;
    TDesignPanel* panel;
    TDataSource* records;
    TDataSource* colors;
    Surface();
};

// Bounding box of the pixels that are not white.
QRect inkBox(const QImage& img);

// The bytes of an image in a file format ("BMP", "JPG", "ICO", "PNG").
QByteArray encode(const QImage& img, const char* format);
using TestSupport::pictureData;
} // namespace DesignFixtures

#include "design/TDesignSpace.h"

// An element whose published value cannot be read: writing it as component text fails.
class UnwritableElement : public TDesignSpace
{
    Q_OBJECT
    Q_PROPERTY(int Broken READ Broken WRITE SetBroken)
public:
    explicit UnwritableElement(TComponent* owner = nullptr)
        : TDesignSpace(owner)
    {
    }
    int Broken() const;
    void SetBroken(int) { }
};
