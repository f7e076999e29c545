// The information component that windows keep and fill before use: a message
// with an icon and an optional list of details (usually the technical text of an
// error), collapsed unless ShowInfo asks otherwise. Execute shows the window
// modally and frees it; while it is open, the property writers update it.
#pragma once

#include "ui/IconType.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>

class TfrmInfoWindow;

class TZoInfoWindow
{
public:
    TZoInfoWindow();
    virtual ~TZoInfoWindow();
    TZoInfoWindow(const TZoInfoWindow&) = delete;
    TZoInfoWindow& operator=(const TZoInfoWindow&) = delete;

    bool newStyle() const { return newStyle_; }
    void setNewStyle(bool on) { newStyle_ = on; }
    int minWidth() const { return minWidth_; }
    void setMinWidth(int width);
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QString text() const { return text_; }
    void setText(const QString& text);
    QStringList info() const { return info_; }
    void setInfo(const QStringList& lines);
    bool showInfo() const { return showInfo_; }
    void setShowInfo(bool on);
    TIconType iconType() const { return iconType_; }
    void setIconType(TIconType type) { iconType_ = type; }
    QFont infoFont() const { return infoFont_; }
    void setInfoFont(const QFont& font);

    void Execute();
    // The open window, or nullptr.
    TfrmInfoWindow* window() const;

protected:
    virtual TfrmInfoWindow* createWindow();

private:
    bool newStyle_ = false;
    int minWidth_ = 0;
    QString caption_;
    QString text_;
    QStringList info_;
    bool showInfo_ = false;
    TIconType iconType_ = itError;
    QFont infoFont_;
    QPointer<TfrmInfoWindow> window_;
};
