// The posting run: the source documents of one kind become accounted
// documents by the pattern that fits each of them. Per document one row, the
// VAT register entries with their rate positions, then the posting, tax-book
// and lump-sum positions of the pattern over the document's items (item
// pass), the document itself (summary pass) and its payments (payment pass),
// each gathering its rows in a work array that is flushed to the datasets
// after every position, and the settlements those rows carry.
//
// Lookups that fail give a numeric code (1..32) and a report entry; the
// first one rejects the document, which is deleted again at its end. A
// document whose run raises is taken out of every dataset before the
// exception goes on, so no half-written document stays behind.
#include "patterns/uZxAccountPatternTypes.h"
#include "patterns/uZxAccountedDoc.h"
#include "platform/db/Field.h"
#include "platform/sys/Dates.h"
#include "plugins/uZxVirtualDataset.h"
#include "services/MessageBoxes.h"

using D = TZxAccountedDocDm;

namespace {

// AddVatRegister compares the VAT day of an entry with this day: before it, rates 7 to 10 are
// refused; from it on, rates 3 to 5 and those above 17 are translated into rates 8 to 10 or
// refused.
const int kVatChangeDay = sys::dayNumber(QDate(2004, 5, 1));

// Day number 0 stands for "no date" throughout the run: FirstVatDate, the account date and the
// settlement dates are all tested against it.
int dayOf(const QDateTime& dt)
{
    return dt.isValid() ? sys::dayNumber(dt.date()) : 0;
}

// Goes by the day number, not by validity alone, so that a date whose number is 0 counts as
// missing here just as it does in dayOf.
QDate dateOf(const QDateTime& dt)
{
    return dayOf(dt) != 0 ? dt.date() : QDate();
}

// A missing date leaves the field null; no placeholder date is stored.
void setDate(db::Field& field, const QDateTime& dt)
{
    if (dayOf(dt) != 0)
        field.setAsDate(dt.date());
    else
        field.clear();
}

// A comma list: entries trimmed, blank ones dropped.
QStringList commaList(const QString& text)
{
    QStringList out;
    if (text.isEmpty()) return out;
    for (const QString& entry : text.split(QLatin1Char(','))) {
        const QString t = entry.trimmed();
        if (!t.isEmpty()) out.append(t);
    }
    return out;
}

// A new description joins the one there: it replaces an empty one, or
// follows after one blank when it differs.
void joinText(QString& text, const QString& added)
{
    // The comparison is with the whole text gathered so far: "A" joined by "A" stays "A", while "A
    // B" joined by "B" becomes "A B B".
    if (added.isEmpty() || added == text) return;
    text = text.isEmpty() ? added : text + QLatin1Char(' ') + added;
}

// Applied after each addition or change of sign, so that sums keep two decimals and the tests for
// zero are not upset by binary remainders.
double round2(double value)
{
    return double(RoundAmount(2, value));
}

// A row joins one gathered before under the same key and settlement, else it is
// gathered on its own; then it takes a settlement of its own unless the pattern
// lets rows of one contractor share theirs.
template <class Row, class Settlement, class Same, class Join>
void gatherRow(std::vector<Row>& rows, Row& row, Settlement& s, bool joinSettle, int& nextSettlementId,
               Same same, Join join)
{
    // The key is compared while the row still carries the settlement ID that FindSettlement gave
    // it. The first match takes the amounts and s stays as it was, so AddSettlement then adds to
    // the settlement both rows share.
    for (Row& e : rows)
        if (same(e)) {
            join(e);
            return;
        }
    // The row stands alone although its settlement already exists. With settlement 7 found and 9
    // next, the row and s both take 9, the counter goes to 10, and index -1 makes AddSettlement
    // append a new entry and leave 7 unchanged.
    if (!joinSettle && s.Index != -1) {
        s.Index = -1;
        s.ID = nextSettlementId++;
        row.ID_ROZR = s.ID;
    }
    rows.push_back(row);
}

// Controls of the data module stay off for the run and come back on every path.
struct ControlsOff
{
    explicit ControlsOff(IZxAccountedDoc& doc) : doc_(doc) { doc_.DisableControls(); }
    ~ControlsOff() { doc_.EnableControls(); }
    IZxAccountedDoc& doc_;
};

// The fields of a pattern dataset, read leniently: older sets lack some.
struct PatternFields
{
    db::Dataset& ds;
    // A null result means the set has no such field; the readers below turn that into an empty or
    // fallback value.
    db::Field* f(const char* name) const { return ds.findField(QString::fromLatin1(name)); }
    QString str(const char* name) const
    {
        db::Field* field = f(name);
        return field ? field->asString() : QString();
    }
    // A null field counts like an absent one. The fallback matters where 0 is itself a setting, as
    // with USE_WITH_AMOUNT and FOR_AMOUNT.
    int integer(const char* name, int fallback = 0) const
    {
        db::Field* field = f(name);
        return field && !field->isNull() ? field->asInt() : fallback;
    }
    // Keeps "not set" apart from 0, because 0 can be a real date source: a missing source yields
    // no date, while source 0 is passed to GetDate.
    std::optional<int> optional(const char* name) const
    {
        db::Field* field = f(name);
        if (!field || field->isNull()) return std::nullopt;
        return field->asInt();
    }
    bool boolean(const char* name) const
    {
        db::Field* field = f(name);
        return field && !field->isNull() && field->asBool();
    }
    double number(const char* name) const
    {
        db::Field* field = f(name);
        return field && !field->isNull() ? field->asDouble() : 0.0;
    }
    QVariant value(const char* name) const
    {
        db::Field* field = f(name);
        return field ? field->value() : QVariant();
    }
};

} // namespace

// False means that posting could not start. A refused kind or a selection without documents still
// returns true, and rejected documents show in the report, not in the result.
bool TZxAccountedDoc::MakeAccounting(uint8_t docKind)
{
    if (!pattern_) {
        ShowMessage(
            QStringLiteral("Próba wywołania rozksięgowania dokumentów bez ustalenia wzorców księgowania."));
        return false;
    }
    // Without a source object or datasets there is nothing to post from or into.
    if (!data_ || !ready_) return false;
    ControlsOff off(*this);
    // Cached patterns are keyed by record number, which may belong to another pattern by the next
    // run, so each run reads them afresh.
    patternRows_.clear();
    // A kind the source object refuses keeps its earlier selection: posting
    // that again would duplicate its documents.
    if (!data_->SelectSource(docKind)) return true;
    // PostDocument moves to the next document on each path that returns. A new early return in it
    // must do so too, or this loop would stay on the same document.
    data_->First();
    while (!data_->Eof())
        PostDocument();
    return true;
}

// The entry carries the date, number and type put in doc_.reportValues, so PostDocument has to
// fill those before anything can be reported. Without a report the error is not counted either.
void TZxAccountedDoc::ReportDocumentError(int code)
{
    if (!report_) return;
    ++ErrorNumber;
    report_->AddError(0, ErrorNumber, code, doc_.reportValues);
}

