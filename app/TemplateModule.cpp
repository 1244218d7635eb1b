/*
 * Keeps the installed template module in one file-local pointer, not owned.
 */
#include "TemplateModule.h"

namespace
{
ITemplateModule* g_module = nullptr;
}

ITemplateModule* TemplateModule()
{
    return g_module;
}

void SetTemplateModule(ITemplateModule* module)
{
    g_module = module;
}
