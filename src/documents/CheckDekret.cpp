// Placeholder until built.
#include "documents/CheckDekret.h"

void CheckDekret(const QString&, const QString&, double, double, QString& Message, bool& ErrorWn, bool& ErrorMa,
                 bool& ErrorKwota)
{
    Message.clear();
    ErrorWn = ErrorMa = ErrorKwota = false;
}
QString DekretWaluta(const QString&, const QString&) { return QStringLiteral("PLN"); }
