// Draws one preview page of 24 Professional labels (the first template of the shipped
// Professional database, 3 x 8 on A4) into an image at the screen's resolution, as the print
// dialog's preview redraws it on every change: the job keeps its print resolution (300 ppi) and
// the painter scales the page down to 96 ppi. Argument: repetitions (default 50). Reports the
// first drawing and the median and best of the others.
#include "Tdm.h"
#include "Tdm_templates.h"
#include "base/Screen.h"
#include "data/TdxMemData.h"
#include "design/TDesignPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Screen::SetPixelsPerInch(96);
    const int repetitions = argc > 1 ? std::max(2, std::atoi(argv[1])) : 50;

    QTemporaryDir dir;
    const QString source = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/templates/Farbcode.tdbd");
    const QString db = dir.path() + QStringLiteral("/Farbcode.tdbd");
    if (!QFile::copy(source, db)) {
        std::fprintf(stderr, "missing %s\n", qPrintable(source));
        return 1;
    }
    Tdm module(nullptr, dir.path() + QStringLiteral("/tavindor"));
    Tdm_templates templates;
    templates.LabelPrint()->SetDeviceResolution(300);
    module.OpenTemplateFile(db);
    templates.SelectTemplate(1);
    TLabelPrint* job = templates.LabelPrint();

    TdxMemData* mem = templates.MemLabel();
    mem->Open();
    for (int i = 1; i <= 24; ++i) {
        mem->Append();
        mem->SetFieldValue(1, QStringLiteral("%1").arg(i * 104729LL, 10, 10, QLatin1Char('0')));
        mem->SetFieldValue(2, QStringLiteral("Müller-%1").arg(i));
        mem->SetFieldValue(3, QStringLiteral("Anna"));
        mem->SetFieldValue(4, QString::number(2020 + i % 16));
        mem->SetFieldValue(5, QStringLiteral("Einkauf"));
        mem->Post();
    }
    job->Refresh();

    const double scale = double(Screen::PixelsPerInch()) / job->Resolution();
    const QSize size(qRound(210 / 25.4 * Screen::PixelsPerInch()), qRound(297 / 25.4 * Screen::PixelsPerInch()));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QList<double> times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        job->UpdatePages();
        job->RenderPage(p, 1, dtPreview);
        p.end();
        times << timer.nsecsElapsed() / 1e6;
    }
    if (!qEnvironmentVariableIsEmpty("BENCH_PNG"))
        image.save(qEnvironmentVariable("BENCH_PNG"));
    const double first = times.takeFirst();
    std::sort(times.begin(), times.end());
    std::printf("preview page of %lld labels (%d elements each) into %d x %d pixels at %d ppi: first %.2f ms, "
                "median %.2f ms, best %.2f ms over %lld drawings\n",
        static_cast<long long>(job->LabelsPerPage()), templates.DesignPanel()->ControlCount(), size.width(),
        size.height(), Screen::PixelsPerInch(), first, times.at(times.size() / 2), times.first(),
        static_cast<long long>(times.size()));
    return 0;
}
