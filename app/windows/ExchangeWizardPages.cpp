/*
 * Builds the three wizard pages from their generated forms, each page a child of parent. Each
 * form's widget pointers are copied into ExchangeWizardPages.
 */
#include "windows/ExchangeWizardPages.h"

#include "ui_ExchangeOptionsPage.h"
#include "ui_ExchangeRunPage.h"
#include "ui_ExchangeSourcePage.h"

ExchangeWizardPages CreateExchangeWizardPages(QWidget* parent)
{
    ExchangeWizardPages p;
    // The form objects are locals that only hold pointers. Once they go out of scope, the widgets
    // remain, because setupUi creates them as children of their page.
    Ui::ExchangeSourcePage source;
    p.source = new QWizardPage(parent);
    source.setupUi(p.source);
    p.cb_Format = source.cb_Format;
    p.ed_File = source.ed_File;
    p.btn_Browse = source.btn_Browse;
    p.gb_Profile = source.gb_Profile;
    p.btn_LoadSpec = source.btn_LoadSpec;
    p.btn_SaveSpec = source.btn_SaveSpec;
    p.btn_DeleteSpec = source.btn_DeleteSpec;

    Ui::ExchangeOptionsPage options;
    p.options = new QWizardPage(parent);
    options.setupUi(p.options);
    p.cb_Delimiter = options.cb_Delimiter;
    p.cb_Quote = options.cb_Quote;
    p.cb_Encoding = options.cb_Encoding;
    p.cb_HeaderLine = options.cb_HeaderLine;
    p.l_Preview = options.l_Preview;
    p.tw_Preview = options.tw_Preview;

    Ui::ExchangeRunPage run;
    p.run = new QWizardPage(parent);
    run.setupUi(p.run);
    p.l_Summary = run.l_Summary;
    p.l_Result = run.l_Result;
    p.pb_Progress = run.pb_Progress;
    return p;
}
