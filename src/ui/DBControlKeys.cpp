// Rows for the platform's data-aware controls.
#include "ui/DBControlKeys.h"

#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "ui/ControlKeys.h"

// Adds the key rows of four data-aware controls to the shared control-class table. The static flag
// is set before the first row goes in, so later calls, such as one from each grid constructor,
// return at once.
void RegisterDataControlKeyRules()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    using K = DialogKeyKind;
    using N = KeyNavigation;
    RegisterControlKeyRules<widgets::DBGrid>({K::ItemView, N::Keeps, N::Keeps, true});
    RegisterControlKeyRules<widgets::DBCheck>({K::Field, N::Keeps, N::Moves, false});
    RegisterControlKeyRules<widgets::DBLookupCombo>({K::LookupCombo, N::KeepsWhileListOpen, N::Keeps, false});
    RegisterControlKeyRules<widgets::DBDateEdit>({K::DateEdit, N::Keeps, N::Keeps, false});
}
