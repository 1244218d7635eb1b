#pragma once
// What the layout fuzz targets share: a Qt application for fonts, a UI service that only
// records, the template module's data sources, and the bytes as the template table gives them.
#include "component/Component.h"
#include "data/DataSet.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace FuzzSupport
{
// Once per process: an offscreen application at 96 pixels per inch, a silent UI service.
void init();

// The module "dm_templates" with ds_MemLabel (one record of the shipped layouts' columns) and
// ds_colorTable (a colour table), as the shipped layouts refer to them.
struct TemplateModule {
    TComponent module;
    TDataSource* records;
    TDataSource* colors;
    TemplateModule();
    ~TemplateModule();
};

// The input as the 8-bit component text of the template table (Windows-1252).
QString layoutText(const uint8_t* data, size_t size);

[[noreturn]] void fail(const char* target, const QString& what);
} // namespace FuzzSupport