void TZxAccountedDoc::PostDocument()
{
    // The type is used unmasked for the pattern lookup and the report; AddDocumentHeader strips
    // the high bit for the document row.
    const int docType = data_->GetDocType();
    QString code, number;
    data_->GetDocumentCode(code);
    data_->GetDocumentNumber(number);
    // Filled before the lookup, because a missing pattern is reported with these values too.
    doc_.reportValues = {dateOf(data_->GetDate(1)), number, docType};

    // LocatePattern writes its own entry saying which type and code found no pattern; the code 9
    // below ties that failure to this document.
    const PatternRow* pattern = LocatePattern(docType, code);
    if (!pattern) {
        ReportDocumentError(9);
        data_->Next();
        return;
    }
    // For documents the pattern leaves out: counts a note, warns if there is a report, and moves
    // on. It is used before the header is added, so there is no row to take back and no document
    // number is spent.
    const auto skip = [&](int note) {
        ++NoteNumber;
        if (report_) report_->AddWarning(0, NoteNumber, note, doc_.reportValues);
        data_->Next();
    };
    if (pattern->MISS_INVOICE_FIS && data_->IsFiscalized()) return skip(1);
    if (pattern->MISS_AGGREGATED_FIS && data_->IsInDailyReport()) return skip(2);

    // Once set, the remaining passes still run, but ProcessPositions reports no further code for
    // this document.
    bool rejected = false;
    // Tells the handler whether doc_.row belongs to this document. Until the header is posted it
    // still holds the bookmark of an earlier one, and deleting by it would remove the wrong
    // document.
    bool headerPosted = false;
    try {
        AddDocumentHeader(*pattern);
        headerPosted = true;
        // Runs before the positions because it sets FirstVatDate, which AddPosting needs for the
        // VAT date condition.
        if (const int vatCode = AddVatRegister(*pattern)) {
            ReportDocumentError(vatCode);
            rejected = true;
        }
        // Kinds 3, 5 and 6 are postings, tax-book rows and lump-sum rows; kind 4, the VAT
        // register, has been handled above.
        ProcessPositions(*pattern, 3, rejected);
        ProcessPositions(*pattern, 5, rejected);
        ProcessPositions(*pattern, 6, rejected);
        // The merge works on dataset rows, not on the work arrays, so it has to wait until the
        // passes have flushed theirs.
        if (pattern->SCALAJ_DEKRETY_ROZNIC) {
            MergeDifferencePostings();
            MergeDifferenceKsiega();
        }
    } catch (...) {
        DropFailedDocument(headerPosted);
        throw;
    }
    // Deletion waits until here because the passes and merges above still write under the document
    // row.
    if (rejected) {
        set(D::Document).gotoBookmark(doc_.row);
        DeleteDocument();
    }
    data_->Next();
}

void TZxAccountedDoc::DropFailedDocument(bool headerPosted)
{
    // The work arrays are members and outlive the document; rows left in them would be flushed
    // with the next one.
    Postings.clear();
    Settlements.clear();
    KsiegaRows.clear();
    RyczaltRows.clear();
    try {
        // Rows still being inserted or edited are given up first, before the cursor moves to the
        // document row.
        for (int i = dm_->count() - 1; i >= 0; --i) {
            TZxVirtualDataset& d = set(i);
            if (d.state() == db::Dataset::State::Insert || d.state() == db::Dataset::State::Edit) d.cancel();
        }
        // The document's rows are elements under its row: they go with it.
        if (headerPosted) {
            set(D::Document).gotoBookmark(doc_.row);
            DeleteDocument();
        }
    } catch (const std::exception&) {
        // The first failure is the one the caller hears of.
    }
}

// ---- patterns ---------------------------------------------------------------------------------

const TZxAccountedDoc::PatternRow* TZxAccountedDoc::LocatePattern(int docType, const QString& code)
{
    // Reports a type that has no pattern at all once under a general mark instead of a code.
    // Without a report this step is skipped and the index lookup below fails by itself.
    if (report_ && patternKinds_.count(docType) == 0) {
        report_->AddError(8, 0, 9, {docType, QStringLiteral("[wszystkie]")});
        return nullptr;
    }
    // A pattern for the exact code wins; otherwise the one with an empty code serves the whole
    // type. Type 5 with code "A" tries (5, "A") and then (5, "").
    auto it = patternIndex_.find({docType, code});
    if (it == patternIndex_.end()) it = patternIndex_.find({docType, QString()});
    if (it == patternIndex_.end()) {
        if (report_) report_->AddError(8, 0, 9, {docType, code.isEmpty() ? QStringLiteral("[pusta]") : code});
        return nullptr;
    }
    db::Dataset* rows = pattern_->GetDataSet(2);
    if (!rows) return nullptr;
    // Moves by the difference of record numbers, from record 2 to record 5 by 3. PatternAt reads
    // the current record and its positions, so the cursor has to stand there before the call.
    rows->moveBy(it->second - rows->recNo());
    return &PatternAt(it->second);
}

// Precondition: dataset 2 stands on record recNo. The first call reads the pattern and its
// positions into memory; later calls in the same run answer from the cache and leave the position
// datasets alone.
const TZxAccountedDoc::PatternRow& TZxAccountedDoc::PatternAt(int recNo)
{
    const auto known = patternRows_.find(recNo);
    if (known != patternRows_.end()) return known->second;
    PatternRow row;
    const PatternFields p{*pattern_->GetDataSet(2)};
    row.DAYBOOK_SYMBOL = p.str("DAYBOOK_SYMBOL");
    row.ACCOUNT_DATE_SOURCE = p.integer("ACCOUNT_DATE_SOURCE");
    row.OPERATION_DATE_SOURCE = p.integer("OPERATION_DATE_SOURCE");
    row.MISS_INVOICE_FIS = p.boolean("MISS_INVOICE_FIS");
    row.MISS_AGGREGATED_FIS = p.boolean("MISS_AGGREGATED_FIS");
    row.SCALAJ_DEKRETY_ROZNIC = p.boolean("SCALAJ_DEKRETY_ROZNIC");
    row.KSIEG_ROZNIC = p.boolean("KSIEG_ROZNIC");
    row.JOIN_SETTLE_FOR_CONTACT = p.boolean("JOIN_SETTLE_FOR_CONTACT");
    // Positions are stored under the number of their dataset: 3 postings, 4 VAT register, 5 tax
    // book, 6 lump sum. An absent or inactive set leaves its list empty, and its pass then has
    // nothing to do.
    for (int kind = 3; kind <= 6; ++kind) {
        db::Dataset* positions = pattern_->GetDataSet(uint8_t(kind));
        if (!positions || !positions->isActive()) continue;
        // The pattern set's own controls may be off: its rows are read under the located pattern.
        if (auto* v = dynamic_cast<TZxVirtualDataset*>(positions)) v->DocumentReplaced();
        const PatternFields f{*positions};
        for (positions->first(); !positions->eof(); positions->next()) {
            // One structure serves the four kinds. Fields that a kind's dataset lacks come out
            // empty, 0 or unset, so the reading code needs no case for each kind.
            Position pos;
            pos.USE_TAGS = f.str("USE_TAGS");
            pos.USE_TAGS_PARAM = f.integer("USE_TAGS_PARAM");
            pos.USE_FOR_CONTACT_TYPE = f.integer("USE_FOR_CONTACT_TYPE");
            // The default 2 means no condition on the sign: MatchAmountSign restricts by 0 and 1
            // alone.
            pos.USE_WITH_AMOUNT = f.integer("USE_WITH_AMOUNT", 2);
            // Chooses the pass: 1 is the document summary, 2 adds the payment pass for postings,
            // and other values stay with the items.
            pos.ZAKRES = f.integer("ZAKRES_OBOWIAZYWANIA");
            pos.AMOUNT_TYPE = f.integer("AMOUNT_TYPE");
            pos.AMOUNT_NAME = f.str("AMOUNT_NAME");
            pos.CHANGE_SIGN = f.boolean("CHANGE_SIGN");
            pos.GENERATE_SETTLEMENT = f.integer("GENERATE_SETTLEMENT");
            pos.SETTLE_OPERATION_DATE = f.integer("SETTLE_OPERATION_DATE");
            pos.SETTLE_PAYMENT_DATE = f.integer("SETTLE_PAYMENT_DATE");
            pos.POS_TYPE = f.integer("POS_TYPE");
            pos.POS_CODE = f.str("POS_CODE");
            pos.ACCOUNT_WN = f.str("ACCOUNT_WN");
            pos.ACCOUNT_MA = f.str("ACCOUNT_MA");
            pos.OPERATION_DESC = f.str("OPERATION_DESC");
            pos.CURRENCY_SOURCE = f.integer("CURRENCY_SOURCE");
            pos.DEKRET_WAL = f.boolean("DEKRET_WAL");
            pos.ROZBIJ_POZYCJE = f.boolean("ROZBIJ_POZYCJE");
            // Unset skips the VAT date check in AddPosting altogether.
            pos.VAT_DATE_CONDITION = f.optional("VAT_DATE_CONDITION");
            pos.NR_KOLUMNY = f.integer("NR_KOLUMNY");
            pos.KWOTA_DODATKOWA_TYP = f.integer("KWOTA_DODATKOWA_TYP");
            pos.SETTLE_AMOUNT_TYPE = f.integer("SETTLE_AMOUNT_TYPE");
            pos.OPIS = f.str("OPIS");
            pos.UWAGI = f.str("UWAGI");
            pos.STAWKA_AUTO = f.boolean("STAWKA_AUTO");
            pos.STAWKA = f.number("STAWKA");
            pos.VAT_REGISTER_TYPE = f.str("VAT_REGISTER_TYPE");
            pos.VAT_REGISTER = f.str("VAT_REGISTER");
            pos.VAT_DATE_SOURCE = f.optional("VAT_DATE_SOURCE");
            pos.DATA_SPRZEDAZY = f.optional("DATA_SPRZEDAZY");
            pos.DATA_OTRZYMANIA_FAKTURY = f.optional("DATA_OTRZYMANIA_FAKTURY");
            pos.TYP_DOWODU = f.value("TYP_DOWODU");
            pos.SPRZEDAZ_BRUTTO_MARZA = f.value("SPRZEDAZ_BRUTTO_MARZA");
            pos.ZAKUP_BRUTTO_MARZA = f.value("ZAKUP_BRUTTO_MARZA");
            pos.LISTA_PROCEDUR = f.str("LISTA_PROCEDUR");
            pos.LISTA_GTU = f.str("LISTA_GTU");
            // As with USE_WITH_AMOUNT, 2 lets both signs through; AddVatPos filters by 0 and 1.
            pos.FOR_AMOUNT = f.integer("FOR_AMOUNT", 2);
            row.positions[kind].push_back(std::move(pos));
        }
    }
    return patternRows_.emplace(recNo, std::move(row)).first->second;
}

