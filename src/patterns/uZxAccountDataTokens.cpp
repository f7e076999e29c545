// The dictionaries of the source-document object and the account-mask tokens
// they resolve: contacts and their groups by role, departments, goods and
// goods groups, tags, places of use, accounting kinds, payment methods and
// ways. Each is read once from the export and import engine; the full account
// of a group (its ancestors' analytics, the topmost first) is cached on first
// use. A segment that cannot be found is a code, and with a report attached an
// entry naming the dictionary row that lacks its analytic.
#include "patterns/uZxAccountData.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <set>

namespace {

// These values index the role, account and analytic arrays of contacts and contact groups. Their
// order must match the brace list in loadContactGroups: agent 0, supplier 1, customer 2, employee
// 3.
enum Role { Agent, Supplier, Customer, Employee };

// Trimming comes before the cut, so leading blanks do not use up the width. An untrimmed field
// holding only blanks is not empty and passes the isEmpty tests made on it later.
QString cut(const db::Dataset& ds, const char* field, int width, bool trimmed = false)
{
    const QString text = ds.fieldByName(QLatin1String(field)).asString();
    return (trimmed ? text.trimmed() : text).left(width);
}

int intField(const db::Dataset& ds, const char* field)
{
    return ds.fieldByName(QLatin1String(field)).asInt();
}

// Values of a contact or contact-group entry: the token, the name, and the
// token again where the account report reads the role it flags.
QVariantList contactValues(const QString& token, const QString& name)
{
    return {token, name, QVariant(), token};
}

// The role a contact token asks for: its letter a, d, o or p; -1 for others.
int roleOf(const QString& token)
{
    // Only the second character decides, so "*a" and "#a" both give Agent. The match is on lower
    // case; GetContactToken lowers the token before asking.
    if (token.size() != 2) return -1;
    switch (token.at(1).unicode()) {
    case 'a':
        return Agent;
    case 'd':
        return Supplier;
    case 'o':
        return Customer;
    case 'p':
        return Employee;
    default:
        return -1;
    }
}

} // namespace

// ---- loading -----------------------------------------------------------------------------------

void TZxAccountData::LoadDictionaries()
{
    // Without an engine nothing is touched, and the dictionaries keep what they held.
    if (!engine_) return;
    // These objects must be fetched before the loaders run: loadContacts, loadDepartments,
    // loadTags and loadPaymentKinds read them from the members, while the other loaders fetch
    // their own object and drop it when done.
    contactsData_ = engineData(82);
    departmentsData_ = engineData(104);
    settlementsData_ = engineData(58);
    tagsData_ = engineData(92);
    methodsData_ = engineData(88);
    waysData_ = engineData(87);
    loadContactGroups();
    loadContacts();
    loadDepartments();
    loadGoodsGroups();
    loadGoods();
    loadTags();
    loadPlaces(25, places_);
    loadPlaces(26, bookKinds_);
    loadPaymentKinds(88, methods_);
    loadPaymentKinds(87, ways_);
}

// Dropping the groups and places also drops the full accounts cached in them, so a later load
// starts with nothing stale.
void TZxAccountData::ClearDictionaries()
{
    tags_.clear();
    contacts_.clear();
    departments_.clear();
    contactGroups_.clear();
    goods_.clear();
    goodsGroups_.clear();
    aliases_.clear();
    vatRows_.clear();
    // The cursor goes back with the rows it pointed into, and the end flag is set because an empty
    // set has no current row.
    vatCursor_ = 0;
    vatEof_ = true;
    places_.clear();
    bookKinds_.clear();
    if (report_) {
        report_->ClearErrors();
        report_->ClearWarnings();
    }
}

void TZxAccountData::loadContactGroups()
{
    // Cleared before the data is asked for, so a missing data object leaves an empty dictionary
    // and not the rows of an earlier load.
    contactGroups_.clear();
    const ZxPtr<IZxExportImportData> data = engineData(83);
    db::Dataset* ds = data ? data->GetDataSet(0) : nullptr;
    if (!ds) return;
    for (ds->first(); !ds->eof(); ds->next()) {
        ContactGroup g;
        g.name = cut(*ds, "NAZWA", 50);
        g.parent = intField(*ds, "ID_NADRZEDNEJ");
        // Listed in Role order, because contactGroupAccount picks the entry by the role's number.
        g.analytic = {cut(*ds, "ANALITYKA_QZ_AKWIZYTORA", 25), cut(*ds, "ANALITYKA_QZ_DOSTAWCY", 25),
                      cut(*ds, "ANALITYKA_QZ_ODBIORCY", 25), cut(*ds, "ANALITYKA_QZ_PRACOWNIKA", 25)};
        // With try_emplace the first row of a repeated ID wins and later ones are ignored. The
        // other loaders follow the same rule.
        contactGroups_.try_emplace(intField(*ds, "ID"), std::move(g));
    }
}

