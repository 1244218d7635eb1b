#include "TLabelPrint.h"

#include "base/Exceptions.h"

namespace
{
TLabelDesignerFactory& designerFactory()
{
    static TLabelDesignerFactory factory;
    return factory;
}
} // namespace

TLabelPrint::TLabelPrint(TComponent* owner)
    : TBaseLabelPrint(owner)
{
}

TLabelPrint::~TLabelPrint() = default;

void TLabelPrint::SetDesignerFactory(TLabelDesignerFactory factory)
{
    designerFactory() = std::move(factory);
}

void TLabelPrint::PrintWithDialog(bool)
{
    throw Exception(QStringLiteral("The print dialog is not available"));
}

void TLabelPrint::ShowPreview(bool)
{
    throw Exception(QStringLiteral("The preview is not available"));
}

void TLabelPrint::ShowDesigner()
{
    throw Exception(QStringLiteral("The label designer is not available"));
}

void TLabelPrint::Assign(const TBaseLabelPrint&) { }
