// The shared pieces of the ledger's entries and journal windows.
#include "ledger/windows/LedgerWindowKit.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "app/windows/frmMainQZ.h"
#include "ledger/LedgerFormats.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/sys/Ini.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "ui/DBGridSel.h"
#include "ui/ListWindowBase.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace ledgerkit {

// The edit is created under parent. The action handed back through button comes from the edit
// itself, so the caller connects to it and does not delete it.
QLineEdit* chooserEdit(QWidget* parent, const char* name, int maxLength, QAction*& button)
{
    auto* e = new listkit::TChooserEdit(parent, name, maxLength);
    button = e->button();
    return e;
}

// Callers hold a plain QDateEdit, but the object is a TNullableDateEdit. Read and set it through
// dateOf() and setDate(), which go through that class and so can deal with an empty date.
QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    return new listkit::TNullableDateEdit(parent, name);
}

QDate dateOf(const QDateEdit* edit)
{
    return listkit::TNullableDateEdit::valueOf(edit);
}

void setDate(QDateEdit* edit, const QDate& date)
{
    listkit::TNullableDateEdit::setValueOf(edit, date);
}

// The dialog returns only a modal result; the chosen number is then read from the current record
// of the dialog's table. It has to be read at once, before anything moves that record. An empty
// string stands for both a cancelled choice and a missing data module.
QString chooseKonto(const QString& numer)
{
    const auto& slot = services::windows().chooseKonto;
    // The main window is preferred. The registered slot serves when there is no main window, and
    // with neither the choice counts as cancelled.
    const ModalResult r = frmMainQZ ? frmMainQZ->ChooseKonto(numer, 0) : slot ? slot(numer, 0) : mrCancel;
    if (r != mrOk || !DM) return QString();
    return DM->tblFirmRokDLGPlanKont.fieldByName(QStringLiteral("NUMER")).asString();
}

QString chooseSymbol()
{
    const auto& slot = services::windows().chooseSymbol;
    const ModalResult r = frmMainQZ ? frmMainQZ->ChooseSymbol() : slot ? slot() : mrCancel;
    if (r != mrOk || !DM) return QString();
    return DM->tblFirmRokDLGSymbole.fieldByName(QStringLiteral("SYMBOL")).asString();
}

QString chooseWaluta()
{
    const auto& slot = services::windows().chooseWaluta;
    const ModalResult r = frmMainQZ ? frmMainQZ->ChooseWaluta() : slot ? slot() : mrCancel;
    // Currencies are read from the global data module, so DMG is tested here and not DM.
    if (r != mrOk || !DMG) return QString();
    return DMG->tblGlobalDLGWaluty.fieldByName(QStringLiteral("KOD")).asString();
}

// On false, id and nazwa are left untouched, so a caller's earlier group survives a cancelled
// choice.
bool chooseGrupaKont(int& id, QString& nazwa)
{
    const auto& slot = services::windows().chooseGrupaKont;
    const ModalResult r = frmMainQZ ? frmMainQZ->ChooseGrupaKont() : slot ? slot() : mrCancel;
    if (r != mrOk || !DM) return false;
    id = DM->tblFirmRokDLGGrupyKont.fieldByName(QStringLiteral("ID")).asInt();
    nazwa = DM->tblFirmRokDLGGrupyKont.fieldByName(QStringLiteral("NAZWA")).asString();
    return true;
}

// The summary panel and the printed sums both format through here, which keeps their amounts
// alike.
QString kwota(double value)
{
    return sys::formatFloat(ledger::kMaskaSumy, value).trimmed();
}

QString dataText(const QDate& date)
{
    return date.isValid() ? sys::formatDate(date) : QString();
}