// ---- document row and VAT register ------------------------------------------------------------

void TZxAccountedDoc::AddDocumentHeader(const PatternRow& pattern)
{
    ++DocumentNumber;
    // Cleared for each document, so that the VAT date of the one before cannot decide this one's
    // postings.
    FirstVatDate = 0;
    TZxVirtualDataset& d = set(D::Document);
    // Keeps the low seven bits: 0x84 is stored as type 4.
    const int docType = data_->GetDocType() & 0x7F;
    QString number;
    data_->GetDocumentNumber(number);
    d.append();
    try {
        d.fieldByName(QStringLiteral("ID_WEW")).setAsInt(data_->GetDocumentId());
        d.fieldByName(QStringLiteral("NUMER_KOLEJNY")).setAsInt(DocumentNumber);
        d.fieldByName(QStringLiteral("TYP_DOK")).setAsInt(docType);
        d.fieldByName(QStringLiteral("NAZWA_DOK")).setAsString(docTypeName(docType));
        d.fieldByName(QStringLiteral("SYMBOL_DZIENNIKA")).setAsString(pattern.DAYBOOK_SYMBOL);
        // The day number is kept as well, since AddPosting compares its month with that of the VAT
        // date.
        const QDateTime accountDate = data_->GetDate(pattern.ACCOUNT_DATE_SOURCE);
        doc_.accountDate = dayOf(accountDate);
        setDate(d.fieldByName(QStringLiteral("DATA_KS")), accountDate);
        setDate(d.fieldByName(QStringLiteral("DATA_OP_GOSP")), data_->GetDate(pattern.OPERATION_DATE_SOURCE));
        d.fieldByName(QStringLiteral("NUMER_DOK")).setAsString(number);
        // Type 4 takes its document date from source 4, the other types from source 1.
        setDate(d.fieldByName(QStringLiteral("DATA_DOK")), data_->GetDate(docType == 4 ? 4 : 1));
        const QDateTime modified = data_->GetModificationDate();
        if (modified.isValid()) d.fieldByName(QStringLiteral("SOURCE_M_DATE")).setAsDateTime(modified);
        const int contactId = data_->GetContactId();
        // Ids of 0 or below are not looked up. Without a contact the KONTR fields stay as the
        // append left them.
        if (const rKontrahent* k = contactId > 0 ? FindContact(contactId) : nullptr) {
            d.fieldByName(QStringLiteral("KONTR_NAZWA_SKROCONA")).setAsString(k->NAZWA_SKROC);
            d.fieldByName(QStringLiteral("KONTR_NAZWA_PELNA")).setAsString(k->NAZWA_PELNA);
            d.fieldByName(QStringLiteral("KONTR_NIP")).setAsString(k->NIP);
            d.fieldByName(QStringLiteral("KONTR_KODPOCZ")).setAsString(k->KOD_POCZTOWY);
            d.fieldByName(QStringLiteral("KONTR_KODKRAJU")).setAsString(k->KOD_KRAJU);
            d.fieldByName(QStringLiteral("KONTR_MIEJSCOWOSC")).setAsString(k->MIEJSCOWOSC);
            d.fieldByName(QStringLiteral("KONTR_ADRES")).setAsString(k->ULICA);
            d.fieldByName(QStringLiteral("KONTR_NRDOMU")).setAsString(k->NR_DOMU);
            d.fieldByName(QStringLiteral("KONTR_NRMIESZK")).setAsString(k->NR_MIESZKANIA);
        }
        d.post();
    } catch (...) {
        // Takes back the half-filled row here, because headerPosted is still false and
        // DropFailedDocument will not delete a document for it.
        if (d.state() == db::Dataset::State::Insert) d.cancel();
        throw;
    }
    // Taken after the post, when the row exists; both ways of deleting the document return to it
    // by this bookmark.
    doc_.row = d.bookmark();
    // Has to come before rows are appended beneath the document, that is before AddVatRegister and
    // the position passes.
    FollowMaster(D::Document);
}

