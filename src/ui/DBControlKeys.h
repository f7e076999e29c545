// The rows of the data grid and the bound edits in the control-class table of
// ControlKeys: the grid keeps Enter and the arrows and is the grid F12 jumps to,
// the bound check box and date edit keep Enter in the edit windows, the lookup
// combo is the older lookup combo whose "tag" says Enter opened its list. The
// bound line edit, text combo and memo follow their Qt classes' rows.
#pragma once

// Adds the rows once; later calls do nothing. Called at start-up and by the
// window bases that host these controls.
void RegisterDataControlKeyRules();