void TZxAccountData::loadContacts()
{
    contacts_.clear();
    db::Dataset* ds = contactsData_ ? contactsData_->GetDataSet(0) : nullptr;
    if (!ds) return;
    // This set is optional; without it every own account stays empty and a "#" token ends with
    // code 2. The loop below moves only the main set and reads the accounts from the row this one
    // stands on.
    db::Dataset* extra = contactsData_->GetDataSet(5);
    for (ds->first(); !ds->eof(); ds->next()) {
        Contact c;
        c.shortName = cut(*ds, "NAZWA_SKROCONA", 50);
        c.group = intField(*ds, "ID_GRUPY");
        c.type = intField(*ds, "TYP_KONTAKTU");
        const auto account = [&](const char* field) { return extra ? cut(*extra, field, 20) : QString(); };
        // A contact of type 0 can hold several roles at once, each with its own account, while
        // type 1 is an employee and nothing else. For other types no role is set here.
        if (c.type == 0) {
            c.role[Agent] = ds->fieldByName(QStringLiteral("AKWIZYTOR")).asBool();
            c.role[Supplier] = ds->fieldByName(QStringLiteral("DOSTAWCA")).asBool();
            c.role[Customer] = ds->fieldByName(QStringLiteral("ODBIORCA")).asBool();
            c.account[Agent] = account("KONTO_AKWIZYTORA");
            c.account[Supplier] = account("KONTO_DOSTAWCY");
            c.account[Customer] = account("KONTO_ODBIORCY");
        } else if (c.type == 1) {
            c.role[Employee] = true;
            c.account[Employee] = account("KONTO_PRACOWNIKA");
        }
        contacts_.try_emplace(intField(*ds, "ID"), std::move(c));
    }
}

void TZxAccountData::loadDepartments()
{
    departments_.clear();
    db::Dataset* ds = departmentsData_ ? departmentsData_->GetDataSet(0) : nullptr;
    if (!ds) return;
    // The parent's ID is stored too, but the department tokens use only the department's own
    // account and do not climb.
    for (ds->first(); !ds->eof(); ds->next())
        departments_.try_emplace(intField(*ds, "ID"),
                                 Department{intField(*ds, "ID_RODZICA"), cut(*ds, "KONTO_QZ", 20)});
}

void TZxAccountData::loadGoodsGroups()
{
    goodsGroups_.clear();
    const ZxPtr<IZxExportImportData> data = engineData(44);
    db::Dataset* ds = data ? data->GetDataSet(0) : nullptr;
    if (!ds) return;
    // The analytic is trimmed, so one made of blanks counts as missing. The last member is the
    // cached full account; it starts empty, which goodsGroupAccount takes as not built yet.
    for (ds->first(); !ds->eof(); ds->next())
        goodsGroups_.try_emplace(intField(*ds, "ID"),
                                 GoodsGroup{cut(*ds, "NAZWA", 25), intField(*ds, "ID_NADRZEDNEJ"),
                                            cut(*ds, "ANALITYKA_QZ", 25, true), QString()});
}

void TZxAccountData::loadGoods()
{
    goods_.clear();
    aliases_.clear();
    const ZxPtr<IZxExportImportData> data = engineData(43);
    db::Dataset* ds = data ? data->GetDataSet(0) : nullptr;
    if (!ds) return;
    db::Dataset* alias = data->GetDataSet(1);
    for (ds->first(); !ds->eof(); ds->next()) {
        const int id = intField(*ds, "ID");
        goods_.try_emplace(id, Goods{intField(*ds, "ID_GRUPY"), cut(*ds, "ANALITYKA_QZ", 30),
                                     cut(*ds, "NAZWA", 255), cut(*ds, "INDEKS", 25),
                                     cut(*ds, "NAZWA_JEDNOSTKI_MIARY", 25)});
        if (!alias) continue;
        // The alias rows are walked from the start for each goods row and point to that row's ID.
        // An alias already entered stays with the goods that claimed it first.
        for (alias->first(); !alias->eof(); alias->next())
            aliases_.try_emplace(intField(*alias, "ID_TOWARU"), id);
    }
}

