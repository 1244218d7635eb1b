// The app tests run from the build's tests folder: the XLS helper lies in its bin folder.
#include "exchange/XlsReader.h"

#include <QtGlobal>

namespace
{
void useBuiltHelper()
{
    XlsReader::SetHelperPath(QStringLiteral(TAVINDOR_BINARY_DIR "/bin/tavindor-xlsread"));
}
} // namespace
Q_CONSTRUCTOR_FUNCTION(useBuiltHelper)