namespace {

// Wraps the delegate the grid already had and changes only the text colour passed to it, so all
// other drawing stays with the inner delegate. Two rules turn a cell red: it lies in the sort
// column, or it holds a negative amount.
class LedgerGridDelegate : public QStyledItemDelegate
{
public:
    LedgerGridDelegate(TDBGridSel* grid, QAbstractItemDelegate* inner, std::function<QString()> sortField,
                       const QStringList& amountFields)
        : QStyledItemDelegate(grid), grid_(grid), inner_(inner), sortField_(std::move(sortField)),
          amounts_(amountFields)
    {
        // The view does not own its delegates, so the wrapped one is tied to this object's
        // lifetime. It must stay alive because both methods below forward to it.
        inner_->setParent(this);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        // Compared in upper case because field names differ in case, as KontoKor does in
        // entryColumns().
        const QString field = grid_->columnFieldName(index.column()).toUpper();
        // The current cell is excluded from the sort column rule only; a negative amount stays red
        // there too.
        const bool current =
            index.row() == grid_->currentIndex().row() && index.column() == grid_->currentIndex().column();
        bool red = false;
        // The sort field is asked for on each paint, so a new sort order shows at the next repaint
        // without installing the delegate again. An empty function switches this rule off.
        if (sortField_ && !current && !field.isEmpty() && field == sortField_().toUpper()) red = true;
        // The test uses the value under Qt::UserRole, not the displayed text. With the setting on,
        // -12.50 in a listed column turns red, while 0 or a null value does not.
        if (KolorujUjemne && amounts_.contains(field, Qt::CaseInsensitive)) {
            const QVariant v = index.data(Qt::UserRole);
            if (v.isValid() && !v.isNull() && v.toDouble() < 0) red = true;
        }
        if (red) {
            // Both text roles are set, so the red holds whichever of them the inner delegate draws
            // with.
            o.palette.setColor(QPalette::Text, Qt::red);
            o.palette.setColor(QPalette::WindowText, Qt::red);
        }
        inner_->paint(painter, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return inner_->sizeHint(option, index);
    }

private:
    TDBGridSel* grid_;
    QAbstractItemDelegate* inner_;
    std::function<QString()> sortField_;
    QStringList amounts_;
};

// Opens the menu when Enter is pressed in the grid it is installed on. The filter belongs to the
// grid and goes with it; the menu is only borrowed.
class EnterFilter : public QObject
{
public:
    EnterFilter(QWidget* grid, QMenu* menu) : QObject(grid), menu_(menu) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Both Enter keys count, but not together with Shift, Ctrl or Alt. The keypad modifier is
        // not in the mask, so Enter on the numeric keypad still works.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // The menu opens at the centre of the primary screen, or at point (0, 0) when there is no
        // screen.
        const QScreen* screen = QGuiApplication::primaryScreen();
        menu_->popup(screen ? screen->geometry().center() : QPoint());
        // Returning true consumes the key, so the grid does not act on Enter as well.
        return true;
    }

private:
    QMenu* menu_;
};

} // namespace

QList<widgets::GridColumn> entryColumns()
{
    return {{QStringLiteral("SYMBOL"), QString(), 50},
            {QStringLiteral("NUMER"), QStringLiteral("NUMER DOK"), 110},
            {QStringLiteral("DATAKS"), QStringLiteral("DATA KS"), 80},
            {QStringLiteral("NUMERDOW"), QStringLiteral("NUMER DOW"), 110},
            {QStringLiteral("KWOTAWN"), QStringLiteral("KWOTA WN"), 110},
            {QStringLiteral("KWOTAMA"), QStringLiteral("KWOTA MA"), 110},
            {QStringLiteral("KontoKor"), QStringLiteral("KONTO KORESPONDUJĄCE"), 130},
            {QStringLiteral("DATAOPERACJI"), QStringLiteral("DATA OPERACJI"), 90},
            {QStringLiteral("DATADOWODU"), QStringLiteral("DATA DOWODU"), 90},
            {QStringLiteral("OPIS"), QString(), 200},
            {QStringLiteral("KODDEKR"), QStringLiteral("KOD DEKRETUJĄCEGO"), 60},
            {QStringLiteral("ZAKS"), QStringLiteral("CZY ZAKSIĘGOWANE"), 60},
            {QStringLiteral("IDKS"), QStringLiteral("NUMER POZYCJI DZIENNIKA GŁÓWNEGO"), 80}};
}

// Wraps the delegate in place at the time of the call, so any delegate of the grid's own must be
// set first; one set later would replace the colouring. A second call wraps the first wrapper.
void colourGrid(TDBGridSel* grid, std::function<QString()> sortField, const QStringList& amountFields)
{
    grid->setItemDelegate(
        new LedgerGridDelegate(grid, grid->itemDelegate(), std::move(sortField), amountFields));
}

// The menu must outlive the grid's use of it, because the filter keeps only the pointer.
void enterOpensMenu(TDBGridSel* grid, QMenu* menu)
{
    grid->installEventFilter(new EnterFilter(grid, menu));
}

// ---- summary panel

