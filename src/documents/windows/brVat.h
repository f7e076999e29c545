// The VAT rates window (list window and modal chooser over the year's rates,
// filtered to a rate-list set, see documents/StawkiVat.h) and the rate editor.
#pragma once

// Opens the rates window as an MDI list window over the rates of the set; an
// open window is only brought to the front and keeps its list.
void ShowStawkiVat(int rateSets);
// Opens the rates window as a modal chooser over the rates of the set. The modal
// result (1 chosen); on 1 Id is the chosen rate's ID.
int ChooseStawkaVat(int rateSets, int& Id);
