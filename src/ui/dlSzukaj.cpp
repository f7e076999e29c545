// TfrmSzukaj: a fixed dialog placed by hand. The walk runs with the dataset's
// controls asleep and puts the cursor back on the record it started from when
// nothing matched, so the grid only ever shows a match or where it was.
#include "ui/dlSzukaj.h"

#include "platform/db/DatasetGuards.h"
#include "platform/sys/Ini.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FieldDataLink.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"
#include "ui/GridSearch.h"
#include "ui/ZoEditPanel.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <exception>

namespace {

// Shared by the panel and the fixed window size, so the two stay equally wide.
constexpr int kWidth = 370;

// FormClose writes these keys and FormShow reads them. Under a changed name the old value is no
// longer found, and a check box then comes up unchecked.
const QString kOptionsKey = QStringLiteral("cbxOptions_Checked");
const QString kCaseKey = QStringLiteral("cbxCaseInsensitive_Checked");
const QString kOnChangeKey = QStringLiteral("cbxOnChange_Checked");
const QString kPartialKey = QStringLiteral("cbxPartialKey_Checked");
const QString kTextKey = QStringLiteral("edtSzukaj_Text");

QString boolText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// What the search compares: the text a get-text handler gives for editing (not
// the display text), else the plain value.
QString searchedText(const db::Field& field)
{
    return field.onGetText ? field.editText() : field.asString();
}

} // namespace

QPixmap SearchGlyph(bool next)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF lens = next ? QRectF(1.5, 1.5, 8, 8) : QRectF(1.5, 1.5, 9, 9);
    p.setPen(QPen(QColor(0x20, 0x40, 0x80), 1.6));
    p.setBrush(QColor(0xD8, 0xEC, 0xFF));
    p.drawEllipse(lens);
    p.setPen(QPen(QColor(0x60, 0x40, 0x20), 2.6, Qt::SolidLine, Qt::RoundCap));
    // Dividing the width by 2.8 (close to twice the root of 2) puts the start of the handle on the
    // rim along the diagonal. For the 9 wide lens the centre is (6, 6) and 9 / 2.8 is about 3.2,
    // so the handle runs from about (9.2, 9.2) to (14, 14).
    const QPointF from = lens.center() + QPointF(lens.width() / 2.8, lens.height() / 2.8);
    p.drawLine(from, next ? QPointF(11, 11) : QPointF(14, 14));
    // Drawn last, so the arrow covers the end of the shortened handle.
    if (next) {
        QPainterPath arrow;
        arrow.moveTo(9.5, 10.5);
        arrow.lineTo(15.5, 13.5);
        arrow.lineTo(9.5, 16);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x90, 0x30));
        p.drawPath(arrow);
    }
    return pixmap;
}