TPanelObrotow::TPanelObrotow(QWidget* parent) : QWidget(parent)
{
    // Row 0 holds the headings and column 0 the captions, so amounts_[l][c] sits at row l + 1,
    // column c + 1. For instance amounts_[2][1] is at row 3, column 2 and is named
    // lblOkresObrotyMa.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    const char* heads[] = {"Okres", "Obroty WN:", "Obroty MA:", "Saldo WN:", "Saldo MA:"};
    for (int c = 0; c < 5; ++c) {
        auto* h = new QLabel(QString::fromUtf8(heads[c]), this);
        h->setAlignment(c ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(h, 0, c);
    }
    const char* lines[] = {"Bilans", "Przed", "Okres", "Narast"};
    const char* columns[] = {"ObrotyWn", "ObrotyMa", "SaldoWn", "SaldoMa"};
    for (int l = 0; l < 4; ++l) {
        captions_[l] = new QLabel(this);
        captions_[l]->setObjectName(QStringLiteral("lbl%1").arg(QLatin1String(lines[l])));
        grid->addWidget(captions_[l], l + 1, 0);
        for (int c = 0; c < 4; ++c) {
            auto* a = new QLabel(this);
            a->setObjectName(
                QStringLiteral("lbl%1%2").arg(QLatin1String(lines[l]), QLatin1String(columns[c])));
            a->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            a->setFrameShape(QFrame::StyledPanel);
            a->setMinimumWidth(120);
            grid->addWidget(a, l + 1, c + 1);
            amounts_[l][c] = a;
        }
    }
    // This caption is fixed; the other three stay empty until setCaptions() is called.
    captions_[0]->setText(QStringLiteral("z bilansu otwarcia"));
    QFont bold = captions_[3]->font();
    bold.setBold(true);
    captions_[3]->setFont(bold);
}

void TPanelObrotow::setCaptions(const QString& przed, const QString& okres, const QString& narastajaco)
{
    captions_[1]->setText(przed);
    captions_[2]->setText(okres);
    captions_[3]->setText(narastajaco);
}

void TPanelObrotow::show(const TPodsumowanieObrotow& p)
{
    // The order must match the rows built in the constructor: opening balance, before the period,
    // the period, cumulative.
    const TLiniaObrotow* lines[] = {&p.Bilans, &p.Przed, &p.Okres, &p.Narastajaco};
    for (int l = 0; l < 4; ++l) {
        const double v[] = {lines[l]->ObrotyWn, lines[l]->ObrotyMa, lines[l]->SaldoWn, lines[l]->SaldoMa};
        // The opening balance row shows only its balances; its two turnover cells are kept blank.
        for (int c = 0; c < 4; ++c)
            amounts_[l][c]->setText(l == 0 && c < 2 ? QString() : kwota(v[c]));
    }
}

// ---- printouts

TRepFrame::TRepFrame(const QString& title) : rep(std::make_unique<report::Report>())
{
    // The report owns the bands, and the band members are plain pointers into it. They stay valid
    // only as long as rep does.
    rep->title = title;
    header = rep->band(report::BandType::PageHeader);
    detail = rep->band(report::BandType::Detail);
    footer = rep->band(report::BandType::PageFooter);
    summary = rep->band(report::BandType::Summary);
    detail->height = 4.4;
    // The summary band takes no space until a printout gives it a height.
    summary->height = 0;

    QString adres;
    if (ZoFirm) FormatFirmAdres(*ZoFirm, adres);
    // The two-character breaks come before the single one in the pattern, so "A\n\rB" gives "A"
    // and "B". With \n tried first, the \r would stay at the start of "B".
    const QStringList adresLines = adres.split(QRegularExpression(QStringLiteral("\r\n|\n\r|\n")));
    label(header, QStringLiteral("qrlNazwaFirmy"), ZoFirm ? ZoFirm->NazwaPelna : QString(), 0, y, 120, true,
          9);
    label(header, QStringLiteral("qrlRok"), QStringLiteral("Rok obrachunkowy : ") + CurrentRok.Rok, 130, y,
          60)
        ->alignment = report::HAlign::Right;
    y += 4.5;
    // value() gives an empty string for a missing line, so a short or empty address needs no
    // special case. Lines after the second are not printed.
    label(header, QStringLiteral("qrlAdresFirmy"), adresLines.value(0), 0, y, 120);
    y += 4;
    label(header, QStringLiteral("qrlAdresFirmy2"), adresLines.value(1), 0, y, 120);
    y += 6;
    report::Label* t = label(header, QStringLiteral("qrlTytul"), title, 0, y, kWidth, true, 12);
    t->alignment = report::HAlign::Center;
    // In all, y has moved 21.5 from its starting value, to 1 below the title's box, and can serve
    // as the top of whatever follows in the header.
    y += 7;
}

report::Label* TRepFrame::label(report::Band* band, const QString& name, const QString& caption, double x,
                                double top, double w, bool bold, double size)
{
    // The box height is half the point size: 4.5 for size 9 and 6 for size 12. The steps of y in
    // the constructor rely on this.
    report::Label* l = band->addLabel(name, QRectF(x, top, w, size * 0.5), caption);
    l->font.pointSize = size;
    l->font.bold = bold;
    return l;
}

report::ExprText* TRepFrame::expr(report::Band* band, const QString& name, double x, double top, double w,
                                  std::function<QString()> text, report::HAlign align)
{
    // The text is a function handed to the report, so whatever it captures must still exist when
    // the report is printed.
    report::ExprText* e = band->addExpression(name, QRectF(x, top, w, 4), std::move(text));
    e->font.pointSize = 8;
    e->alignment = align;
    return e;
}

report::DBText* TRepFrame::field(report::Band* band, const QString& fieldName, double x, double top, double w,
                                 const QString& mask)
{
    report::DBText* f = band->addField(QStringLiteral("qrd") + fieldName, QRectF(x, top, w, 4), fieldName);
    f->font.pointSize = 8;
    // A mask marks a column of formatted values, which is aligned right; without one the field
    // keeps its default alignment.
    if (!mask.isEmpty()) {
        f->mask = mask;
        f->alignment = report::HAlign::Right;
    }
    return f;
}

void TRepFrame::line(report::Band* band, const QString& name, double top)
{
    band->addShape(name, QRectF(0, top, kWidth, 0.4), report::Shape::Kind::HorizontalLine);
}

// Draws the titles between two lines and sets the header's height. The list x needs at least one
// position for each title, and rightAligned holds title indexes.
void TRepFrame::columnTitles(const QStringList& titles, const QList<double>& x, double top,
                             const QList<int>& rightAligned)
{
    line(header, QStringLiteral("qrsKolumnyGora"), top);
    for (int i = 0; i < titles.size(); ++i) {
        // A column reaches to the start of the next one, and the last to kWidth, less a gap of 1.
        // With x = {0, 30} the first title is 29 wide and the second kWidth - 31.
        const double right = i + 1 < x.size() ? x[i + 1] : kWidth;
        report::Label* l = label(header, QStringLiteral("qrlKol%1").arg(i), titles[i], x[i], top + 1,
                                 right - x[i] - 1, true);
        l->alignment = rightAligned.contains(i) ? report::HAlign::Right : report::HAlign::Left;
    }
    line(header, QStringLiteral("qrsKolumnyDol"), top + 5.5);
    // The height ends 1 below the lower line: with top 25 the lines are at 25 and 30.5 and the
    // header is 31.5 high. Items placed further down need a greater height set after this call.
    header->height = top + 6.5;
}

// Adds the carried sums to the page footer with the caption, the Wn amount and the Ma amount on
// each line. It does not set the footer's height, so footerLines() has to be given a top below the
// last sum.
void AddSumyWnMa(TRepFrame& Frame, const std::shared_ptr<report::CarriedSums>& Sums,
                 const QList<std::pair<report::SumLine, QString>>& Lines, double Top, double CaptionX,
                 double CaptionW, double WnX, double MaX, double Width)
{
    report::SumsLayout layout;
    for (int i = 0; i < Lines.size(); ++i)
        layout.lines.append({Lines[i].first, Lines[i].second, QStringLiteral("qrlStopka%1").arg(i), {}});
    // The first number in each cell is the index of the sum: 0 for Wn and 1 for Ma. cellName below
    // tells the columns apart by the same index.
    layout.cells = {{0, WnX, Width}, {1, MaX, Width}};
    layout.top = Top;
    // With a pitch of 4, three lines starting at Top = 1 lie at 1, 5 and 9 and end at 13.
    layout.pitch = 4;
    layout.height = 4;
    layout.captionX = CaptionX;
    layout.captionWidth = CaptionW;
    layout.fontSize = 8;
    layout.cellName = [](int line, int column) {
        return (column == 0 ? QStringLiteral("qreStopkaWn%1") : QStringLiteral("qreStopkaMa%1")).arg(line);
    };
    layout.format = [](int, double value) { return kwota(value); };
    report::addSums(*Frame.footer, Sums, layout);
}

// Places the line, a row with print time, version and page number, and below it the caption, then
// sets the footer's height. With top 13 these lie at 13, 14 and 18, and the footer is 23 high.
void TRepFrame::footerLines(double top, std::function<QString()> pageCaption)
{
    line(footer, QStringLiteral("qrsStopka"), top);
    top += 1;
    report::SysData* druk = footer->addSysData(QStringLiteral("qrsDruk"), QRectF(0, top, 60, 4),
                                               report::SysData::Kind::DateTime, QStringLiteral("DRUK : "));
    druk->font.pointSize = 7;
    // Created with an empty text, at the centre between the print time and the page number.
    report::Label* wersja = label(footer, QStringLiteral("qrlWersja"), QString(), 60, top, 70, false, 7);
    wersja->alignment = report::HAlign::Center;
    report::SysData* strona =
        footer->addSysData(QStringLiteral("qrsStrona"), QRectF(150, top, 40, 4),
                           report::SysData::Kind::PageNumber, QStringLiteral("STRONA : "));
    strona->font.pointSize = 7;
    strona->alignment = report::HAlign::Right;
    report::ExprText* caption = expr(footer, QStringLiteral("qrlStrona"), 40, top + 4, 110,
                                     std::move(pageCaption), report::HAlign::Center);
    caption->font.pointSize = 7;
    footer->height = top + 9;
    // Called last, when all the footer's items exist.
    SetReportFooter(*rep);
}

// The settings file depends on the user, the year and the firm. Without a user or a firm file_
// stays empty, and Restore() and Store() then do nothing.
TUstawieniaDialogu::TUstawieniaDialogu(const QString& Section) : section_(Section)
{
    if (ZoUser && ZoFirm)
        BuildProfileIniPath(ZoUser->Identifier(), mQZ, ZoUser->Identifier(), file_, CurrentRok.Rok.toInt(),
                            ZoFirm->Numer);
}

// The key is built from the object name here, so the name must be set before this call and be
// unique within the section. The functions keep the bare pointer, so the control must still exist
// when Restore() or Store() runs.
void TUstawieniaDialogu::add(QLineEdit* edit)
{
    items_.append({edit->objectName() + QStringLiteral(".Text"), [edit] { return edit->text(); },
                   [edit](const QString& v) { edit->setText(v); }});
}

void TUstawieniaDialogu::add(QDateEdit* edit)
{
    // The ISO form does not depend on the locale. An invalid date is stored as an empty text and
    // reads back as an invalid date.
    items_.append({edit->objectName() + QStringLiteral(".Date"),
                   [edit] { return dateOf(edit).toString(Qt::ISODate); },
                   [edit](const QString& v) { setDate(edit, QDate::fromString(v, Qt::ISODate)); }});
}

void TUstawieniaDialogu::add(QComboBox* combo)
{
    items_.append({combo->objectName() + QStringLiteral(".ItemIndex"),
                   [combo] { return QString::number(combo->currentIndex()); },
                   [combo](const QString& v) {
                       bool ok = false;
                       const int i = v.toInt(&ok);
                       // An index that no longer fits is ignored. With three items, "5" or "abc"
                       // leaves the present choice, while "-1" clears it.
                       if (ok && i >= -1 && i < combo->count()) combo->setCurrentIndex(i);
                   }});
}

void TUstawieniaDialogu::add(QAbstractButton* check)
{
    items_.append({check->objectName() + QStringLiteral(".Checked"),
                   [check] { return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); },
                   [check](const QString& v) { check->setChecked(v == QLatin1String("1")); }});
}

