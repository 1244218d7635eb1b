#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QApplication;
class Tdm;
class Tdm_language;
class Tdm_templates;
class TfTemplateSetup;
class Tf_org;
class TfcolorTable;
class Tfmain;

// The program's start: its windows and data modules, created in the order they depend on
// each other and living until the program ends.
class TProgram
{
public:
    // Creates fmain, dm, dm_templates, dm_language, f_org, fTemplateSetup and fcolorTable in
    // this order, then links the main window to the modules. exeName: the program file whose
    // folder and name give the paths (the running program when empty); params: the
    // command-line parameters after the program's name (the running program's when not given).
    explicit TProgram(const QString& exeName = QString(), const std::optional<QStringList>& params = std::nullopt);
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    Tfmain* fmain() const { return m_fmain.get(); }
    Tdm* dm() const { return m_dm.get(); }

    // Shows the main window maximized and handles events until it has closed (at once when
    // it is closed already). The program's exit code.
    int Run();

private:
    std::unique_ptr<Tfmain> m_fmain;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<Tdm_templates> m_dm_templates;
    std::unique_ptr<Tdm_language> m_dm_language;
    std::unique_ptr<Tf_org> m_f_org;
    std::unique_ptr<TfTemplateSetup> m_fTemplateSetup;
    std::unique_ptr<TfcolorTable> m_fcolorTable;
    bool m_closed = false;
};

// The program: the application object with its title and icon, TProgram, the event loop.
// An error that escapes an event handler is shown in an error box and the program goes on.
int ProgramMain(int& argc, char** argv);