void TZxAccountData::loadTags()
{
    tags_.clear();
    db::Dataset* ds = tagsData_ ? tagsData_->GetDataSet(0) : nullptr;
    if (!ds) return;
    // The key is the whole tag name, not cut to a width, because GetTagToken looks it up with the
    // tag as it was given.
    for (ds->first(); !ds->eof(); ds->next())
        tags_.try_emplace(ds->fieldByName(QStringLiteral("NAZWA")).asString(),
                          Tag{cut(*ds, "OPIS", 255), cut(*ds, "ANALITYKAQZ", 20)});
}

void TZxAccountData::loadPlaces(int kind, std::map<int, Place>& places)
{
    places.clear();
    const ZxPtr<IZxExportImportData> data = engineData(kind);
    db::Dataset* ds = data ? data->GetDataSet(0) : nullptr;
    if (!ds) return;
    // As with goods groups, the analytic is trimmed and the cached account starts empty for
    // placeAccount to fill.
    for (ds->first(); !ds->eof(); ds->next())
        places.try_emplace(intField(*ds, "ID"), Place{cut(*ds, "NAZWA", 255), intField(*ds, "ID_RODZICA"),
                                                      cut(*ds, "NR_ANALITYKI", 20, true), QString()});
}

void TZxAccountData::loadPaymentKinds(int kind, std::map<int, PaymentKind>& dict)
{
    dict.clear();
    // Any kind other than 88 reads the ways, so a further kind needs its own branch here.
    const ZxPtr<IZxExportImportData> data = kind == 88 ? methodsData_ : waysData_;
    db::Dataset* ds = data ? data->GetDataSet(0) : nullptr;
    if (!ds) return;
    for (ds->first(); !ds->eof(); ds->next())
        dict.try_emplace(intField(*ds, "ID"),
                         PaymentKind{cut(*ds, "NAZWA", 255), cut(*ds, "ANALITYKA_QZ", 20)});
}

void TZxAccountData::addError(uint8_t group, const QVariant& key, int code, const QVariantList& values)
{
    // The report is optional. Callers set their code apart from this call, so a fault is still
    // signalled when nothing records it.
    if (report_) report_->AddError(group, key.toInt(), code, values);
}

// ---- contact tokens ----------------------------------------------------------------------------

// The full account of a contact group for a role: the analytics of the group
// and its ancestors, the topmost first. Only a chain built without a fault is
// cached, so a missing analytic is reported again on every ask.
QString TZxAccountData::contactGroupAccount(int groupId, int role, const QString& token, int& code)
{
    const auto it = contactGroups_.find(groupId);
    if (it == contactGroups_.end()) {
        code = 11;
        addError(2, groupId, 11, {groupId, groupId});
        return {};
    }
    // Each role has its own cached account in the group. An empty string means not built yet, so
    // such a group is climbed again.
    if (!it->second.account[size_t(role)].isEmpty()) return it->second.account[size_t(role)];
    bool clean = true;
    // Tells whether the group has an analytic for the role. A gap sets the code and bars caching
    // but does not stop the climb, so one ask reports every gap up to the top.
    const auto check = [&](int id, const ContactGroup& g) {
        if (!g.analytic[size_t(role)].isEmpty()) return true;
        code = 3;
        clean = false;
        addError(2, id, 3, contactValues(token, g.name));
        return false;
    };
    // Each link pairs a group with its account as built so far, the asked group at the front. With
    // analytics "03", "02" and "01" going up, the front grows from "03" to "02-03" to "01-02-03",
    // while the parent's link ends as "01-02". The pointers stay good because nothing is added to
    // the dictionary during the climb.
    std::vector<std::pair<ContactGroup*, QString>> chain{{&it->second, it->second.analytic[size_t(role)]}};
    // The result is not needed: the asked group is in the chain already, with or without an
    // analytic.
    check(groupId, it->second);
    // A parent met again closes a loop in the data: the climb ends there, as at a missing parent.
    std::set<int> climbed{groupId};
    for (int parent = it->second.parent; parent > 0;) {
        const auto p = contactGroups_.find(parent);
        const bool loop = climbed.contains(parent);
        // A missing parent is a fault only directly above the asked group. If group 5 names 9 and
        // 9 is absent, code 11 follows; if 5 names 7 and 7 names the absent 9, then 7 is simply
        // the top.
        if (p == contactGroups_.end() && climbed.size() > 1) break; // the chain's top
        // With 5 under 7 and 7 under 5, the climb meets 5 again and reports it; without this test
        // it would never end. A group that is its own parent is caught the same way.
        if (p == contactGroups_.end() || loop) {
            code = 11;
            clean = false;
            addError(2, parent, 11, {parent, parent});
            break;
        }
        climbed.insert(parent);
        // An ancestor without an analytic gets no link and no dash: "01" above a gap above "03"
        // gives "01-03", returned with code 3.
        if (check(parent, p->second)) {
            const QString& analytic = p->second.analytic[size_t(role)];
            for (auto& link : chain)
                link.second = analytic + QLatin1Char('-') + link.second;
            chain.emplace_back(&p->second, analytic);
        }
        parent = p->second.parent;
    }
    if (clean) {
        // The ancestors' accounts are stored as well, so a later ask for one of them in this role
        // needs no climb.
        for (auto& link : chain)
            link.first->account[size_t(role)] = link.second;
    }
    // Also returned when a code is set; the text may then lack some part of the full account.
    return chain.front().second;
}

