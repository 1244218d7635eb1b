/*
 * The default DefineProperties defines no extra values on the filer.
 */
#include "base/TPersistent.h"

void TPersistent::DefineProperties(TFiler&) { }
