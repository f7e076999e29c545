// The JPK connections: a private session on the firm and one on a year.
#include "declarations/jpk/ZoJPKPolaczenia.h"

#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZxConnect.h"

namespace {

// Fills in the settings of a connection that is not open yet. The firm and year connections get
// different database, session and temporary folder names, so the two stay apart; dane is 0 for the
// firm and the year's number for a year.
void przygotuj(TZoConnect& c, const QString& baza, const QString& sesja, const QString& podfolder,
               std::uint32_t dane)
{
    c.SetDatabaseName(baza);
    c.SetSessionName(sesja);
    c.SetModule(mQZ);
    c.SetRegistry(ZoRegistry);
    c.SetFirm(ZoFirm ? std::uint32_t(ZoFirm->Numer) : 0);
    c.SetSpecificData(dane);
    c.SetTempDir(podfolder);
}

} // namespace

TZoJPKPolaczenia::TZoJPKPolaczenia()
{
    try {
        if (!ZoRegistry || !ZoFirm) throw EZxError(kNiePolaczonoJPK);
        firma_ = std::make_unique<TZoConnect>();
        przygotuj(*firma_, QStringLiteral("dbJpkFirma"), QStringLiteral("ssnJpkFirma"),
                  QStringLiteral("\\temp_jpk_firm"), 0);
        if (!firma_->Connect(false, true)) throw EZxError(kNiePolaczonoJPK);
        rok_conn_ = std::make_unique<TZoConnect>();
        // rok_ is still -1 here, so the switch does a full connect. If it fails, its own message
        // about the year is replaced below by the general one.
        PrzelaczRok(CurrentRok.Rok.toInt());
    } catch (const std::exception&) {
        rok_conn_.reset();
        firma_.reset();
        throw EZxError(kNiePolaczonoJPK);
    }
}

TZoJPKPolaczenia::~TZoJPKPolaczenia() = default;

bool TZoJPKPolaczenia::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZoJPKPolaczenia::IID) {
        *obj = static_cast<IZoJPKPolaczenia*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

db::Database& TZoJPKPolaczenia::PodepnijFirme()
{
    return *firma_->Database();
}

db::Database& TZoJPKPolaczenia::PodepnijRok()
{
    // After a failed switch the object exists but is not connected, so this is checked on each
    // call.
    if (!rok_conn_->IsConnected()) throw EZxError(kNiePolaczonoJPK);
    return *rok_conn_->Database();
}

void TZoJPKPolaczenia::PrzelaczRok(std::int32_t Rok)
{
    // Asking for the connected year again keeps the connection and Pokolenie, so statements kept
    // on it stay usable.
    if (Rok == rok_ && rok_conn_->IsConnected()) return;
    rok_conn_->Disconnect();
    // Both are changed before connecting: if Connect fails, no year counts as connected and a
    // retry of the same year is not skipped.
    rok_ = -1;
    ++pokolenie_;
    przygotuj(*rok_conn_, QStringLiteral("dbJpkFirmaRok"), QStringLiteral("ssnJpkFirmaRok"),
              QStringLiteral("\\temp_jpk_year"), std::uint32_t(Rok));
    if (!rok_conn_->Connect(true, true))
        throw EZxError(QStringLiteral("Brak dostępu do danych roku obrotowego %1.").arg(Rok));
    rok_ = Rok;
}