void TZxAccountData::GetContactToken(const QString& token, int& code, QString& text)
{
    code = 0;
    text.clear();
    // The lowered copy serves the comparisons; the report entries carry the token as the caller
    // wrote it.
    const QString t = token.toLower();
    if (t == QLatin1String("*k") || t == QLatin1String("#k")) {
        // The column is probed first because not every item set need have it. Without it, or with
        // an unknown department, the text stays empty and the code 0.
        if (items_ && items_->findField(QStringLiteral("ID_DZIALU"))) {
            const auto it = departments_.find(items_->fieldByName(QStringLiteral("ID_DZIALU")).asInt());
            if (it != departments_.end()) text = it->second.account;
        }
        return;
    }
    const bool agent = t == QLatin1String("*a") || t == QLatin1String("#a");
    // The agent is asked for in the same way at every level. For the other roles, level 1 uses the
    // document's contact and any other level the item's.
    const int contactId = agent ? GetAgentId() : level_ == 1 ? GetContactId() : GetItemContactId();
    // No report entry is made here, since there is no dictionary row to name.
    if (contactId == 0) {
        code = agent ? 27 : 26;
        return;
    }
    const auto it = contacts_.find(contactId);
    if (it == contacts_.end()) return;
    const Contact& contact = it->second;
    const int role = roleOf(t);
    if (role < 0) return;
    // The role flag is tested before any account, so an account filled in for a role the contact
    // does not hold is not used.
    if (!contact.role[size_t(role)]) {
        code = 1;
        addError(1, contactId, 1, contactValues(token, contact.shortName));
        return;
    }
    // A "*" token takes the account from the contact's group, a "#" token the contact's own.
    if (t.startsWith(QLatin1Char('*'))) {
        if (contact.group == 0) {
            code = 11;
            addError(1, contactId, 11, {QString(), contact.shortName});
            return;
        }
        text = contactGroupAccount(contact.group, role, token, code);
        return;
    }
    if (t.startsWith(QLatin1Char('#'))) {
        text = contact.account[size_t(role)];
        if (text.isEmpty()) {
            code = 2;
            addError(1, contactId, 2, contactValues(token, contact.shortName));
        }
    }
}

// ---- articles ----------------------------------------------------------------------------------

int TZxAccountData::articleId()
{
    // The answer -1 stands for no article; findGoods then normally finds nothing, and
    // articleAccount turns that into code 20.
    if (!onDocument()) return -1;
    static const KindSet whicheverSet = kinds("4, 5, 6, 32, 33");
    static const KindSet itemSet = kinds("7-10, 12-15, 35-40");
    if (whicheverSet.has(kind_)) {
        db::Dataset* ds = currentItemSet();
        return ds ? ds->fieldByName(QStringLiteral("ID_ARTYKULU")).asInt() : -1;
    }
    if (itemSet.has(kind_)) return items_ ? items_->fieldByName(QStringLiteral("ID_ARTYKULU")).asInt() : -1;
    // The article's ID comes first, and the size's ID is used only when the article's is 0 or
    // less.
    if (kind_ == 11 && items_) {
        const int article = items_->fieldByName(QStringLiteral("ID_ARTYKULU")).asInt();
        if (article > 0) return article;
        const int size = items_->fieldByName(QStringLiteral("ID_ROZMIARU")).asInt();
        if (size > 0) return size;
    }
    return -1;
}

