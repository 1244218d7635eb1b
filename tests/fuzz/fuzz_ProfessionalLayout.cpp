// Reads arbitrary bytes as a Professional layout into a label surface, prints it into a small
// image, stores it, and reads what was stored into a new surface: that stores the same text.
#include "FuzzSupport.h"

#include "base/Exceptions.h"
#include "design/TDesignPanel.h"
#include "graphics/TCanvas.h"

#include <QImage>
#include <QPainter>
#include <memory>

namespace
{
const char* const kTarget = "fuzz_ProfessionalLayout";

std::unique_ptr<TDesignPanel> newSurface(FuzzSupport::TemplateModule& module)
{
    auto panel = std::make_unique<TDesignPanel>(&module.module);
    panel->SetName(QStringLiteral("lp_main"));
    return panel;
}

void print(TDesignPanel& panel)
{
    QImage image(160, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(&painter, 96);
    try {
        panel.PrintLabel(canvas, TRect(0, 0, 160, 100));
    } catch (const Exception&) {
        // Text elements let their errors pass to the print job, which reports them.
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::init();
    FuzzSupport::TemplateModule module;
    QString stored;
    ReadStop firstStop;
    {
        auto panel = newSurface(module);
        try {
            firstStop = panel->LoadFromString(FuzzSupport::layoutText(data, size));
        } catch (const EConvertError&) {
            return 0; // not component text: nothing read
        }
        print(*panel);
        if (!panel->SaveToString(stored))
            return 0; // reported to the user; nothing stored
        panel->DeleteControls();
    }
    auto again = newSurface(module);
    ReadStop secondStop;
    try {
        secondStop = again->LoadFromString(stored);
    } catch (const Exception& e) {
        FuzzSupport::fail(
            kTarget, QStringLiteral("stored text does not read: ") + e.Message() + QLatin1Char('\n') + stored);
    }
    // The only stops a stored text may give: elements that cannot be shown at zoom 100, kept at
    // the zoom they were stored at, and docking beyond the pixels, kept undocked; both as the
    // first reading gave them.
    const bool keptAsRead = secondStop.line == 0
        && (secondStop.property == QLatin1String("Zoom") || secondStop.property == QLatin1String("Align"));
    if (secondStop.stopped && !keptAsRead)
        FuzzSupport::fail(kTarget,
            QStringLiteral("stored text stops at line %1 (%2): %3\n%4")
                .arg(secondStop.line)
                .arg(secondStop.property, secondStop.reason, stored));
    print(*again);
    QString storedAgain;
    if (!again->SaveToString(storedAgain) || storedAgain != stored)
        FuzzSupport::fail(kTarget,
            QStringLiteral("text changed through a store and a read:\n") + stored + QStringLiteral("\n----\n")
                + storedAgain);
    again->DeleteControls();
    (void)firstStop;
    return 0;
}