// Writes an entry for each matching position of kind 4 and spreads the document's VAT rates under
// it. Refused rates are reported one by one, but the result is the first refusal code, 14 or 15,
// or 0 when none was refused.
int TZxAccountedDoc::AddVatRegister(const PatternRow& pattern)
{
    FirstVatDate = 0;
    bool mixed = false;
    int result = 0;
    // A document without VAT rates gets no entry and FirstVatDate stays 0, so postings with a VAT
    // date condition other than 0 return 19.
    if (data_->GetVatRateCount() <= 0) return 0;
    QString tags;
    data_->GetTags(true, tags);
    // MatchTags reads this member, so it is filled before the first position; ProcessPositions
    // later replaces it for each item or summary.
    Tags = commaList(tags);
    TZxVirtualDataset& reg = set(D::VatRegister);
    // A source that is not set gives an invalid date, which ends as a null field and as day 0.
    const auto date = [&](const std::optional<int>& source) {
        return source ? data_->GetDate(*source) : QDateTime();
    };
    for (const Position& pos : pattern.positions[4]) {
        if (!MatchTags(pos.USE_TAGS_PARAM, pos.USE_TAGS)) continue;
        // "O" becomes "Z" and "N" becomes "S"; other letters leave the type empty, and the branch
        // below then treats the entry like "S".
        const QString type = pos.VAT_REGISTER_TYPE == QLatin1String("O")   ? QStringLiteral("Z")
                             : pos.VAT_REGISTER_TYPE == QLatin1String("N") ? QStringLiteral("S")
                                                                           : QString();
        const QDateTime vatDate = date(pos.VAT_DATE_SOURCE);
        reg.append();
        reg.fieldByName(QStringLiteral("TYP_REJ")).setAsString(type);
        reg.fieldByName(QStringLiteral("NAZWA_REJ")).setAsString(pos.VAT_REGISTER);
        setDate(reg.fieldByName(QStringLiteral("DATA_VAT")), vatDate);
        setDate(reg.fieldByName(QStringLiteral("DATA_SPRZEDAZY")), date(pos.DATA_SPRZEDAZY));
        setDate(reg.fieldByName(QStringLiteral("DATA_OTRZYMANIA")), date(pos.DATA_OTRZYMANIA_FAKTURY));
        reg.fieldByName(QStringLiteral("TYP_DOWODU")).setValue(pos.TYP_DOWODU);
        reg.fieldByName(QStringLiteral("SPRZEDAZ_BRUTTO_MARZA")).setValue(pos.SPRZEDAZ_BRUTTO_MARZA);
        reg.fieldByName(QStringLiteral("ZAKUP_BRUTTO_MARZA")).setValue(pos.ZAKUP_BRUTTO_MARZA);
        // Both are emptied first, so that the entry carries one of the two types and not both.
        reg.fieldByName(QStringLiteral("TYP_ZAKUPU")).clear();
        reg.fieldByName(QStringLiteral("TYP_SPRZEDAZY")).clear();
        // Except for type "Z", amount types are numbered from 50 here: 51 is stored as 1. For "Z"
        // the number is stored as it is.
        if (type != QLatin1String("Z"))
            reg.fieldByName(QStringLiteral("TYP_SPRZEDAZY")).setAsInt(pos.AMOUNT_TYPE - 50);
        else
            reg.fieldByName(QStringLiteral("TYP_ZAKUPU")).setAsInt(pos.AMOUNT_TYPE);
        // Markings and rate positions are rows under the entry: it is posted first.
        reg.post();
        // Has to follow the post and precede the markings and rate positions, which belong under
        // this new entry.
        FollowMaster(D::VatRegister);
        for (int index : {int(D::Procedury), int(D::GTU)}) {
            TZxVirtualDataset& marks = set(index);
            for (const QString& mark :
                 commaList(index == D::Procedury ? pos.LISTA_PROCEDUR : pos.LISTA_GTU)) {
                marks.append();
                marks.fieldByName(QStringLiteral("OZNACZENIE")).setAsString(mark);
                marks.post();
            }
        }

        const int vatDay = dayOf(vatDate);
        // Rates 8, 9 and 10 are gathered over the whole loop, because several source rates can
        // turn into the same one and should give a single row.
        double net8 = 0, net9 = 0, vat9 = 0, gross9 = 0, net10 = 0, vat10 = 0, gross10 = 0;
        data_->FirstVatRate();
        while (!data_->VatRateEof()) {
            int rate = data_->GetVatRateId();
            // Kept for the report, which names the rate as the source gave it and not as
            // translated.
            const int given = rate;
            const double value = data_->GetVatRateValue();
            const double net = data_->GetVatRateAmount(0);
            const double vat = data_->GetVatRateAmount(1);
            const double gross = data_->GetVatRateAmount(2);
            int rowCode = 0;
            // Before the change day rates 7 to 10 give code 14. From that day 3, 4 and 5 become 8,
            // and a rate above 17 goes by its value: 3 becomes 9, 5 becomes 10, another value
            // gives code 15. Rates 0 to 2 and 6 to 17 pass unchanged.
            if (vatDay < kVatChangeDay) {
                if (rate >= 7 && rate <= 10) rowCode = 14;
            } else if (rate >= 3 && rate <= 5) {
                rate = 8;
            } else if (rate > 17) {
                if (value == 3)
                    rate = 9;
                else if (value == 5)
                    rate = 10;
                else
                    rowCode = 15;
            }
            // A refused rate writes no row, but the loop goes on so that the others are reported
            // as well; result keeps the first code.
            if (rowCode != 0) {
                if (report_) {
                    // Rates 0 to 17 have a name in the table; others are shown by value, such as
                    // "12 %".
                    const QString name = given >= 0 && given <= 17
                                             ? vocab(VatRateNames[given])
                                             : QString::number(value) + QStringLiteral(" %");
                    report_->AddError(9, given, rowCode, {name});
                }
                if (result == 0) result = rowCode;
            } else if (rate == 8) {
                // Gathers the net alone: the row below is written with no VAT and with gross equal
                // to net. Nets of 100 and 50 give 150, 0 and 150.
                net8 = round2(net8 + net);
            } else if (rate == 9) {
                net9 = round2(net9 + net);
                vat9 = round2(vat9 + vat);
                gross9 = round2(gross9 + gross);
            } else if (rate == 10) {
                net10 = round2(net10 + net);
                vat10 = round2(vat10 + vat);
                gross10 = round2(gross10 + gross);
            } else {
                AddVatPos(pos, rate, value, gross, vat, net);
            }
            data_->NextVatRate();
        }
        // Nets that cancel out, such as 100 and -100, write no row. For these three rates the
        // FOR_AMOUNT filter sees the sum, for the others the single amount.
        if (net8 != 0) AddVatPos(pos, 8, 0, net8, 0, net8);
        if (net9 != 0) AddVatPos(pos, 9, 3, gross9, vat9, net9);
        if (net10 != 0) AddVatPos(pos, 10, 5, gross10, vat10, net10);

        // The first dated entry sets the day and later ones are compared with it. Entries of 3 May
        // and 10 May make the result 0, and postings whose VAT date condition is not 0 then return
        // 19.
        if (FirstVatDate == 0) FirstVatDate = vatDay;
        if (vatDay != FirstVatDate) mixed = true;
    }
    if (mixed) FirstVatDate = 0; // the document has no single VAT date
    return result;
}

// FOR_AMOUNT 0 drops negative nets and 1 drops positive ones; a net of zero passes both. The row
// goes under the VAT entry posted last, so this must be called before the next entry is appended.
void TZxAccountedDoc::AddVatPos(const Position& pos, int rate, double value, double gross, double vat,
                                double net)
{
    if ((pos.FOR_AMOUNT == 0 && net < 0) || (pos.FOR_AMOUNT == 1 && net > 0)) return;
    TZxVirtualDataset& rows = set(D::VatRegisterPos);
    rows.append();
    rows.fieldByName(QStringLiteral("KWOTA_NETTO")).setAsDouble(net);
    rows.fieldByName(QStringLiteral("KWOTA_VAT")).setAsDouble(vat);
    rows.fieldByName(QStringLiteral("KWOTA_BRUTTO")).setAsDouble(gross);
    rows.fieldByName(QStringLiteral("ID_STAWKI")).setAsInt(rate);
    rows.fieldByName(QStringLiteral("WARTOSC_STAWKI")).setAsDouble(value);
    rows.post();
}

// ---- positions --------------------------------------------------------------------------------

