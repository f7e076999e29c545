// The window half of the shared routines; see WindowRoutines.h.
#include "app/windows/WindowRoutines.h"

#include "app/GlobalRoutines.h"
#include "app/Rights.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "app/ZomuUtils.h"
#include "app/windows/frmMainQZ.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "services/MessageBoxes.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoInfoWindow.h"
#include "ui/aprstore.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QSet>

namespace {

const QString kSection = QStringLiteral("DEALER_LOGO");
const QString kPlik = QStringLiteral("PLIK");
const QString kLogo = QStringLiteral("QTV_LOGO");
const QString kAdres = QStringLiteral("QTV_ADRES");

// The picture without its check code; false when the file is missing, the code
// does not match or the picture does not load.
bool loadLogo(const QString& path, QPixmap& pixmap)
{
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (bytes.size() <= 16) return false;
    const QByteArray picture = bytes.left(bytes.size() - 16);
    if (bytes.right(16) != DealerLogoCheckCode(picture)) return false;
    return pixmap.loadFromData(picture);
}

// The logo settings are defaults the next start writes again; an administration
// folder the user may not write is no reason for a message box, but it goes to the log.
void warnUnsaved(sys::Ini& ini)
{
    if (!ini.save())
        qWarning("Nie zapisano ustawień logo w pliku %s: %s", qUtf8Printable(ini.fileName()),
                 qUtf8Printable(ini.errorString()));
}

} // namespace

void KeepComboKeys(QWidget* form, int& key)
{
    // The form's own focus child: it stays the combo while the list window has the focus.
    QWidget* focused = form ? form->focusWidget() : nullptr;
    if (!focused) return;
    auto* combo = qobject_cast<QComboBox*>(focused);
    if (!combo && focused->parentWidget())
        combo = qobject_cast<QComboBox*>(focused->parentWidget()); // the line edit of an editable combo
    if (combo && combo->view() && combo->view()->isVisible()) key = 0;
}

bool SetupPropertiesStore(TAutoPropertiesStore& store, const QString& nameSuffix, bool perYear,
                          const QString& ident, int firmNumer, int rok)
{
    QString path;
    if (!BuildProfileIniPath(ident, mQZ, ident + nameSuffix, path, perYear ? rok : -1, firmNumer))
        return false;
    store.setIniFileName(path);
    store.setActive(true);
    store.RestoreProperties();
    return true;
}

void SelectTopLevelRows(db::Dataset& dataSet, TBitSelect& selection)
{
    selection.SetAll(false);
    if (!dataSet.isActive()) return;
    db::ControlsDisabled quiet(dataSet);
    db::KeepPosition keep(dataSet);
    QSet<int> ids;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        ids.insert(dataSet.fieldByName(QStringLiteral("ID")).asInt());
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        if (!ids.contains(dataSet.fieldByName(QStringLiteral("IDPARENT")).asInt()))
            selection.SetSelected(dataSet.recNo(), true);
}

bool IsStatementWindowOpen()
{
    // Windows carry their class name without the "T" as object name.
    static const QStringList kStatements = {QStringLiteral("frmZestBilansTab"),
                                            QStringLiteral("frmZestRachWyn"), QStringLiteral("frmZestSald"),
                                            QStringLiteral("frmZestF01")};
    // The statements are MDI children of the main window.
    QMdiArea* area = MdiArea();
    if (!area) return false;
    const QList<QMdiSubWindow*> children = area->subWindowList();
    for (QMdiSubWindow* sub : children) {
        QWidget* w = sub->widget();
        if (w && kStatements.contains(w->objectName())) {
            ShowInformation(
                QStringLiteral("Proszę zamknąć wyświetlane zestawienie bilansowe i spróbować ponownie."));
            return true;
        }
    }
    return false;
}

