#pragma once
#include <QObject>

// Enumerations of the Professional layout's design elements, written by name in component text.
namespace DesignTypes
{
Q_NAMESPACE
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
Q_ENUM_NS(TShapeType)
// The caption is the stored text, or the text of a data column of the current record.
enum TCaptionTyp { ltText, ltData };
Q_ENUM_NS(TCaptionTyp)
// CaptionStart counts tokens from the start or from the end of the text.
enum TCaptionPos { soLeft, soRight };
Q_ENUM_NS(TCaptionPos)
// Case conversion of ASCII letters only.
enum TCaptionChar { ccNormal, ccUpper, ccLower };
Q_ENUM_NS(TCaptionChar)
} // namespace DesignTypes
// The enumerations and their values are used unqualified throughout.
using DesignTypes::ccLower;
using DesignTypes::ccNormal;
using DesignTypes::ccUpper;
using DesignTypes::ltData;
using DesignTypes::ltText;
using DesignTypes::soLeft;
using DesignTypes::soRight;
using DesignTypes::stCircle;
using DesignTypes::stEllipse;
using DesignTypes::stRectangle;
using DesignTypes::stRoundRect;
using DesignTypes::stRoundSquare;
using DesignTypes::stSquare;
using DesignTypes::TCaptionChar;
using DesignTypes::TCaptionPos;
using DesignTypes::TCaptionTyp;
using DesignTypes::TShapeType;
