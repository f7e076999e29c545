// Placeholder until built.
#include "documents/windows/fltDokumenty.h"

bool ExecuteFiltrDok(QString& Filter, rFltDok& Criteria, bool, bool)
{
    Filter.clear();
    Criteria = rFltDok();
    return false;
}
