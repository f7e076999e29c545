// The settlements window's transfers and letters; see RozrachPolecenia.h.
#include "settlements/windows/RozrachPolecenia.h"

#include "app/DMFirm.h"
#include "app/DMServer.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/sys/Format.h"
#include "services/MessageBoxes.h"
#include "settlements/Listy.h"
#include "settlements/Odsetki.h"
#include "settlements/OdsetkiTab.h"
#include "settlements/Przelew.h"
#include "settlements/PrzelewAdresat.h"
#include "settlements/RozrachStan.h"
#include "settlements/windows/ListyDialogi.h"
#include "settlements/windows/ListyDruk.h"
#include "settlements/windows/OdsetkiTabWindow.h"
#include "settlements/windows/PrzelewRozrach.h"

#include <QHash>

namespace {

// The items' state as the window shows it, in the order of Ids.
QList<TRozrachStan> stany(const TRozrachKontekst& Kontekst, const QList<int>& Ids)
{
    // Indexing by id makes the loading order irrelevant. For Ids 7, 3, 9 with states found for 3
    // and 7 the result is 7, 3: an id without a state is left out, so the list can be shorter than
    // Ids. DM must be set by then.
    QHash<int, TRozrachStan> byId;
    for (const TRozrachStan& s : WczytajStany(DM->dbFirmRok, Ids, Kontekst.NaDzien))
        byId.insert(s.Id, s);
    QList<TRozrachStan> list;
    for (int id : Ids)
        if (const auto s = byId.constFind(id); s != byId.constEnd()) list.append(*s);
    return list;
}

// The initialiser is positional, so its order must follow the fields of TPozycjaListu.
QList<TPozycjaListu> pozycjeListu(const QList<TRozrachStan>& Stany)
{
    QList<TPozycjaListu> list;
    for (const TRozrachStan& s : Stany)
        list.append(
            {s.NumerDow, s.DataDow, s.DataPlatnosci, s.Opis, s.Strona, s.KwotaRozl, s.Nal(), s.Zob()});
    return list;
}

// The marked ids in the window's order.
QList<int> zaznaczoneWidoczne(const TRozrachKontekst& Kontekst)
{
    // Walking the visible items gives the order and also drops marks on items that the window no
    // longer shows.
    QList<int> ids;
    for (int id : Kontekst.Widoczne)
        if (Kontekst.Zaznaczone.contains(id)) ids.append(id);
    return ids;
}

// Passed to the interest note dialog as its table chooser. The choice is read from the current row
// of the dataset after mrOk; on cancel both outputs keep their values.
bool wybierzTabele(QString& Nazwa, int& Id)
{
    if (SelectOdsetkiTab() != mrOk) return false;
    Nazwa = DMF->tblOdsetkiTabDLG.fieldByName(QStringLiteral("NAZWA")).asString();
    Id = int(DMF->tblOdsetkiTabDLG.fieldByName(QStringLiteral("ID")).asInt());
    return true;
}

} // namespace

QList<int> WybranePozycje(const TRozrachKontekst& Kontekst)
{
    const QList<int> marked = zaznaczoneWidoczne(Kontekst);
    if (!marked.isEmpty()) return marked;
    // A negative Biezacy means there is no current item, and the result is then empty.
    if (Kontekst.Biezacy >= 0) return {Kontekst.Biezacy};
    return {};
}

TAdresatListu AdresatFiltru(const TRozrachKontekst& Kontekst)
{
    // The contractor id goes before the account. When an id is set but finds nobody, the account
    // is not tried and the addressee stays empty.
    std::optional<TKontrahentDane> kontrahent;
    if (Kontekst.Filtr.KontrahentId != -1)
        kontrahent = KontrahentById(DM->dbFirmRok, Kontekst.Filtr.KontrahentId);
    else if (!Kontekst.Filtr.Konto.isEmpty())
        kontrahent = KontrahentKonta(DM->dbFirmRok, Kontekst.Filtr.Konto);
    return kontrahent ? kontrahent->Adresat() : TAdresatListu{};
}

