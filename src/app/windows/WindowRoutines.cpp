// The window half of the shared routines; see WindowRoutines.h.
#include "app/windows/WindowRoutines.h"

#include "app/GlobalRoutines.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "app/ZomuUtils.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "services/MessageBoxes.h"
#include "ui/BitSelect.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoInfoWindow.h"
#include "ui/aprstore.h"

#include <QAbstractItemView>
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

} // namespace

void KeepComboKeys(QWidget* Form, int& Key)
{
    // The form's own focus child: it stays the combo while the list window has the focus.
    QWidget* focused = Form ? Form->focusWidget() : nullptr;
    if (!focused) return;
    auto* combo = qobject_cast<QComboBox*>(focused);
    if (!combo && focused->parentWidget())
        combo = qobject_cast<QComboBox*>(focused->parentWidget()); // the line edit of an editable combo
    if (combo && combo->view() && combo->view()->isVisible()) Key = 0;
}

bool SetupPropertiesStore(TAutoPropertiesStore& Store, const QString& NameSuffix, bool PerYear,
                          const QString& Ident, int FirmNumer, int Rok)
{
    QString path;
    if (!BuildProfileIniPath(Ident, mQZ, Ident + NameSuffix, path, PerYear ? Rok : -1, FirmNumer))
        return false;
    Store.setIniFileName(path);
    Store.setActive(true);
    Store.RestoreProperties();
    return true;
}

void SelectTopLevelRows(db::Dataset& DataSet, TBitSelect& Selection)
{
    Selection.SetAll(false);
    if (!DataSet.isActive()) return;
    DataSet.disableControls();
    const db::Dataset::Bookmark mark = DataSet.bookmark();
    try {
        QSet<int> ids;
        for (DataSet.first(); !DataSet.eof(); DataSet.next())
            ids.insert(DataSet.fieldByName(QStringLiteral("ID")).asInt());
        for (DataSet.first(); !DataSet.eof(); DataSet.next())
            if (!ids.contains(DataSet.fieldByName(QStringLiteral("IDPARENT")).asInt()))
                Selection.SetSelected(DataSet.recNo(), true);
    } catch (...) {
        if (!mark.isNull() && DataSet.bookmarkValid(mark)) DataSet.gotoBookmark(mark);
        DataSet.enableControls();
        throw;
    }
    if (!mark.isNull() && DataSet.bookmarkValid(mark)) DataSet.gotoBookmark(mark);
    DataSet.enableControls();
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

void DeleteKartotekaPozycje(QWidget* Grid, db::Dataset& DataSet, TBitSelect& Selection,
                            const QString& NameField, int Kind)
{
    if (!ZoUser || !ZoUser->HasRight(3, true)) return;
    db::Database* year = db::Database::find(QStringLiteral("dbFirmRok"));
    if (!year) throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));
    const auto entryId = [&] { return DataSet.fieldByName(QStringLiteral("ID")).asInt(); };

    if (Selection.SelectedCount() == 0) {
        if (!DataSet.isEmpty() && CanDeleteKartotekaPoz(*year, entryId(), Kind, true) &&
            AskConfirmation(QStringLiteral("Czy na pewno chcesz skasować dane podświetlonej pozycji?"), 2) ==
                mrYes)
            DataSet.remove();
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
        progress.Max = DataSet.recordCount();
        progress.Show();
        DataSet.disableControls();
        try {
            // Record numbers shift as rows go: walk from the end.
            for (int recNo = DataSet.recordCount(); recNo >= 1; --recNo) {
                if (Selection.GetSelected(recNo)) {
                    DataSet.setRecNo(recNo);
                    if (CanDeleteKartotekaPoz(*year, entryId(), Kind, false))
                        DataSet.remove();
                    else
                        refused << QStringLiteral("Nie można usunąć pozycji: ") +
                                       DataSet.fieldByName(NameField).asString();
                }
                progress.StepIt();
            }
        } catch (...) {
            DataSet.enableControls();
            throw;
        }
        DataSet.first();
        DataSet.enableControls();
        progress.Close();
    }
    if (Grid) Grid->update();
    if (refused.isEmpty()) {
        ShowInformation(QStringLiteral("Usuwanie pozycji kartotek zostało zakończone."));
    } else {
        TZoInfoWindow info;
        info.setCaption(QStringLiteral("Usuwanie pozycji kartoteki"));
        info.setText(QStringLiteral("Nie można usunąć pozycji powiązanych z planem kont."));
        info.setInfo(refused);
        info.Execute();
    }
    Selection.SetAll(false);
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
            ini.save();
        }
        if (!loadLogo(sys::findPathCaseInsensitive(picture), pixmap)) return;
        if (!ini.hasKey(kSection, kLogo)) ini.writeString(kSection, kLogo, QStringLiteral("T"));
        if (!ini.hasKey(kSection, kAdres)) ini.writeString(kSection, kAdres, QStringLiteral("N"));
        ini.save();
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
    ini.save();
    if (!loadLogo(sys::findPathCaseInsensitive(defaultPicture), pixmap)) return;
    if (image) image->setPixmap(pixmap);
    if (resellerPanel) resellerPanel->setVisible(true);
    if (productPanel) productPanel->setVisible(true);
    if (addressPanel) addressPanel->setVisible(false);
}
