// The year data module's handlers on the tables of the declarations.
#include "app/DMServer.h"

#include "app/DMServerParts.h"
#include "app/DateUtils.h"

using namespace dmserver;

// Gives the declaration table and the result of its query month names and number masks. The table
// is set up once here, the query by a handler that runs after each opening.
void TDM::bindDeclarations()
{
    tblCIT2.fieldByName(QStringLiteral("Miesiac_ID")).onGetText = tblCIT2Miesiac_IDGetText;
    for (db::Field* f : tblCIT2.fields()) {
        if (f->type() == db::FieldType::Float) f->setDisplayFormat(kAmount);
    }
    qryCIT2.afterOpen = [](db::Dataset& ds) {
        if (db::Field* f = ds.findField(QStringLiteral("MIESIAC_ID")))
            f->onGetText = tblCIT2Miesiac_IDGetText;
        SetDisplayFormat(ds, {QStringLiteral("ZALICZKA")}, kWholeAmount);
    };
}

void TDM::tblCIT2Miesiac_IDGetText(const db::Field& Sender, QString& Text, bool)
{
    // Month 3 shows as Marzec; null or a number outside 1 to 12 shows as empty text.
    Text = Sender.isNull() ? QString() : MonthName(Sender.asInt());
}
