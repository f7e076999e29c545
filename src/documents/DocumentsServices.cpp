/*
 * Fills the posting-check slot of the shared services table with a lambda that forwards to
 * CheckDekret, passing 0 as its fourth argument.
 */
#include "documents/DocumentsServices.h"

#include "documents/CheckDekret.h"
#include "services/Services.h"

void registerDocumentsServices()
{
    services::documents().checkDekret = [](const QString& wn, const QString& ma, double kwota, bool& errorWn,
                                           bool& errorMa, QString& text) {
        // CheckDekret needs somewhere to put this flag, but the slot has no parameter for it, so
        // it ends here.
        bool errorKwota = false;
        CheckDekret(wn, ma, kwota, 0, text, errorWn, errorMa, errorKwota);
    };
}
