/*
 * Connects the transfer slots in services to the local edit and print functions, so callers can
 * use them without including these windows.
 */
#include "settlements/windows/SettlementsWindowServices.h"

#include "services/Services.h"
#include "settlements/windows/PrzelewDruk.h"

void registerSettlementsWindowServices()
{
    services::Transfers& t = services::transfers();
    t.editPrzelew = [](TPrzelew& przelew, const services::PrzelewDruk& druk) {
        return EditPrzelew(przelew, druk);
    };
    t.printPrzelew = [](const TPrzelew& przelew, const services::PrzelewDruk& druk) {
        PrintPrzelew(przelew, druk);
    };
}