void TZxAccountedDoc::ProcessPositions(const PatternRow& pattern, int kind, bool& rejected)
{
    // Set again for each kind, before the first amount of the pass is read.
    data_->SetPostDifferences(pattern.KSIEG_ROZNIC);
    const std::vector<Position>& positions = pattern.positions[kind];
    // The lump-sum branch takes no level, because its positions run over items alone.
    const auto run = [&](const Position& pos, int level) {
        return kind == 3   ? AddPosting(pattern, pos, level)
               : kind == 5 ? AddKsiegaRow(pattern, pos, level)
                           : AddRyczaltRow(pattern, pos);
    };
    // Codes outside 1 to 32 are no failure. As rejected is shared by the three kinds and the VAT
    // register, a document gets one document-level code, the first.
    const auto check = [&](int code) {
        if (code < 1 || code > 32 || rejected) return;
        ReportDocumentError(code);
        rejected = true;
    };
    // Called after each position, so rows join within one position; a later position with the same
    // accounts starts rows of its own.
    const auto flush = [&] {
        if (kind == 3)
            FlushPostings();
        else if (kind == 5)
            FlushKsiega();
        else
            FlushRyczalt();
    };
    // Matching and the "!" part of account templates both read Tags, so it has to be renewed for
    // each item before either of them runs.
    const auto readTags = [&] {
        QString text;
        data_->GetTags(false, text);
        Tags = commaList(text);
    };

    // Items; summary positions of postings and the tax book wait for their own pass.
    for (const Position& pos : positions) {
        // Scope 1 alone is left out here, so a posting position of scope 2 runs over the items and
        // again over the payments. Lump-sum positions run here whatever their scope.
        if (kind != 6 && pos.ZAKRES == 1) continue;
        // The level has to be set before FirstItem, since it decides what the item calls go
        // through: 0 for items, 2 for payments.
        data_->SetLevel(0);
        for (data_->FirstItem(); !data_->ItemEof(); data_->NextItem()) {
            readTags();
            // MatchTags comes first and uses the tags just read. An item has to pass all four
            // tests before a row is built.
            if (!MatchTags(pos.USE_TAGS_PARAM, pos.USE_TAGS) ||
                !MatchContactType(pos.USE_FOR_CONTACT_TYPE, false) || !MatchAmountSign(pos, false) ||
                !MatchPositionType(pos.POS_TYPE, pos.POS_CODE))
                continue;
            check(run(pos, 0));
        }
        flush();
    }
    if (kind == 3 || kind == 5) {
        for (const Position& pos : positions) {
            if (pos.ZAKRES != 1) continue;
            // The summary runs once per position without an item loop; contact and amount are
            // taken from the document, and the item type is not tested because there is no current
            // item.
            data_->SetLevel(1);
            readTags();
            if (MatchTags(pos.USE_TAGS_PARAM, pos.USE_TAGS) &&
                MatchContactType(pos.USE_FOR_CONTACT_TYPE, true) && MatchAmountSign(pos, true))
                check(run(pos, 1));
            flush();
        }
    }
    if (kind == 3) {
        for (const Position& pos : positions) {
            if (pos.ZAKRES != 2) continue;
            data_->SetLevel(2);
            for (data_->FirstItem(); !data_->ItemEof(); data_->NextItem()) {
                readTags();
                if (!MatchTags(pos.USE_TAGS_PARAM, pos.USE_TAGS) ||
                    !MatchContactType(pos.USE_FOR_CONTACT_TYPE, false) || !MatchAmountSign(pos, false))
                    continue;
                // Level 0 makes AddPosting read amounts and texts item by item, here from the
                // payments; the row's TYP_WEW still comes from the level of the source.
                check(run(pos, 0));
            }
            flush();
        }
    }
    // Settlements wait for the end of the kind, so that a later position can find one begun by an
    // earlier position and add to it before it is written.
    FlushSettlements();
}

// Condition 0 accepts anything, 1 wants no tags, 2 one of the listed tags, 3 all of them, 4 none;
// other values refuse. With an empty list 2 fails while 3 and 4 hold. Case is ignored.
bool TZxAccountedDoc::MatchTags(int condition, const QString& listText) const
{
    if (condition == 0) return true;
    if (condition == 1) return Tags.isEmpty();
    const QStringList wanted = commaList(listText);
    const auto has = [&](const QString& tag) { return Tags.contains(tag, Qt::CaseInsensitive); };
    switch (condition) {
    case 2:
        return std::any_of(wanted.cbegin(), wanted.cend(), has);
    case 3:
        return std::all_of(wanted.cbegin(), wanted.cend(), has);
    case 4:
        return std::none_of(wanted.cbegin(), wanted.cend(), has);
    default:
        return false;
    }
}

// Condition 1 wants no contact. The others need a contact that can be found, and the one with id 1
// is set apart: 2 takes type 0 except id 1, 3 takes type 1, and 4 takes id 1 alone.
bool TZxAccountedDoc::MatchContactType(int condition, bool documentLevel)
{
    if (condition == 0) return true;
    const int id = documentLevel ? data_->GetContactId() : data_->GetItemContactId();
    if (condition == 1) return id == 0;
    const rKontrahent* k = FindContact(id);
    if (!k) return false;
    switch (condition) {
    case 2:
        return k->TYP_KONTAKTU == 0 && id != 1;
    case 3:
        return k->TYP_KONTAKTU == 1;
    case 4:
        return id == 1;
    default:
        return true;
    }
}

// Looks at the amount as the source gives it, before CHANGE_SIGN. 0 accepts zero and above, 1 zero
// and below, so a zero amount passes both; other settings accept everything.
bool TZxAccountedDoc::MatchAmountSign(const Position& pos, bool documentLevel)
{
    if (pos.USE_WITH_AMOUNT != 0 && pos.USE_WITH_AMOUNT != 1) return true;
    // Amount type 52 is picked by name as well, so the name goes along for that type alone.
    const double amount = documentLevel
                              ? data_->GetAmount(pos.AMOUNT_TYPE)
                              : data_->GetItemAmount(true, pos.AMOUNT_TYPE,
                                                     pos.AMOUNT_TYPE == 52 ? pos.AMOUNT_NAME : QString());
    return pos.USE_WITH_AMOUNT == 0 ? amount >= 0 : amount <= 0;
}

// A type outside CompositeItemDocTypes sets no condition. Otherwise the item's type has to be
// equal, and for types that carry codes a code in the pattern has to match exactly, including
// case; an empty code accepts them all.
bool TZxAccountedDoc::MatchPositionType(int posType, const QString& posCode)
{
    if (!hasDocType(CompositeItemDocTypes, posType)) return true;
    if (data_->GetItemDocType() != posType) return false;
    if (hasDocType(ItemCodeDocTypes, posType) && !posCode.isEmpty()) {
        QString code;
        data_->GetItemCode(code);
        return code == posCode;
    }
    return true;
}