void TUstawieniaDialogu::add(QButtonGroup* group, const QString& name)
{
    // The checked button's id is stored, not its position, so ids must stay the same between runs.
    // With nothing checked the id is -1, and on restoring, an id without a button changes nothing.
    items_.append({name + QStringLiteral(".ItemIndex"),
                   [group] { return QString::number(group->checkedId()); },
                   [group](const QString& v) {
                       if (QAbstractButton* b = group->button(v.toInt())) b->setChecked(true);
                   }});
}

// Controls without a stored key keep the value the dialog gave them. The rest are written in the
// order of the add() calls, so a control whose change resets another should be added before it.
void TUstawieniaDialogu::Restore()
{
    if (file_.isEmpty()) return;
    const sys::Ini ini(file_);
    for (const Item& item : items_)
        if (ini.hasKey(section_, item.key)) item.write(ini.readString(section_, item.key));
}

void TUstawieniaDialogu::Store()
{
    if (file_.isEmpty()) return;
    sys::Ini ini;
    // The existing file is loaded first, so the sections of other dialogs are still there when it
    // is saved.
    ini.load(file_);
    for (const Item& item : items_)
        ini.writeString(section_, item.key, item.read());
    if (!ini.save()) return;
}

// The returned function reads the dataset's current record each time it is called, so it suits a
// text evaluated for each printed row. The dataset must outlive it; the field name is copied.
std::function<QString()> dzienMiesiac(db::Dataset* dataset, const QString& field)
{
    return [dataset, field] {
        // findField() is used so that a missing field gives an empty text, just as a null value
        // does.
        const db::Field* f = dataset->findField(field);
        return f && !f->isNull() ? FormatDayMonth(f->asDate()) : QString();
    };
}

} // namespace ledgerkit
