#include "documents/windows/brVat.h"

#include "services/ModalResult.h"

void ShowStawkiVat(int) {}

int ChooseStawkaVat(int, int& Id)
{
    Id = 0;
    return mrCancel;
}
