/*
 * Holds two function-local static tables, built on first call and handed out by reference.
 */
#include "declarations/vat7/Vat7Rejestr.h"

namespace vat7 {

QHash<QString, TOtworzEdycje>& OknaEdycji()
{
    static QHash<QString, TOtworzEdycje> okna;
    return okna;
}

QHash<QString, TDrukujEdycje>& DrukiEdycji()
{
    static QHash<QString, TDrukujEdycje> druki;
    return druki;
}

} // namespace vat7
