#include "accounts/windows/brKartoteka.h"

#include "platform/db/Table.h"
#include "ui/BitSelect.h"

// Placeholder until the window is built: the members exist, nothing is laid out.
TfrmBrowseKartoteka::TfrmBrowseKartoteka(const TKartotekaDef& def, QWidget* parent)
    : widgets::Form(parent), def_(def)
{
}

TfrmBrowseKartoteka::~TfrmBrowseKartoteka() = default;

void TfrmBrowseKartoteka::Bind(db::Table& table, TBitSelect& marks)
{
    table_ = &table;
    marks_ = &marks;
}

bool TfrmBrowseKartoteka::IsChooser() const { return false; }
int TfrmBrowseKartoteka::CurrentId() const { return 0; }
void TfrmBrowseKartoteka::EnableActions() {}
void TfrmBrowseKartoteka::SetupColumns() {}
void TfrmBrowseKartoteka::DeleteEntry() {}
QString TfrmBrowseKartoteka::KontaOpis() const { return {}; }
void TfrmBrowseKartoteka::Wybierz() {}
void TfrmBrowseKartoteka::Edytuj() {}
void TfrmBrowseKartoteka::Nowy() {}
void TfrmBrowseKartoteka::Usun() {}
void TfrmBrowseKartoteka::Przypisz() {}
void TfrmBrowseKartoteka::Konta() {}
void TfrmBrowseKartoteka::Eksport() {}
void TfrmBrowseKartoteka::FormShow() {}

bool KartotekaEditCloseQuery(widgets::Form&, db::Dataset&, int, int, const QString&, const std::function<bool()>&)
{
    return false;
}
