// One column of a table control, or one field of an item heading: what it
// shows (name, data-field identifier, heading), whether it is shown, and how
// a table lays it out, sorts and formats it. The whole column travels as one
// property string (GetProperties / SetProperties) with a version number.
#pragma once

#include "platform/core/CObject.h"
#include "platform/core/CString.h"

class CColumn : public CObject {
public:
    enum eAlignments { eAlignLeft = 0, eAlignCentre = 1, eAlignRight = 2 };
    enum eInformationTypes {
        eInfoText = 0,
        eInfoInteger = 1,
        eInfoReal = 2,
        eInfoDateTime = 3,
        eInfoBoolean = 4
    };
    enum eEditTypes { eEditNone = 0, eEditText = 1, eEditList = 2, eEditCheck = 3 };
    enum eFormatTypes {
        eFormatGeneral = 0,
        eFormatFixed = 1,
        eFormatScientific = 2,
        eFormatPercent = 3,
        eFormatCustom = 4
    };

    // Width of a column that was given none, in screen pixels.
    static constexpr int m_nDefaultColumnWidth = 100;
    // The version that GetProperties writes. Version 0 strings hold only the
    // name, identifier, shown flag and heading.
    static constexpr int m_nPropertiesVersion = 1;

    // An unnamed text column, shown, centred heading, default width.
    CColumn();
    CColumn(const CString& name, LONG identifier, bool shown, const CString& heading,
            eAlignments headingAlignment, int width, eAlignments alignment,
            eInformationTypes informationType, unsigned decimalPlaces, int minimumWidth,
            eEditTypes editType, const CString& editChoices, const CString& toolTip,
            unsigned maximumLength, eFormatTypes formatType, const CString& format, bool sortable);

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    LONG GetIdentifier() const { return m_lIdentifier; }
    void SetIdentifier(LONG identifier) { m_lIdentifier = identifier; }
    bool GetShown() const { return m_bShown; }
    void SetShown(bool shown) { m_bShown = shown; }
    const CString& GetHeading() const { return m_strHeading; }
    void SetHeading(const CString& heading) { m_strHeading = heading; }

    eAlignments GetHeadingAlignment() const { return m_eHeadingAlignment; }
    int GetWidth() const { return m_nWidth; }
    void SetWidth(int width) { m_nWidth = width; }
    eAlignments GetAlignment() const { return m_eAlignment; }
    eInformationTypes GetInformationType() const { return m_eInformationType; }
    // Decimal places of a real value under eFormatFixed / eFormatScientific.
    unsigned GetDecimalPlaces() const { return m_uDecimalPlaces; }
    // The narrowest the column may be made, screen pixels (0: no limit).
    int GetMinimumWidth() const { return m_nMinimumWidth; }
    eEditTypes GetEditType() const { return m_eEditType; }
    // Choices of an eEditList column, separated by ";".
    const CString& GetEditChoices() const { return m_strEditChoices; }
    const CString& GetToolTip() const { return m_strToolTip; }
    // Longest text an edit may enter (0: no limit).
    unsigned GetMaximumLength() const { return m_uMaximumLength; }
    eFormatTypes GetFormatType() const { return m_eFormatType; }
    // printf format of an eFormatCustom column.
    const CString& GetFormat() const { return m_strFormat; }
    bool GetSortable() const { return m_bSortable; }

    // The column as a version m_nPropertiesVersion property string.
    CString GetProperties() const;
    // Reads a property string of the given version (0 or 1). False, with the
    // column unchanged, for another version or a string that does not parse.
    bool SetProperties(const CString& properties, int version);

    friend bool operator==(const CColumn& a, const CColumn& b);

private:
    CString m_strName;
    LONG m_lIdentifier = 0;
    bool m_bShown = true;
    CString m_strHeading;
    eAlignments m_eHeadingAlignment = eAlignCentre;
    int m_nWidth = m_nDefaultColumnWidth;
    eAlignments m_eAlignment = eAlignLeft;
    eInformationTypes m_eInformationType = eInfoText;
    unsigned m_uDecimalPlaces = 0;
    int m_nMinimumWidth = 0;
    eEditTypes m_eEditType = eEditNone;
    CString m_strEditChoices;
    CString m_strToolTip;
    unsigned m_uMaximumLength = 0;
    eFormatTypes m_eFormatType = eFormatGeneral;
    CString m_strFormat;
    bool m_bSortable = true;
};
