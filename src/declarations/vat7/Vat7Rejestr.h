// What the VAT-7 list does with an edition's declaration: open it in the window
// that shows that edition, print it on that edition's sheets. Keyed by the
// edition's table name; filled at start-up by the windows and print pages.
#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace vat7 {

using TOtworzEdycje = std::function<bool(int Rok, int Miesiac, bool Nowa)>;
using TDrukujEdycje = std::function<bool(int Rok, int Miesiac)>;

QHash<QString, TOtworzEdycje>& OknaEdycji();
QHash<QString, TDrukujEdycje>& DrukiEdycji();

} // namespace vat7