// Gathers one posting and its settlement. A failing account gives a code but does not stop the
// row: it is written like the others and goes when the rejected document is deleted.
int TZxAccountedDoc::AddPosting(const PatternRow& pattern, const Position& pos, int level)
{
    int code = 0;
    if (pos.VAT_DATE_CONDITION) {
        const int condition = *pos.VAT_DATE_CONDITION;
        // Without a single VAT date the condition cannot be judged, hence code 19; condition 0
        // asks nothing and goes on.
        if (condition != 0 && FirstVatDate == 0) return 19;
        // True when the VAT date lies in a month after the account date: accounted 30 April with
        // VAT on 2 May is later, accounted 2 May with VAT on 20 May is not. Condition 1 drops the
        // posting when it is later, condition 2 when it is not.
        const bool laterMonth =
            FirstVatDate > doc_.accountDate &&
            !IsSameMonth(sys::dateFromDayNumber(FirstVatDate), sys::dateFromDayNumber(doc_.accountDate));
        if (laterMonth ? condition == 1 : condition == 2) return 0;
    }
    rDekret p;
    const QString amountName = pos.AMOUNT_TYPE == 52 ? pos.AMOUNT_NAME : QString();
    p.KWOTA_PLN = level == 1 ? data_->GetAmount(pos.AMOUNT_TYPE)
                             : data_->GetItemAmount(true, pos.AMOUNT_TYPE, amountName);
    // The summary has no amount in currency. This copy goes to the settlement, while KWOTA_WAL
    // belongs to the posting and may be cleared separately below.
    double cur = level == 1 ? 0.0 : data_->GetItemAmount(false, pos.AMOUNT_TYPE, QString());
    p.KWOTA_WAL = cur;
    p.TYP_WEW = data_->GetLevel() & 0x7F;
    if (pos.CHANGE_SIGN) {
        p.KWOTA_PLN = round2(-p.KWOTA_PLN);
        p.KWOTA_WAL = round2(-p.KWOTA_WAL);
    }
    QString currency = QStringLiteral("PLN");
    // The currency is asked for only when there is an amount in it; otherwise the posting stays in
    // PLN.
    if (cur != 0) {
        if (pos.CURRENCY_SOURCE == 0)
            data_->GetCurrency(currency);
        else if (pos.CURRENCY_SOURCE == 1)
            data_->GetItemCurrency(currency);
        currency = currency.toUpper();
    }
    p.KOD_WAL = currency;
    // The order matters: cur is cleared for real PLN before DEKRET_WAL can turn the posting into
    // PLN. With 100 PLN for 25 EUR and DEKRET_WAL off, the posting holds 100 PLN alone while the
    // settlement still gets the 25 EUR.
    if (currency == QLatin1String("PLN")) cur = 0;
    if (!pos.DEKRET_WAL) p.KOD_WAL = QStringLiteral("PLN");
    if (p.KOD_WAL == QLatin1String("PLN")) p.KWOTA_WAL = 0;
    // Leaves before the accounts are expanded, so an empty amount cannot reject the document for
    // an account it would not use.
    if (p.KWOTA_PLN == 0 && p.KWOTA_WAL == 0) return 0;

    int wnCode = 0, maCode = 0;
    p.KONTO_WN = ExpandAccount(pos.ACCOUNT_WN, wnCode);
    p.KONTO_MA = ExpandAccount(pos.ACCOUNT_MA, maCode);
    // When both accounts fail, the code of the KONTO_MA side is the one returned.
    if (wnCode != 0) code = wnCode;
    if (maCode != 0) code = maCode;
    p.OPIS_OPERACJI = ExpandDescription(pos, pos.OPERATION_DESC, level);

    rRozrach s = FindSettlement(pos.GENERATE_SETTLEMENT, pos.SETTLE_OPERATION_DATE, pos.SETTLE_PAYMENT_DATE,
                                p.KWOTA_PLN, cur, currency);
    s.OPIS = p.OPIS_OPERACJI;
    // The posting keeps the pattern's side even when a negative amount turned the settlement.
    if (!s.TYP_ROZR.isEmpty())
        p.STRONA_ROZR = pos.GENERATE_SETTLEMENT == 1 ? QStringLiteral("N") : QStringLiteral("Z");
    // Set before gatherRow, which uses the ID as part of the key and may replace it.
    p.ID_ROZR = s.ID;

    // Rows join when both accounts, the currency and the settlement agree; ROZBIJ_POZYCJE keeps
    // each row apart.
    gatherRow(
        Postings, p, s, pattern.JOIN_SETTLE_FOR_CONTACT, NextSettlementID,
        [&](const rDekret& e) {
            return !pos.ROZBIJ_POZYCJE && e.KONTO_WN == p.KONTO_WN && e.KONTO_MA == p.KONTO_MA &&
                   e.KOD_WAL == p.KOD_WAL && e.ID_ROZR == p.ID_ROZR;
        },
        [&](rDekret& e) {
            e.KWOTA_PLN = round2(e.KWOTA_PLN + p.KWOTA_PLN);
            e.KWOTA_WAL = round2(e.KWOTA_WAL + p.KWOTA_WAL);
            joinText(e.OPIS_OPERACJI, p.OPIS_OPERACJI);
        });
    // Has to follow gatherRow, which may have given s a new ID and index -1.
    AddSettlement(s);
    return code;
}

// Gathers one tax-book row and its settlement. It returns 0 throughout, so tax-book positions do
// not reject a document.
int TZxAccountedDoc::AddKsiegaRow(const PatternRow& pattern, const Position& pos, int level)
{
    rKsiega k;
    const QString amountName = pos.AMOUNT_TYPE == 52 ? pos.AMOUNT_NAME : QString();
    k.KWOTA = level == 1 ? data_->GetAmount(pos.AMOUNT_TYPE)
                         : data_->GetItemAmount(true, pos.AMOUNT_TYPE, amountName);
    k.KWOTA_WAL = level == 1 ? 0.0 : data_->GetItemAmount(false, pos.AMOUNT_TYPE, QString());
    k.TYP_WEW = level;
    // With an amount of 100, type 1 moves it to the additional amount (0 and 100), type 2 puts it
    // in both (100 and 100), and other types leave the additional amount at 0.
    switch (pos.KWOTA_DODATKOWA_TYP) {
    case 1:
        k.KWOTA_DODATKOWA = k.KWOTA;
        k.KWOTA = 0;
        k.KWOTA_WAL = 0;
        break;
    case 2:
        k.KWOTA_DODATKOWA = k.KWOTA;
        break;
    default:
        k.KWOTA_DODATKOWA = 0;
        break;
    }
    // The settlement has an amount type of its own and may differ from what the row books.
    const double settlePln = level == 1 ? data_->GetAmount(pos.SETTLE_AMOUNT_TYPE)
                                        : data_->GetItemAmount(true, pos.SETTLE_AMOUNT_TYPE, QString());
    const double settleCur =
        level == 1 ? 0.0 : data_->GetItemAmount(false, pos.SETTLE_AMOUNT_TYPE, QString());
    // Decided by the row's own amounts: a settlement amount alone creates neither row nor
    // settlement.
    if (k.KWOTA == 0 && k.KWOTA_DODATKOWA == 0) return 0;
    if (pos.CHANGE_SIGN) {
        k.KWOTA = round2(-k.KWOTA);
        k.KWOTA_WAL = round2(-k.KWOTA_WAL);
        k.KWOTA_DODATKOWA = round2(-k.KWOTA_DODATKOWA);
    }
    k.KOLUMNA = pos.NR_KOLUMNY;
    k.OPIS = ExpandDescription(pos, pos.OPIS, level);
    k.UWAGI = pos.UWAGI;
    QString currency;
    data_->GetCurrency(currency);
    rRozrach s = FindSettlement(pos.GENERATE_SETTLEMENT, pos.SETTLE_OPERATION_DATE, pos.SETTLE_PAYMENT_DATE,
                                settlePln, settleCur, currency);
    s.OPIS = k.OPIS;
    k.ID_ROZR = s.ID;
    // Rows join by column and settlement, and the remarks are joined along with the descriptions.
    gatherRow(
        KsiegaRows, k, s, pattern.JOIN_SETTLE_FOR_CONTACT, NextSettlementID,
        [&](const rKsiega& e) { return e.KOLUMNA == k.KOLUMNA && e.ID_ROZR == k.ID_ROZR; },
        [&](rKsiega& e) {
            e.KWOTA = round2(e.KWOTA + k.KWOTA);
            e.KWOTA_WAL = round2(e.KWOTA_WAL + k.KWOTA_WAL);
            e.KWOTA_DODATKOWA = round2(e.KWOTA_DODATKOWA + k.KWOTA_DODATKOWA);
            joinText(e.OPIS, k.OPIS);
            joinText(e.UWAGI, k.UWAGI);
        });
    AddSettlement(s);
    return 0;
}

