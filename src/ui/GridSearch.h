// The search button of the older list windows: a small flat button beside the data
// grid (the windows also press it for Ctrl+S) that opens the search dialog for the
// grid's current column. The dialog walks the grid's dataset and stops on the
// first record whose value in that column matches the text typed, under the
// button's search options; the options can be kept between uses in an INI file.
#pragma once

#include <QPointer>
#include <QString>
#include <QToolButton>
#include <functional>

namespace widgets {
class DBGrid;
}

class TfrmSzukaj;

// Where the search dialog is placed: a corner or the centre of the screen, or the
// centre of the window that holds the button (where the user looks).
enum TZoWinPosition { wpTopRight, wpTopLeft, wpScreenCenter, wpBottomLeft, wpBottomRight, wpOwnerCenter };

struct TZoSearchOptions
{
    bool soAfterEachChange = true; // search again whenever the text changes
    bool soCaseInsensitive = true; // letter case ignored
    bool soPartialKey = true;      // the value must start with the text (false: anywhere in it)
    bool operator==(const TZoSearchOptions&) const = default;
};

// Keeping the dialog's options in an INI file that the window's installation
// provides: the file is read and written only when it exists, never created.
class TZoStoreOptions
{
public:
    TZoStoreOptions() = default;
    // The values as a window's layout gives them, taken without checks.
    TZoStoreOptions(bool active, const QString& iniFileName, const QString& iniSection)
        : active_(active), iniFileName_(iniFileName), iniSection_(iniSection)
    {
    }

    bool active() const { return active_; }
    // Switching on needs IniFileName and IniSection; without either the user is
    // told which one and the store stays off.
    void setActive(bool active);
    const QString& iniFileName() const { return iniFileName_; }
    void setIniFileName(const QString& name) { iniFileName_ = name; }
    const QString& iniSection() const { return iniSection_; }
    void setIniSection(const QString& section) { iniSection_ = section; }

private:
    bool active_ = false;
    QString iniFileName_;
    QString iniSection_;
};

class TGridSearch : public QToolButton
{
public:
    explicit TGridSearch(QWidget* parent = nullptr);
    ~TGridSearch() override;

    // The dialog's buttons without pictures and bold captions.
    bool newStyle() const { return newStyle_; }
    void setNewStyle(bool on) { newStyle_ = on; }
    // The grid searched; forgotten when the grid is destroyed. Not changed while a
    // search dialog is open.
    widgets::DBGrid* grid() const { return grid_; }
    void setGrid(widgets::DBGrid* grid);
    int helpContext() const { return helpContext_; }
    void setHelpContext(int context) { helpContext_ = context; }
    TZoWinPosition windowPosition() const { return windowPosition_; }
    void setWindowPosition(TZoWinPosition position); // re-places an open dialog
    const TZoSearchOptions& searchOptions() const { return searchOptions_; }
    // soAfterEachChange also sets the check box of this button's open dialog.
    void setSearchOptions(const TZoSearchOptions& options);
    TZoStoreOptions& storeOptions() { return storeOptions_; }
    void setStoreOptions(const TZoStoreOptions& options) { storeOptions_ = options; }
    // Ask whether to start again from the top after an unsuccessful "next" search.
    bool defaultEOFQuestion() const { return defaultEOFQuestion_; }
    void setDefaultEOFQuestion(bool on) { defaultEOFQuestion_ = on; }
    bool flat() const { return autoRaise(); }
    void setFlat(bool on) { setAutoRaise(on); }

    // Opens the dialog for the grid's current column (the button's click); nothing
    // unless the grid shows an open dataset with records.
    void Click();
    // Places the open dialog by WindowPosition.
    void PlaceWindow();
    // The dialog while it is open.
    TfrmSzukaj* dialog() const;

    // Runs after the dialog is made and before it shows, as the window's own click handling.
    std::function<void(TGridSearch*)> onClick;
    std::function<void(TGridSearch*)> onFound;
    // The end was reached without a match and the question is not asked; StartAgain
    // (false on entry) says whether to search again from the first record.
    std::function<void(TGridSearch*, bool& StartAgain)> onEOF;
    std::function<void(TGridSearch*)> onShow; // before the dialog is shown
    std::function<void(TGridSearch*)> onHide; // after it is gone

private:
    bool newStyle_ = false;
    QPointer<widgets::DBGrid> grid_;
    int helpContext_ = 0;
    TZoWinPosition windowPosition_ = wpOwnerCenter;
    TZoSearchOptions searchOptions_;
    TZoStoreOptions storeOptions_;
    bool defaultEOFQuestion_ = true;
};
