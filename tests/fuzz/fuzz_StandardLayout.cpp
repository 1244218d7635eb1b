// Reads arbitrary bytes as a Standard layout, draws every field into a small image the ways a
// label prints them, stores it, and reads what was stored into a new layout: that stores the
// same text.
#include "FuzzSupport.h"

#include "base/Exceptions.h"
#include "graphics/TCanvas.h"
#include "standard/TLabelDesign.h"

#include <QImage>
#include <QPainter>

namespace
{
const char* const kTarget = "fuzz_StandardLayout";

void print(TLabelDesign& design, TDataSource* records)
{
    QImage image(160, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(&painter, 96);
    TPControl* fields[] = { design.Field1(), design.Field2(), design.Field3(), design.Field4(), design.Field5(),
        design.Middle(), design.Signature() };
    const TRect cells[] = { TRect(4, 4, 150, 20), TRect(4, 20, 150, 36), TRect(4, 36, 150, 52), TRect(4, 52, 150, 68),
        TRect(4, 68, 150, 84), TRect(4, 84, 150, 96), TRect(150, 4, 158, 96) };
    int i = 0;
    for (TPControl* field : fields) {
        const TRect& r = cells[i++];
        field->SetDataSource(i % 2 ? records : nullptr);
        try {
            field->Draw(canvas, r, false);
            field->Draw(canvas, r, true);
            field->DrawReverse(canvas, r, false);
            field->DrawReverse(canvas, r, true);
        } catch (const Exception&) {
            // Drawing errors pass to the print job, which reports them.
        }
        field->SetDataSource(nullptr);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::init();
    FuzzSupport::TemplateModule module;
    QString stored;
    {
        TLabelDesign design(&module.module);
        design.SetName(QStringLiteral("LabelDesign"));
        try {
            design.LoadFromString(FuzzSupport::layoutText(data, size));
        } catch (const EConvertError&) {
            return 0; // not component text: nothing read
        }
        print(design, module.records);
        try {
            stored = design.SaveToString();
        } catch (const Exception&) {
            return 0; // reported; nothing stored
        }
    }
    TLabelDesign again(&module.module);
    again.SetName(QStringLiteral("LabelDesign"));
    ReadStop stop;
    try {
        stop = again.LoadFromString(stored);
    } catch (const Exception& e) {
        FuzzSupport::fail(
            kTarget, QStringLiteral("stored text does not read: ") + e.Message() + QLatin1Char('\n') + stored);
    }
    if (stop.stopped)
        FuzzSupport::fail(kTarget,
            QStringLiteral("stored text stops at line %1 (%2): %3\n%4")
                .arg(stop.line)
                .arg(stop.property, stop.reason, stored));
    print(again, module.records);
    const QString storedAgain = again.SaveToString();
    if (storedAgain != stored)
        FuzzSupport::fail(kTarget,
            QStringLiteral("text changed through a store and a read:\n") + stored + QStringLiteral("\n----\n")
                + storedAgain);
    return 0;
}
