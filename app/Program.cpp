#include "Program.h"

#include "Tdm.h"
#include "Tdm_language.h"
#include "Tdm_templates.h"
#include "widgets/ErrorGuard.h"
#include "windows/TfTemplateSetup.h"
#include "windows/Tf_org.h"
#include "windows/TfcolorTable.h"
#include "windows/Tfmain.h"
#include "windows/TfmainImages.h"

#include <QApplication>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

namespace
{
const QString kTitle = QStringLiteral("Tavindor Nelvo");

// Handlers run under the error guard; whatever still escapes one is shown here instead of
// ending the program.
class TApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ShowCurrentError();
        }
        return false;
    }
};
} // namespace

TProgram::TProgram(const QString& exeName, const std::optional<QStringList>& params)
{
    m_fmain = std::make_unique<Tfmain>();
    m_fmain->setWindowTitle(kTitle);
    m_dm = std::make_unique<Tdm>(nullptr, exeName);
    if (params)
        m_dm->SetCommandLineParams(*params);
    m_dm_templates = std::make_unique<Tdm_templates>();
    m_dm_language = std::make_unique<Tdm_language>();
    m_f_org = std::make_unique<Tf_org>();
    m_fTemplateSetup = std::make_unique<TfTemplateSetup>(m_fmain.get());
    m_fcolorTable = std::make_unique<TfcolorTable>(m_fmain.get());
    m_fmain->LinkModules();
    QObject::connect(m_fmain.get(), &Tfmain::Closed, [this] { m_closed = true; });
}

TProgram::~TProgram()
{
    // The windows and modules go in the reverse order of their making; the main window lets
    // go of the modules first.
    m_fmain->UnlinkModules();
    m_fcolorTable.reset();
    m_fTemplateSetup.reset();
    m_f_org.reset();
    m_dm_language.reset();
    m_dm_templates.reset();
    m_dm.reset();
    m_fmain.reset();
}

int TProgram::Run()
{
    if (m_closed)
        return 0;
    QEventLoop loop;
    QObject::connect(m_fmain.get(), &Tfmain::Closed, &loop, &QEventLoop::quit);
    // Also where no window manager maximizes it.
    if (const QScreen* screen = m_fmain->screen())
        m_fmain->setGeometry(screen->availableGeometry());
    m_fmain->showMaximized();
    if (!m_closed)
        loop.exec();
    return 0;
}

int ProgramMain(int& argc, char** argv)
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(kTitle);
    QApplication::setWindowIcon(TfmainImages::WindowIcon());
    // Qt's own buttons and dialogs (Yes/No, the file dialogs) in the language the program shows.
    QTranslator qtTexts;
    if (Tdm_language::ActiveLanguage().compare(QLatin1String("Deutsch"), Qt::CaseInsensitive) == 0
        && qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    TProgram program;
    return program.Run();
}