void DeleteKartotekaPozycje(QWidget* grid, db::Dataset& dataSet, TBitSelect& selection,
                            const QString& nameField, int kind)
{
    if (!ZoUser || !ZoUser->HasRight(Right::DeleteDictionaryEntry, true)) return;
    db::Database* year = db::Database::find(QStringLiteral("dbFirmRok"));
    if (!year) throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));
    const auto entryId = [&] { return dataSet.fieldByName(QStringLiteral("ID")).asInt(); };

    // The use is asked again inside the transaction that deletes: another
    // workstation may have tied an account to the entry since the first look.
    const auto removeUnused = [&] {
        db::Transaction tx(*year);
        if (!CanDeleteKartotekaPoz(*year, entryId(), kind, false)) return false;
        dataSet.remove();
        tx.commit();
        return true;
    };
    if (selection.SelectedCount() == 0) {
        if (!dataSet.isEmpty() && CanDeleteKartotekaPoz(*year, entryId(), kind, true) &&
            AskConfirmation(QStringLiteral("Czy na pewno chcesz skasować dane podświetlonej pozycji?"), 2) ==
                mrYes &&
            !removeUnused())
            CanDeleteKartotekaPoz(*year, entryId(), kind, true);
        return;
    }
    if (AskConfirmation(QStringLiteral("Czy na pewno chcesz skasować  zaznaczone pozycje kartoteki?"), 2) !=
            mrYes ||
        AskConfirmation(QStringLiteral("UWAGA! Zostaną skasowane wszystkie zaznaczone pozycje kartoteki. "
                                       "Czy kontynuować?"),
                        2) != mrYes)
        return;

    QStringList refused;
    {
        TProgressBox progress;
        progress.Caption = QStringLiteral("Usuwanie pozycji kartoteki");
        progress.Info = QStringLiteral("Proszę czekać...");
        progress.Max = dataSet.recordCount();
        progress.Show();
        {
            db::ControlsDisabled quiet(dataSet);
            // Record numbers shift as rows go: walk from the end. The marks are
            // keyed by the entry's ID, not by its place in the list.
            for (int recNo = dataSet.recordCount(); recNo >= 1; --recNo) {
                dataSet.setRecNo(recNo);
                if (selection.GetSelected(entryId())) {
                    if (!removeUnused())
                        refused << QStringLiteral("Nie można usunąć pozycji: ") +
                                       dataSet.fieldByName(nameField).asString();
                }
                progress.StepIt();
            }
            dataSet.first();
        }
        progress.Close();
    }
    if (grid) grid->update();
    if (refused.isEmpty()) {
        ShowInformation(QStringLiteral("Usuwanie pozycji kartotek zostało zakończone."));
    } else {
        TZoInfoWindow info;
        info.setCaption(QStringLiteral("Usuwanie pozycji kartoteki"));
        info.setText(QStringLiteral("Nie można usunąć pozycji powiązanych z planem kont."));
        info.setInfo(refused);
        info.Execute();
    }
    selection.SetAll(false);
}

void ShowDealerLogo(QWidget* resellerPanel, QWidget* productPanel, QWidget* addressPanel, bool show,
                    TZoRegistry* registry, QLabel* image)
{
    if (resellerPanel) resellerPanel->setVisible(false);
    if (productPanel) productPanel->setVisible(true);
    if (addressPanel) addressPanel->setVisible(true);
    if (!show || !registry) return;
    const QString root = registry->GetEntry(mUM, ekRootPath);
    // Without the administration folder there is nowhere to look (and nothing is
    // written at the root of the file system).
    if (root.isEmpty() || !QFileInfo(root).isDir()) return;
    const QString defaultPicture = root + QStringLiteral("/Rysunki/Logo/Dealer.izo");

    QPixmap pixmap;
    const QString iniPath = sys::findCaseInsensitive(root, QStringLiteral("Dealer.Ini"));
    if (!iniPath.isEmpty()) {
        sys::Ini ini(iniPath);
        QString picture = ini.readString(kSection, kPlik);
        if (picture.isEmpty()) {
            picture = defaultPicture;
            ini.writeString(kSection, kPlik, picture);
            warnUnsaved(ini);
        }
        if (!loadLogo(sys::findPathCaseInsensitive(picture), pixmap)) return;
        if (!ini.hasKey(kSection, kLogo)) ini.writeString(kSection, kLogo, QStringLiteral("T"));
        if (!ini.hasKey(kSection, kAdres)) ini.writeString(kSection, kAdres, QStringLiteral("N"));
        warnUnsaved(ini);
        if (image) image->setPixmap(pixmap);
        if (resellerPanel) resellerPanel->setVisible(true);
        if (productPanel) productPanel->setVisible(ini.readString(kSection, kLogo) == QLatin1String("T"));
        if (addressPanel) addressPanel->setVisible(ini.readString(kSection, kAdres) == QLatin1String("T"));
        return;
    }

    sys::Ini ini;
    ini.load(root + QStringLiteral("/Dealer.Ini"));
    ini.writeString(kSection, kPlik, defaultPicture);
    ini.writeString(kSection, kLogo, QStringLiteral("T"));
    ini.writeString(kSection, kAdres, QStringLiteral("N"));
    warnUnsaved(ini);
    if (!loadLogo(sys::findPathCaseInsensitive(defaultPicture), pixmap)) return;
    if (image) image->setPixmap(pixmap);
    if (resellerPanel) resellerPanel->setVisible(true);
    if (productPanel) productPanel->setVisible(true);
    if (addressPanel) addressPanel->setVisible(false);
}

void ShowProgramHelp()
{
    if (frmMainQZ)
        if (QAction* help = frmMainQZ->Action(QStringLiteral("acnZawartosc"))) help->trigger();
}
