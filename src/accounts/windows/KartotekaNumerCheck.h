// How the editors of the numbered dictionaries (bank accounts, fixed assets,
// shareholders) show a finding of their checks.
#pragma once

#include "accounts/KartotekiNumerowane.h"

#include <functional>

class QToolButton;
class QWidget;
class TfrmEditKartoteka;
namespace widgets {
class DBEdit;
}

// A passed check: true. A taken number: the question; Yes gives the row the
// highest NUMER of table plus one (the proposal the save may still move on)
// and passes, No focuses the number. Any other finding is shown and its field's
// control (control(Pole)) focused. False keeps the editor open.
bool ApplyKartotekaCheck(TfrmEditKartoteka& editor, const TKartotekaCheck& check, const QString& table,
                         const std::function<QWidget*(const QString&)>& control);
// An edit with a "..." button beside it, as a row of the editor's fields.
widgets::DBEdit* AddChooserEdit(TfrmEditKartoteka& editor, const QString& caption, const QString& field,
                                const QString& name, QToolButton*& button, const QString& buttonName);