// Uses the marked items only: unlike the demand and the interest note, it does not fall back to
// the current item, so the list handed on may be empty.
void PrzelewZRozrachunkow(const TRozrachKontekst& Kontekst, bool Podatkowy)
{
    QList<TPozycjaPrzelewu> pozycje;
    for (const TRozrachStan& s : stany(Kontekst, zaznaczoneWidoczne(Kontekst)))
        pozycje.append({s.Konto, s.NumerDow, s.Nal(), s.Zob()});
    TPrzelew przelew;
    // Looks up the bank details for an account when asked; an account with no linked contractor
    // gives an empty TRach.
    PreparePrzelew(przelew, pozycje, Podatkowy, [](const QString& konto) {
        const auto kontrahent = KontrahentKonta(DM->dbFirmRok, konto);
        return kontrahent ? kontrahent->Rach() : TRach();
    });
}

void WezwanieZRozrachunkow(const TRozrachKontekst& Kontekst)
{
    const QList<int> ids = WybranePozycje(Kontekst);
    // With nothing marked and no current item the command ends silently.
    if (ids.isEmpty()) return;
    WezwanieDoZaplaty(AdresatFiltru(Kontekst), pozycjeListu(stany(Kontekst, ids)));
}

void PotwierdzenieZRozrachunkow(const TRozrachKontekst& Kontekst)
{
    const TfltRozrach& f = Kontekst.Filtr;
    // Either an account or a contractor is enough to name the other party, so f.Konto may still be
    // empty in the call below.
    const bool konto = !f.Konto.isEmpty() || f.KontrahentId != -1;
    if (!f.TrybStanu() || !konto || f.Rozliczone) {
        ShowInformation(PotwierdzenieSaldWarunkiText());
        return;
    }
    // Takes all the visible items and ignores the marks, because a balance is confirmed as a
    // whole.
    PotwierdzenieSald(AdresatFiltru(Kontekst), f.Konto, f.DataKsDo,
                      pozycjeListu(stany(Kontekst, Kontekst.Widoczne)));
}

// Collects the choices in the dialog, computes interest item by item into one list, shows the
// collected messages, and only then prints. A database error on one item stops the whole note.
void NotaOdsetkowaZRozrachunkow(const TRozrachKontekst& Kontekst)
{
    const QList<int> ids = WybranePozycje(Kontekst);
    if (ids.isEmpty()) return;
    TNotaOdsetkowaWybor wybor;
    wybor.Args.DataNoty = QDate::currentDate();
    if (!NotaOdsetkowaDialog(AdresatFiltru(Kontekst), wybor, wybierzTabele)) return;

    // The rates of the chosen table are read once and shared by all items.
    const QList<TStopaOdsetek> stopy = ReadStopyOdsetek(DMF->dbFirm, wybor.TabelaId);
    QList<TNotaOdsetkiPoz> nota;
    QStringList komunikaty;
    try {
        for (const TRozrachStan& s : stany(Kontekst, ids)) {
            TNotaOdsetkiArgs args;
            args.ItemId = s.Id;
            // An item with an empty side is treated as W, since at(0) needs at least one
            // character.
            args.Strona = s.Strona.isEmpty() ? QChar(u'W') : s.Strona.at(0);
            args.OpenAmount = s.KwotaRozl;
            args.NumerDow = s.NumerDow;
            args.DataPlat = s.DataPlatnosci;
            args.PaidMode = wybor.Zaplacone;
            args.MarkIssued = wybor.ZaznaczWystawiona;
            args.SkipIssued = wybor.PoprzednieNoty;
            args.PayDate = wybor.DataZaplaty;
            // nota and komunikaty are passed to each call in turn and gather the results of all
            // items.
            AddOdsetkiRozrach(DM->dbFirmRok, stopy, args, nota, komunikaty);
        }
    } catch (const db::Error& e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    // Several items can raise the same message; the user sees each text once.
    komunikaty.removeDuplicates();
    for (const QString& komunikat : komunikaty)
        ShowInformation(komunikat);
    // Tested after the messages, so the user first learns why items gave no interest.
    if (nota.isEmpty()) {
        ShowInformation(QStringLiteral("Nie ma pozycji od których można naliczyć odsetki."));
        return;
    }
    // The note's rows carry their dates and amount as the printout's texts.
    for (const TNotaOdsetkiPoz& p : nota)
        wybor.Args.Wiersze.append({p.NumerDow, sys::parseDate(p.DataPlat), sys::parseDate(p.DataZap),
                                   p.Kwota.isEmpty() ? 0.0 : sys::parseAmount(p.Kwota), p.OdsetkiProc, p.Dni,
                                   p.OdsetkiKwota});
    // By now Args holds both the dialog's choices and the converted rows; an empty amount text
    // became 0.
    PrintNotaOdsetkowa(wybor.Args);
}
