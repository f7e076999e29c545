#include "settlements/SettlementsServices.h"

#include "app/DMServer.h"
#include "platform/db/Error.h"
#include "services/Services.h"
#include "settlements/RozrachUsun.h"

void registerSettlementsServices()
{
    // The data check deletes the items nobody refers to by the settlements window's rules.
    services::settlements().deleteRozrach = [](int IdRozr, QString& Message) {
        try {
            return UsunRozrachunek(DM->dbFirmRok, IdRozr, Message);
        } catch (const db::Error& e) {
            Message = QString::fromUtf8(e.what());
            return false;
        }
    };
}