const TZxAccountData::Goods* TZxAccountData::findGoods(int id) const
{
    // The ID is tried as a goods ID before it is tried as an alias, so a match in both goes to the
    // goods. The returned pointer lasts only until the dictionary is cleared or loaded again.
    auto it = goods_.find(id);
    if (it == goods_.end()) {
        const auto alias = aliases_.find(id);
        if (alias == aliases_.end()) return nullptr;
        it = goods_.find(alias->second);
        if (it == goods_.end()) return nullptr;
    }
    return &it->second;
}

void TZxAccountData::articleAccount(int& code, QString& text)
{
    const int id = articleId();
    const Goods* goods = findGoods(id);
    text = goods ? goods->analytic : QString();
    if (!text.isEmpty()) return;
    // Known goods without an analytic give code 6, unknown goods code 20, whose entry carries the
    // ID as text in place of a name.
    if (goods) {
        code = 6;
        addError(4, id, 6, {goods->name, goods->index, goods->unit, goods->group});
    } else {
        code = 20;
        addError(4, id, 20, {QString::number(id), QStringLiteral("brak"), QStringLiteral("brak"), QString()});
    }
}

// The full account of a goods group; like that of a contact group, ancestors
// without an analytic are passed over.
QString TZxAccountData::goodsGroupAccount(int groupId, int& code)
{
    // The group must exist, as the result of the search is used without a test;
    // articleGroupAccount checks this before it calls.
    auto it = goodsGroups_.find(groupId);
    if (!it->second.account.isEmpty()) return it->second.account;
    bool clean = true;
    // Only the asked group's own gap is a fault.
    if (it->second.analytic.isEmpty()) {
        code = 7;
        clean = false;
        addError(5, groupId, 7, {it->second.name});
    }
    std::vector<std::pair<GoodsGroup*, QString>> chain{{&it->second, it->second.analytic}};
    std::set<int> climbed{groupId};
    for (int parent = it->second.parent; parent > 0;) {
        const auto p = goodsGroups_.find(parent);
        const bool loop = climbed.contains(parent);
        if (p == goodsGroups_.end() && climbed.size() > 1) break; // the chain's top
        // Loops and a parent missing directly above the asked group are faults, as for contact
        // groups, here with code 12.
        if (p == goodsGroups_.end() || loop) {
            code = 12;
            clean = false;
            addError(5, parent, 12, {parent});
            break;
        }
        climbed.insert(parent);
        // Unlike in contactGroupAccount, an ancestor's gap is passed over without a code and does
        // not prevent caching.
        if (!p->second.analytic.isEmpty()) {
            for (auto& link : chain)
                link.second = p->second.analytic + QLatin1Char('-') + link.second;
            chain.emplace_back(&p->second, p->second.analytic);
        }
        parent = p->second.parent;
    }
    if (clean) {
        for (auto& link : chain)
            link.first->account = link.second;
    }
    return chain.front().second;
}

void TZxAccountData::articleGroupAccount(int& code, QString& text)
{
    const int id = articleId();
    const Goods* goods = findGoods(id);
    // Unknown goods leave the code 0 and the text empty, so GetToken puts the "&" back as written.
    if (!goods) return;
    if (goods->group == 0) {
        code = 12;
        addError(4, id, 12, {goods->name, goods->index, goods->unit});
        return;
    }
    // Keeps goodsGroupAccount from being called with an unknown group. The entry names the group,
    // while the one for goods without a group names the goods.
    if (!goodsGroups_.contains(goods->group)) {
        code = 12;
        addError(5, goods->group, 12, {goods->group});
        return;
    }
    text = goodsGroupAccount(goods->group, code);
}

void TZxAccountData::GetArticleText(const QString& token, QString& text)
{
    text.clear();
    if (level_ == 2) return;
    const int id = articleId();
    const Goods* goods = id > 0 ? findGoods(id) : nullptr;
    if (!goods) return;
    // These names are matched exactly, case included, unlike those in GetToken.
    if (token == QLatin1String("%A")) {
        text = goods->name;
    } else if (token == QLatin1String("%G")) {
        const auto group = goodsGroups_.find(goods->group);
        if (group != goodsGroups_.end()) text = group->second.name;
    }
}