// Reads item amounts directly, since lump-sum positions have no summary pass; like the tax book it
// returns no failure code.
int TZxAccountedDoc::AddRyczaltRow(const PatternRow& pattern, const Position& pos)
{
    rRyczalt r;
    r.KWOTA =
        data_->GetItemAmount(true, pos.AMOUNT_TYPE, pos.AMOUNT_TYPE == 52 ? pos.AMOUNT_NAME : QString());
    r.KWOTA_WAL = data_->GetItemAmount(false, pos.AMOUNT_TYPE, QString());
    if (r.KWOTA == 0) return 0;
    // The rate is part of the join key below, so items with different automatic rates stay in
    // separate rows.
    r.STAWKA = pos.STAWKA_AUTO ? data_->GetLumpSumRate() : pos.STAWKA;
    r.OPIS = ExpandDescription(pos, pos.OPIS, 0);
    r.UWAGI = pos.UWAGI;
    QString currency;
    data_->GetCurrency(currency);
    rRozrach s = FindSettlement(pos.GENERATE_SETTLEMENT, pos.SETTLE_OPERATION_DATE, pos.SETTLE_PAYMENT_DATE,
                                r.KWOTA, r.KWOTA_WAL, currency);
    s.OPIS = r.OPIS;
    r.ID_ROZR = s.ID;
    gatherRow(
        RyczaltRows, r, s, pattern.JOIN_SETTLE_FOR_CONTACT, NextSettlementID,
        [&](const rRyczalt& e) { return e.STAWKA == r.STAWKA && e.ID_ROZR == r.ID_ROZR; },
        [&](rRyczalt& e) {
            e.KWOTA = round2(e.KWOTA + r.KWOTA);
            e.KWOTA_WAL = round2(e.KWOTA_WAL + r.KWOTA_WAL);
            joinText(e.OPIS, r.OPIS);
            joinText(e.UWAGI, r.UWAGI);
        });
    AddSettlement(s);
    return 0;
}

// ---- templates --------------------------------------------------------------------------------

QString TZxAccountedDoc::ExpandAccount(const QString& templ, int& code)
{
    // Reset first, so that the caller sees the outcome of this template alone.
    code = 0;
    QString out;
    const qsizetype n = templ.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = templ[i];
        int found = 0;
        QString text;
        // One-character tokens; the source gives the text and a code that is not 0 on failure.
        if (c == u'$' || c == u'%' || c == u'&' || c == u'@' || c == u'^') {
            data_->GetToken(QString(c), found, text);
            ++i;
        } else if (c == u'[') {
            // The token is passed with its brackets. Without a closing bracket it takes the rest
            // of the template.
            const qsizetype end = templ.indexOf(u']', i);
            const qsizetype stop = end < 0 ? n : end + 1;
            data_->GetToken(templ.mid(i, stop - i), found, text);
            // Contact tokens are the sign and the character after it, in lower case. A sign at the
            // very end has no partner and is copied as plain text.
            i = stop;
        } else if ((c == u'#' || c == u'*') && i + 1 < n) {
            data_->GetContactToken(templ.mid(i, 2).toLower(), found, text);
            i += 2;
        } else if (c == u'!') {
            // The name runs up to the next dash or the end, and the first tag beginning with it is
            // used, whatever its case. For "!dept-01" and the tag "DEPT5" the source is asked
            // about "DEPT5" and "-01" follows as text.
            const qsizetype dash = templ.indexOf(u'-', i + 1);
            const qsizetype stop = dash < 0 ? n : dash;
            const QString name = templ.mid(i + 1, stop - i - 1);
            const auto tag = std::find_if(Tags.cbegin(), Tags.cend(), [&](const QString& t) {
                return t.startsWith(name, Qt::CaseInsensitive);
            });
            if (tag != Tags.cend())
                data_->GetTagToken(*tag, found, text);
            else
                found = 17;
            i = stop; // the dash is copied as it stands
        } else {
            out += c;
            ++i;
            continue;
        }
        out += text;
        // Expansion goes on after a failure, and a later failing token replaces the code of an
        // earlier one.
        if (found != 0) code = found;
    }
    // Thirty characters are accepted, thirty-one are not; this code replaces one set by a token.
    if (out.size() > 30) code = 16;
    return out;
}

QString TZxAccountedDoc::ExpandDescription(const Position& pos, const QString& templ, int level)
{
    QString out;
    const qsizetype n = templ.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A percent sign at the very end has no key and is copied as it is.
        if (templ[i] != u'%' || i + 1 >= n) {
            out += templ[i];
            continue;
        }
        // Keys work in either case: "FV %n" with source number 12 gives "FV 12". An unknown key
        // disappears together with its sign.
        const QChar key = templ[++i].toUpper();
        QString text;
        switch (key.unicode()) {
        case 'N':
            data_->GetSourceNumber(text);
            break;
        case 'P':
            // The summary has no current item, so the item and article keys give nothing there.
            if (level == 0) data_->GetItemDescription(text);
            break;
        case 'K':
            // Type 52 shows the name set in the pattern. Other types take a short name from the
            // summary or the item table, and a number outside the table gives empty text instead
            // of reading past its end.
            if (pos.AMOUNT_TYPE == 52)
                text = pos.AMOUNT_NAME;
            else if (level == 1)
                text = pos.AMOUNT_TYPE >= 0 && pos.AMOUNT_TYPE < SummaryAmountCount
                           ? vocab(SummaryAmounts[pos.AMOUNT_TYPE].shortName)
                           : QString();
            else
                text = pos.AMOUNT_TYPE >= 0 && pos.AMOUNT_TYPE < AmountTypeCount
                           ? vocab(AmountTypes[pos.AMOUNT_TYPE].shortName)
                           : QString();
            break;
        case 'A':
        case 'G':
            if (level == 0) data_->GetArticleText(QStringLiteral("%") + key, text);
            break;
        // The contact comes from the item, or from the document in the summary pass.
        case 'C':
            if (level == 0)
                data_->GetItemContactShortName(text);
            else
                data_->GetContactShortName(text);
            break;
        default:
            break;
        }
        out += text;
    }
    return out;
}

// ---- settlements ------------------------------------------------------------------------------