TfrmSzukaj::TfrmSzukaj(TGridSearch* button, QWidget* parent) : widgets::Form(parent), button_(button)
{
    setObjectName(QStringLiteral("frmSzukaj"));
    setWindowTitle(QStringLiteral("ZNAJDŹ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setKeyPreview(true);

    pnlSzukaj = new TZoEditPanel(this);
    pnlSzukaj->setObjectName(QStringLiteral("pnlSzukaj"));
    // The panel has its full height from the start. Showing or hiding the options only changes the
    // height of the window over it.
    pnlSzukaj->setGeometry(0, 0, kWidth, OptionsHeight);

    lblSzukaj = new QLabel(QStringLiteral("Znajdź:"), pnlSzukaj);
    lblSzukaj->setObjectName(QStringLiteral("lblSzukaj"));
    lblSzukaj->setGeometry(10, 10, 240, 16);
    edtSzukaj = new QLineEdit(pnlSzukaj);
    edtSzukaj->setObjectName(QStringLiteral("edtSzukaj"));
    edtSzukaj->setGeometry(10, 28, 240, 23);
    lblSzukaj->setBuddy(edtSzukaj);
    cbxOptions = new QCheckBox(QStringLiteral("&Opcje"), pnlSzukaj);
    cbxOptions->setObjectName(QStringLiteral("cbxOptions"));
    cbxOptions->setGeometry(10, 60, 240, 20);

    const QString findHint = QStringLiteral("Wyszukiwanie [F3 lub Ctrl+S]");
    btnOK = new QPushButton(QStringLiteral("&Znajdź"), pnlSzukaj);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setToolTip(findHint);
    btnOK->setGeometry(262, 8, 98, 27);
    btnFindNext = new QPushButton(QStringLiteral("&Następny"), pnlSzukaj);
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    btnFindNext->setToolTip(findHint);
    btnFindNext->setGeometry(262, 40, 98, 27);
    btnAnuluj = new QPushButton(QStringLiteral("Z&amknij"), pnlSzukaj);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    btnAnuluj->setToolTip(QStringLiteral("Zamknięcie okna i powrót"));
    btnAnuluj->setGeometry(262, 72, 98, 27);
    setDefaultButton(btnOK);
    setCancelButton(btnAnuluj);
    setButtonModalResult(btnAnuluj, mrCancel);

    gbxOpcje = new QGroupBox(QStringLiteral("Opcje:"), pnlSzukaj);
    gbxOpcje->setObjectName(QStringLiteral("gbxOpcje"));
    gbxOpcje->setGeometry(10, 117, 350, 84);
    cbxOnChange = new QCheckBox(QStringLiteral("&Szukaj po każdej zmianie"), gbxOpcje);
    cbxOnChange->setObjectName(QStringLiteral("cbxOnChange"));
    cbxOnChange->setGeometry(12, 20, 330, 20);
    // The check marks given here are set before the toggled handlers are connected, so they do not
    // reach the button's options. FormShow replaces them.
    cbxOnChange->setChecked(true);
    cbxCaseInsensitive = new QCheckBox(QStringLiteral("Uwzględniaj &wielkość liter"), gbxOpcje);
    cbxCaseInsensitive->setObjectName(QStringLiteral("cbxCaseInsensitive"));
    cbxCaseInsensitive->setGeometry(12, 40, 330, 20);
    cbxPartialKey = new QCheckBox(QStringLiteral("Szukaj od &początku pola"), gbxOpcje);
    cbxPartialKey->setObjectName(QStringLiteral("cbxPartialKey"));
    cbxPartialKey->setGeometry(12, 60, 330, 20);
    cbxPartialKey->setChecked(true);

    setNewStyle(false);
    setFixedSize(kWidth, PlainHeight);

    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    QObject::connect(btnFindNext, &QPushButton::clicked, this, [this] { btnFindNextClick(); });
    QObject::connect(cbxOptions, &QCheckBox::toggled, this, [this] { cbxOptionsClick(); });
    // Ties a check box to one member of the button's search options. The handler changes a copy
    // and sets it back, so the other members keep their values. With inverted set the member gets
    // the opposite of the box: checked gives true != true, which is false.
    auto option = [this](QCheckBox* box, bool TZoSearchOptions::*member, bool inverted) {
        QObject::connect(box, &QCheckBox::toggled, this, [this, member, inverted](bool on) {
            if (!button_) return;
            TZoSearchOptions options = button_->searchOptions();
            options.*member = on != inverted;
            button_->setSearchOptions(options);
        });
    };
    option(cbxOnChange, &TZoSearchOptions::soAfterEachChange, false);
    // Checked means that letter case matters.
    option(cbxCaseInsensitive, &TZoSearchOptions::soCaseInsensitive, true);
    option(cbxPartialKey, &TZoSearchOptions::soPartialKey, false);
    QObject::connect(edtSzukaj, &QLineEdit::textChanged, this, [this] { edtSzukajChange(); });

    onShow = [this] { FormShow(); };
    onActivate = [this] { FormActivate(); };
    onClose = [this](widgets::CloseAction&) { FormClose(); };
    // "&Znajdź" searches and stays: the dialog ends only by "Z&amknij" or the close box.
    onCloseQuery = [this] { return modalResult() != mrOk; };
    // F3 is handled before the common dialog keys, and setting the key to 0 marks it as used up.
    // The click goes through the button, so F3 does nothing while btnFindNext is disabled.
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        if (key == Qt::Key_F3) {
            btnFindNext->click();
            key = 0;
            return;
        }
        HandleDialogKeys(this, key, shift, leftControl_);
    };
}

// The new style shows plain captions without icons, the old one bold captions with icons. Each
// call sets both font and icon, so the style can be switched back and forth.
void TfrmSzukaj::setNewStyle(bool on)
{
    const struct
    {
        QPushButton* button;
        QIcon icon;
    } looks[] = {{btnOK, QIcon(SearchGlyph())},
                 {btnFindNext, QIcon(SearchGlyph(true))},
                 {btnAnuluj, style()->standardIcon(QStyle::SP_DialogCloseButton)}};
    for (const auto& look : looks) {
        QFont font = look.button->font();
        font.setBold(!on);
        look.button->setFont(font);
        look.button->setIcon(on ? QIcon() : look.icon);
    }
}

// Fills the boxes from the ini file when storing is active and the file exists, and then hands the
// result to the button. Otherwise the button's current options are the source and the search text
// is left as it was.
void TfrmSzukaj::FormShow()
{
    // setText below fires textChanged, and with cbxOnChange checked that would start a search
    // before the window is ready. edtSzukajChange does nothing while this flag is set.
    loading_ = true;
    const TZoStoreOptions& store = button_->storeOptions();
    if (store.active() && QFileInfo::exists(store.iniFileName())) {
        const sys::Ini ini(store.iniFileName());
        const QString& section = store.iniSection();
        cbxOptions->setChecked(ini.readBool(section, kOptionsKey, false));
        cbxCaseInsensitive->setChecked(ini.readBool(section, kCaseKey, false));
        cbxOnChange->setChecked(ini.readBool(section, kOnChangeKey, false));
        cbxPartialKey->setChecked(ini.readBool(section, kPartialKey, false));
        edtSzukaj->setText(ini.readString(section, kTextKey));
        // Set as a whole, because setChecked emits toggled only when the state changes. A box that
        // already had the stored state fires no handler, and the button would keep a differing
        // option.
        TZoSearchOptions options;
        options.soAfterEachChange = cbxOnChange->isChecked();
        options.soCaseInsensitive = !cbxCaseInsensitive->isChecked();
        options.soPartialKey = cbxPartialKey->isChecked();
        button_->setSearchOptions(options);
    } else {
        const TZoSearchOptions options = button_->searchOptions();
        cbxOnChange->setChecked(options.soAfterEachChange);
        cbxCaseInsensitive->setChecked(!options.soCaseInsensitive);
        cbxPartialKey->setChecked(options.soPartialKey);
    }
    loading_ = false;
    // Called directly, since cbxOptions emits nothing when its state did not change, and the
    // height and the enabled boxes must still match it.
    cbxOptionsClick();
}

void TfrmSzukaj::FormActivate()
{
    // Selecting the whole text lets the user type over the previous one at once. The title is
    // rebuilt at each activation because the grid's current column may have changed meanwhile.
    edtSzukaj->setFocus(Qt::ActiveWindowFocusReason);
    edtSzukaj->selectAll();
    const widgets::DBGrid* grid = button_ ? button_->grid() : nullptr;
    const QString title = grid ? grid->datasetModel()->titleAt(currentColumn()) : QString();
    setWindowTitle(QStringLiteral("Znajdź po \"%1\".").arg(title));
    leftControl_ = focusWidget();
}

// Uses the same condition as FormShow, so a missing ini file is not created here and nothing is
// stored without one.
void TfrmSzukaj::FormClose()
{
    const TZoStoreOptions& store = button_->storeOptions();
    if (!store.active() || !QFileInfo::exists(store.iniFileName())) return;
    sys::Ini ini(store.iniFileName());
    const QString& section = store.iniSection();
    ini.writeString(section, kOptionsKey, boolText(cbxOptions->isChecked()));
    ini.writeString(section, kCaseKey, boolText(cbxCaseInsensitive->isChecked()));
    ini.writeString(section, kOnChangeKey, boolText(cbxOnChange->isChecked()));
    ini.writeString(section, kPartialKey, boolText(cbxPartialKey->isChecked()));
    ini.writeString(section, kTextKey, edtSzukaj->text());
    // The options are a convenience: a file that cannot be written keeps the old ones.
    (void)ini.save();
}

// The boxes are disabled when the options are folded away, so that keyboard shortcuts and Tab
// cannot reach them. Their check marks stay, and the search goes on using them.
void TfrmSzukaj::cbxOptionsClick()
{
    const bool on = cbxOptions->isChecked();
    for (QCheckBox* box : {cbxOnChange, cbxCaseInsensitive, cbxPartialKey})
        box->setEnabled(on);
    setFixedHeight(on ? OptionsHeight : PlainHeight);
}

// Each change searches again from the first record, as btnOKClick does, so a longer text is not
// limited to records after the last match.
void TfrmSzukaj::edtSzukajChange()
{
    if (!loading_ && cbxOnChange->isChecked()) btnOKClick();
}

// A lookup field is searched through its lookup dataset, other fields by walking the records. The
// enabled state is tested here because edtSzukajChange calls this method without a click.
void TfrmSzukaj::btnOKClick()
{
    if (edtSzukaj->text().isEmpty()) return;
    db::Field* field = currentField();
    if (!field) return;
    if (field->isLookup())
        LookupSearch(*field);
    else if (btnOK->isEnabled())
        Search(true);
}

// Walks the records for a lookup field too, unlike btnOKClick, and starts after the current one.
void TfrmSzukaj::btnFindNextClick()
{
    if (!edtSzukaj->text().isEmpty()) Search(false);
}

// Gives -1 without a grid or when all columns are hidden.
int TfrmSzukaj::currentColumn() const
{
    const widgets::DBGrid* grid = button_ ? button_->grid() : nullptr;
    if (!grid) return -1;
    const int current = grid->selectedColumn();
    if (current >= 0) return current;
    // No current cell yet: the first column shown.
    for (int c = 0; c < grid->datasetModel()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) return c;
    return -1;
}

db::Field* TfrmSzukaj::currentField() const
{
    const widgets::DBGrid* grid = button_ ? button_->grid() : nullptr;
    return grid ? grid->datasetModel()->fieldAt(currentColumn()) : nullptr;
}

// With soPartialKey the text must stand at the start of the value: "ab" finds "Abc" when case is
// ignored, but not "xAb", which only the contains test finds. An empty text would match every
// record, so both click handlers stop before searching for one.
bool TfrmSzukaj::matches(const QString& value) const
{
    const QString text = edtSzukaj->text();
    const TZoSearchOptions& options = button_->searchOptions();
    if (options.soPartialKey) {
        const QString head = value.left(text.size());
        return options.soCaseInsensitive ? head.toUpper() == text.toUpper() : head == text;
    }
    return options.soCaseInsensitive ? value.toUpper().contains(text.toUpper()) : value.contains(text);
}

// Returns true when the cursor stands on a match. A failed walk is reported and gives false. A
// walk from the current record that reaches the end may be repeated once from the start.
bool TfrmSzukaj::Search(bool fromFirst)
{
    db::Field* field = currentField();
    if (!field) return false;
    db::Dataset& ds = field->dataset();
    bool found = false;
    std::exception_ptr failure;
    {
        // This block bounds the guards: at its end the controls wake and the cursor is restored,
        // before any message, question or handler runs.
        widgets::WaitCursor wait;
        db::ControlsDisabled quiet(ds);
        const db::Dataset::Bookmark kept = ds.bookmark();
        // Has its own try because it is also called while the walk's exception is being handled.
        // An error from going back must not replace that one.
        auto goBack = [&] {
            try {
                if (ds.bookmarkValid(kept)) ds.gotoBookmark(kept);
            } catch (const std::exception&) {
                // The walk's own error is the one worth showing.
            }
        };
        try {
            // Searching on must first step off the current record, or it would find the same match
            // again. From record 3 the first one compared is 4.
            if (fromFirst)
                ds.first();
            else
                ds.next();
            for (; !ds.eof(); ds.next()) {
                if (matches(searchedText(*field))) {
                    found = true;
                    break;
                }
            }
            if (!found) goBack();
        } catch (const std::exception&) {
            goBack();
            // Taken after goBack, whose own catch has ended by then, so this is again the
            // exception of the walk.
            failure = std::current_exception();
        }
    }
    // Shown once the grid is awake again and the cursor back to normal.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            widgets::reportDataError(error);
        }
        return false;
    }
    if (found) {
        if (button_->onFound) button_->onFound(button_);
        return true;
    }
    // A walk from the first record has seen the whole set, so there is nothing to ask. This also
    // ends the recursion below after one level.
    if (fromFirst) return false;
    // Stays false unless the user says yes or the onEOF handler sets it. The handler is asked only
    // when the default question is off.
    bool startAgain = false;
    if (button_->defaultEOFQuestion())
        startAgain = AskYesNo(QStringLiteral("Czy szukać od początku zbioru?")) == mrYes;
    else if (button_->onEOF)
        button_->onEOF(button_, startAgain);
    // The second walk covers the whole set, including the record the first one started from, so it
    // may end on that same record.
    return startAgain && Search(true);
}

// Finds the text in the result field of the lookup dataset, reads the key values there and locates
// the record with those keys in the field's own dataset. The button's search options play no part,
// and onFound is not called.
void TfrmSzukaj::LookupSearch(db::Field& field)
{
    const db::Field::LookupDef& def = field.lookup();
    const db::LocateOptions options{true, true};
    try {
        if (!def.dataset) return;
        if (!def.dataset->isActive()) def.dataset->open();
        // Without a match only the lookup dataset has been touched, so the grid's record stays.
        if (!def.dataset->locate(def.resultField, edtSzukaj->text(), options)) return;
        QVariantList keys;
        // The values are collected in the order of lookupKeyFields, which must correspond to the
        // order of keyFields. "A; B" gives the names "A" and "B" after trimming and a list of two
        // values; a single key is passed as a plain value, not as a list.
        for (const QString& name : def.lookupKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            keys << def.dataset->fieldByName(name.trimmed()).value();
        field.dataset().locate(def.keyFields, keys.size() == 1 ? keys.first() : QVariant(keys), options);
    } catch (const std::exception&) {
        // A value the lookup table lacks, or a lookup table that cannot be read:
        // the grid stays where it was.
    }
}
