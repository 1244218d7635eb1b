#pragma once
#include "SqlFile.h"

// The windows' tests read the database files as another program would.
namespace WindowChecks = SqlFile;