// ---- places of use and accounting kinds ----------------------------------------------------------

QString TZxAccountData::placeAccount(std::map<int, Place>& dict, int id, bool asked, bool placesOfUse,
                                     int& code, std::set<int>* climbed)
{
    // An unknown ID returns empty without a code, so when it is the asked one GetToken leaves the
    // token as written.
    const auto it = dict.find(id);
    if (it == dict.end()) return {};
    Place& place = it->second;
    std::set<int> below;
    // The outermost call supplies its own set and the recursion passes it on, so all levels share
    // one record of the places met.
    if (!climbed) climbed = &below;
    if (climbed->contains(id)) {
        // A loop of parents: no full account can be built from it.
        code = placesOfUse ? 24 : 23;
        addError(placesOfUse ? 12 : 13, id, code, {place.name});
        return {};
    }
    climbed->insert(id);
    bool fault = false;
    // An accounting kind must always have an analytic. A place of use may lack one only when it is
    // a top reached from below: a child "05" under such a top gets the account "05".
    if (place.analytic.isEmpty() && (!placesOfUse || asked || place.parent > 0)) {
        fault = true;
        code = placesOfUse ? 24 : 23;
        addError(placesOfUse ? 12 : 13, id, code, {place.name});
    }
    if (!place.account.isEmpty()) return place.account;
    if (place.parent <= 0) {
        place.account = place.analytic;
        return place.account;
    }
    // The parent's code is kept apart so that its fault can be told from this place's own. Either
    // one stops the account from being built and cached, and the parent's code replaces this
    // one's.
    int parentCode = 0;
    const QString above = placeAccount(dict, place.parent, false, placesOfUse, parentCode, climbed);
    if (parentCode != 0) code = parentCode;
    if (fault || parentCode != 0) return {};
    // With "02" above and "05" here the account is "02-05".
    place.account = above.isEmpty() ? place.analytic : above + QLatin1Char('-') + place.analytic;
    return place.account;
}

// ---- other tokens ------------------------------------------------------------------------------

void TZxAccountData::headerToken(const QString& field, int emptyCode, uint8_t group, const QString& keyField,
                                 const QStringList& valueFields, int& code, QString& text)
{
    // The header is read without a test, so callers need a current document; GetToken makes sure
    // of that first.
    text = header_->fieldByName(field).asString();
    if (!text.isEmpty()) return;
    code = emptyCode;
    QVariantList values;
    for (const QString& f : valueFields)
        values.append(header_->fieldByName(f).asString());
    addError(group, header_->fieldByName(keyField).asInt(), emptyCode, values);
}

void TZxAccountData::paymentKindToken(const std::map<int, PaymentKind>& dict, int id, int missingCode,
                                      uint8_t group, int& code, QString& text)
{
    // An ID not in the dictionary gives the code passed in and no report entry. A known one
    // without an analytic gives the next code and an entry: 28 and 29 for methods, 30 and 31 for
    // ways.
    const auto it = dict.find(id);
    if (it == dict.end()) {
        code = missingCode;
        return;
    }
    text = it->second.analytic;
    if (text.isEmpty()) {
        code = missingCode + 1;
        addError(group, id, code, {it->second.name});
    }
}