TZxAccountedDoc::rRozrach TZxAccountedDoc::FindSettlement(int generate, int operationDateSource,
                                                          int paymentDateSource, double amountPln,
                                                          double amountCur, const QString& currency)
{
    rRozrach s;
    s.ID_KONTAKTU = data_->GetItemContactId();
    // Without a contact, or when the pattern asks for no settlement, the result leaves before it
    // gets a type, and AddPosting then sets no settlement side.
    if (s.ID_KONTAKTU == 0 || generate == 0) return s;
    s.ID_WEW = data_->FindSettlementId(-1, QString());
    if (generate == 1)
        s.TYP_ROZR = QStringLiteral("N");
    else if (generate == 2)
        s.TYP_ROZR = QStringLiteral("Z");
    else
        return s;
    s.DATA_OPER = dayOf(data_->GetDate(operationDateSource));
    s.DATA_PLAT = dayOf(data_->GetDate(paymentDateSource));
    s.KWOTA_PLN = amountPln;
    s.KWOTA_WAL = amountCur;
    // The currency code is kept only together with an amount in that currency, so PLN settlements
    // of one contact can find each other.
    s.KOD_WAL = s.KWOTA_WAL != 0 ? currency : QStringLiteral("PLN");
    // Amounts are held as positive and the side carries the sign: -50 on "N" becomes 50 on "Z".
    if (s.KWOTA_PLN < 0) {
        s.TYP_ROZR = s.TYP_ROZR == QLatin1String("N") ? QStringLiteral("Z") : QStringLiteral("N");
        s.KWOTA_PLN = std::abs(s.KWOTA_PLN);
        s.KWOTA_WAL = std::abs(s.KWOTA_WAL);
    }
    // Searched from the end, so that the latest fitting settlement is found when gatherRow has
    // split off several with the same contact, dates and currency.
    for (int i = int(Settlements.size()) - 1; i >= 0; --i) {
        const rRozrach& e = Settlements[size_t(i)];
        if (e.ID_KONTAKTU != s.ID_KONTAKTU || e.ID_WEW != s.ID_WEW || e.KOD_WAL != s.KOD_WAL ||
            e.DATA_OPER != s.DATA_OPER || e.DATA_PLAT != s.DATA_PLAT)
            continue;
        // Opposite sides may share a settlement when neither has an amount in currency;
        // AddSettlement then sets them off. With currency the sides have to agree.
        if (e.TYP_ROZR == s.TYP_ROZR || (e.KWOTA_WAL == 0 && s.KWOTA_WAL == 0)) {
            s.ID = e.ID;
            s.Index = i;
            return s;
        }
    }
    // Checked after the search, so a zero amount can still attach to an existing settlement. A new
    // one needs a contact, an operation date and an amount; otherwise ID 0 makes AddSettlement
    // ignore it.
    if (s.ID_KONTAKTU <= 0 || s.DATA_OPER == 0 || s.KWOTA_PLN == 0) {
        s.ID = 0;
        s.Index = -1;
    } else {
        s.ID = NextSettlementID++;
    }
    return s;
}

// Expects s as FindSettlement and gatherRow left it. Its index is still good because nothing
// between those calls removes entries from Settlements.
void TZxAccountedDoc::AddSettlement(const rRozrach& s)
{
    if (s.ID == 0) return;
    if (s.Index == -1) {
        Settlements.push_back(s);
        return;
    }
    rRozrach& e = Settlements[size_t(s.Index)];
    // The entry keeps its own side and the opposite one is subtracted: 100 on "N" joined by 30 on
    // "Z" leaves 70 on "N".
    const double sign = e.TYP_ROZR == s.TYP_ROZR ? 1.0 : -1.0;
    e.KWOTA_PLN += sign * s.KWOTA_PLN;
    e.KWOTA_WAL += sign * s.KWOTA_WAL;
    joinText(e.OPIS, s.OPIS);
}

// ---- differences merged into the item rows ----------------------------------------------------

namespace {

// What a difference merge compares (numbers, and texts regardless of case), adds
// up and joins.
struct MergeFields
{
    // The order of names counts: the values of each row are kept in lists of the same order and
    // are matched by index.
    std::vector<QString> numberKeys, textKeys, amounts, texts;
};

// Each summary row (TYP_WEW 1) goes into the first other row of the same keys:
// its amounts added, its texts joined after a blank; the summary row goes.
void mergeSummaryRows(TZxVirtualDataset& rows, const MergeFields& f)
{
    // The rows are copied to memory with their bookmarks, so matching does not depend on the
    // cursor, and the dataset is touched once the outcome is known.
    struct Row
    {
        db::Dataset::Bookmark mark;
        std::vector<int> numbers;
        std::vector<QString> keys, texts;
        std::vector<double> amounts;
        int level = 0;
        bool changed = false, gone = false;
    };
    std::vector<Row> list;
    for (rows.first(); !rows.eof(); rows.next()) {
        Row r;
        r.mark = rows.bookmark();
        r.level = rows.fieldByName(QStringLiteral("TYP_WEW")).asInt();
        for (const QString& name : f.numberKeys)
            r.numbers.push_back(rows.fieldByName(name).asInt());
        for (const QString& name : f.textKeys)
            r.keys.push_back(rows.fieldByName(name).asString());
        for (const QString& name : f.amounts)
            r.amounts.push_back(rows.fieldByName(name).asDouble());
        for (const QString& name : f.texts)
            r.texts.push_back(rows.fieldByName(name).asString());
        list.push_back(std::move(r));
    }
    // Numbers have to be equal exactly. With no text keys, as for the tax book, the numbers alone
    // decide.
    const auto sameKeys = [](const Row& a, const Row& b) {
        if (a.numbers != b.numbers) return false;
        for (size_t k = 0; k < a.keys.size(); ++k)
            if (a.keys[k].compare(b.keys[k], Qt::CaseInsensitive) != 0) return false;
        return true;
    };
    for (size_t i = 0; i < list.size(); ++i) {
        Row& summary = list[i];
        if (summary.level != 1 || summary.gone) continue;
        // Another summary row can be the target as well. If it is merged later in turn, it passes
        // on what it took: summaries of 10 and 5 before an item row of 100 become 15, then 115. A
        // summary row without a partner stays.
        for (size_t j = 0; j < list.size(); ++j) {
            Row& target = list[j];
            if (j == i || target.gone || !sameKeys(target, summary)) continue;
            for (size_t k = 0; k < target.amounts.size(); ++k)
                target.amounts[k] = round2(target.amounts[k] + summary.amounts[k]);
            // Equal texts are repeated here, unlike in joinText; empty ones add no blank.
            for (size_t k = 0; k < target.texts.size(); ++k)
                if (!summary.texts[k].isEmpty())
                    target.texts[k] = target.texts[k].isEmpty() ? summary.texts[k]
                                                                : target.texts[k] + u' ' + summary.texts[k];
            target.changed = true;
            summary.gone = true;
            break;
        }
    }
    // Rows that took something and were then merged themselves are not written, since they are
    // removed below.
    for (const Row& r : list) {
        if (r.gone || !r.changed) continue;
        rows.gotoBookmark(r.mark);
        rows.edit();
        for (size_t k = 0; k < f.amounts.size(); ++k)
            rows.fieldByName(f.amounts[k]).setAsDouble(r.amounts[k]);
        for (size_t k = 0; k < f.texts.size(); ++k)
            rows.fieldByName(f.texts[k]).setAsString(r.texts[k]);
        rows.post();
    }
    // Removal comes last, after the sums are stored, so that an error while writing does not find
    // summary rows already gone.
    for (const Row& r : list) {
        if (!r.gone) continue;
        rows.gotoBookmark(r.mark);
        rows.remove();
    }
}

} // namespace

void TZxAccountedDoc::MergeDifferencePostings()
{
    // The settlement and its side are part of the key along with accounts and currency, so a
    // difference joins a posting of the same settlement only.
    static const MergeFields fields{{QStringLiteral("ID_ROZR")},
                                    {QStringLiteral("STRONA_ROZR"), QStringLiteral("KONTO_WN"),
                                     QStringLiteral("KONTO_MA"), QStringLiteral("KOD_WAL")},
                                    {QStringLiteral("KWOTA_PLN"), QStringLiteral("KWOTA_WAL")},
                                    {QStringLiteral("OPIS_OPERACJI")}};
    mergeSummaryRows(set(D::Accounts), fields);
}

void TZxAccountedDoc::MergeDifferenceKsiega()
{
    // KWOTA_WAL is not added up: AddKsiegaRow gives summary rows an amount in currency of 0, so
    // nothing is lost when they go.
    static const MergeFields fields{{QStringLiteral("KOLUMNA"), QStringLiteral("ID_ROZR")},
                                    {},
                                    {QStringLiteral("KWOTA"), QStringLiteral("KWOTA_DODATKOWA")},
                                    {QStringLiteral("OPIS"), QStringLiteral("UWAGI")}};
    mergeSummaryRows(set(D::KsiegaPodat), fields);
}
