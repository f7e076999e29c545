// The fixed-asset module's routine of the export engine (module 8): the items of
// the marked accounting notes (PK) are copied one to one into posting rows, with
// the note's number and date, and entered into the books under the origin code
// "EFA". No posting scheme is used. A note is marked booked in the module only
// after the document its items became was saved. No window of this program
// starts such a run; the engine runs it for module 8.
#pragma once

#include "exchange/EksportBase.h"

// The engine of a fixed-asset notes run: documents dated by their rows' booking date.
class TEksportFA : public TEksportBase
{
public:
    using TEksportBase::TEksportBase;

protected:
    QString KodDekretu() const override { return QStringLiteral("EFA"); }
};

// The routine; false when the items cannot be read or the rows cannot be saved.
bool ExportFA(TEksport& E);