void TZxAccountData::GetToken(const QString& token, int& code, QString& text)
{
    // Away from a document the caller's code and text are left untouched, not cleared.
    if (!onDocument()) return;
    code = 0;
    text.clear();
    const QString t = token.toUpper();
    static const KindSet warehouseKinds = kinds("4-16, 32, 33, 35-40");
    static const KindSet articleKinds = kinds("4-15, 32, 33, 35-40");
    const uint8_t docType = GetDocType();
    // Each token answers where it applies; anywhere else it stays in the account as written.
    const auto resolve = [&] {
        if (t == QLatin1String("$")) {
            if (warehouseKinds.has(kind_))
                headerToken(QStringLiteral("ANALITYKA_QZ_MAGAZYNU"), 8, 3, QStringLiteral("ID_MAGAZYNU"),
                            {QStringLiteral("NUMER_MAGAZYNU"), QStringLiteral("NAZWA_MAGAZYNU")}, code, text);
            return;
        }
        if (t == QLatin1String("[GRMAG]")) {
            if (!warehouseKinds.has(kind_)) return;
            // A header without this column ends like one with an empty value, with code 32.
            const db::Field* f = header_->findField(QStringLiteral("ANALITYKA_QZ_GRUP_MAG"));
            text = f ? f->asString() : QString();
            if (text.isEmpty()) code = 32;
            return;
        }
        if (t == QLatin1String("[METODA]") || t == QLatin1String("[SPOSOB]")) {
            if (level_ != 2 || (docType != 1 && docType != 2)) return;
            if (t == QLatin1String("[METODA]"))
                paymentKindToken(methods_, GetPaymentMethodId(), 28, 14, code, text);
            else
                paymentKindToken(ways_, GetPaymentWayId(), 30, 15, code, text);
            return;
        }
        // The tokens above work at other levels too; those below answer only at level 0, so a new
        // token's place in this order matters.
        if (level_ != 0) return;
        if (t == QLatin1String("[KOSZT]")) {
            if (kind_ != 20) return;
            db::Dataset* places = sourceSet(11);
            if (places && !places->isEmpty())
                text = places->fieldByName(QStringLiteral("NUMER_ANALITYKI")).asString();
            if (text.isEmpty()) code = 25;
            return;
        }
        if (t == QLatin1String("[FA]")) {
            if (kind_ != 20 || !items_) return;
            text = items_->fieldByName(QStringLiteral("SR_NUMER_ANALITYKI")).asString();
            if (text.isEmpty()) {
                code = 22;
                addError(11, items_->fieldByName(QStringLiteral("ID_SRODKA")).asInt(), 22,
                         {QString(items_->fieldByName(QStringLiteral("SR_NUMER_EWID")).asString() +
                                  QStringLiteral(" - ") +
                                  items_->fieldByName(QStringLiteral("SR_NAZWA")).asString())});
            }
            return;
        }
        if (t == QLatin1String("[MUZ]") || t == QLatin1String("[PMUZ]")) {
            if (kind_ != 20 || !items_) return;
            int place = items_->fieldByName(QStringLiteral("ID_MIEJSCA")).asInt();
            // For an item of document type 33, [MUZ] takes the new place from set 8, and without
            // that set place 0. [PMUZ] keeps the item's own place.
            if (t == QLatin1String("[MUZ]") && itemDocType() == 33) {
                db::Dataset* change = sourceSet(8);
                place = change ? change->fieldByName(QStringLiteral("ID_NOWEGO_MIEJSCA")).asInt() : 0;
            }
            text = placeAccount(places_, place, true, true, code);
            return;
        }
        if (t == QLatin1String("[RKS]")) {
            if (kind_ != 20 || !items_) return;
            // The two flags say that this entry was asked for directly and that it is an
            // accounting kind, so faults carry code 23 and report group 13, not 24 and 12.
            text = placeAccount(bookKinds_, items_->fieldByName(QStringLiteral("ID_RODZAJU_KS")).asInt(),
                                true, false, code);
            return;
        }
        if (t == QLatin1String("^")) {
            if (kind_ == 17 || kind_ == 18)
                headerToken(QStringLiteral("NUMER_ANALITYKI_KASY"), 4, 6, QStringLiteral("ID_KASY"),
                            {QStringLiteral("NAZWA_KASY")}, code, text);
            return;
        }
        if (t == QLatin1String("%")) {
            if (kind_ == 19)
                headerToken(QStringLiteral("NUMER_ANALITYKI_RACHUNKU"), 5, 7,
                            QStringLiteral("ID_RACHUNKU_BANKOWEGO"), {QStringLiteral("NAZWA_RACHUNKU")}, code,
                            text);
            return;
        }
        if (t == QLatin1String("&")) {
            if (articleKinds.has(kind_)) articleGroupAccount(code, text);
            return;
        }
        if (t == QLatin1String("@")) {
            if (articleKinds.has(kind_)) articleAccount(code, text);
        }
    };
    resolve();
    // The original token is put back, not the upper-case copy. When a code is set the text is left
    // as the resolver returned it.
    if (text.isEmpty() && code == 0) text = token;
}

void TZxAccountData::GetTagToken(const QString& tag, int& code, QString& text)
{
    code = 0;
    text.clear();
    const auto it = tags_.find(tag);
    if (it != tags_.end()) text = it->second.analytic;
    if (!text.isEmpty()) return;
    // Code 17 means an unknown tag, 18 a known one without an analytic. Tags have no numeric ID,
    // so the entry's key is 0 and the name goes in as a value. The tag is not put back as text.
    code = it == tags_.end() ? 17 : 18;
    addError(10, 0, code, {tag});
}
