// TZoInfoWindow: builds its window for one Execute and mirrors its properties
// into it while it is open.
#include "ui/ZoInfoWindow.h"

#include "ui/shBlad.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <memory>

// Keeps a message and its settings between uses and shows them in a window that lives for one
// Execute. Most setters store the value first and then pass it to window_ if a window is open; the
// style and the icon are only stored and count from the next Execute.
TZoInfoWindow::TZoInfoWindow() = default;

TZoInfoWindow::~TZoInfoWindow() = default;

// Execute takes ownership of the result, so an override must return a new heap object each time.
TfrmInfoWindow* TZoInfoWindow::createWindow()
{
    return new TfrmInfoWindow;
}

void TZoInfoWindow::setMinWidth(int width)
{
    minWidth_ = width;
    // Only widens: a smaller minimum does not shrink the open window.
    if (window_ && window_->width() < width) window_->setClientSize(width, window_->height());
}

void TZoInfoWindow::setCaption(const QString& caption)
{
    caption_ = caption;
    if (window_) window_->setWindowTitle(caption);
}

void TZoInfoWindow::setText(const QString& text)
{
    text_ = text;
    if (window_) window_->AdjustLayout(text_, minWidth_);
}

void TZoInfoWindow::setInfo(const QStringList& lines)
{
    info_ = lines;
    if (window_) window_->memInfo->setPlainText(info_.join(QLatin1Char('\n')));
}

void TZoInfoWindow::setShowInfo(bool on)
{
    showInfo_ = on;
    // Without detail lines the box is hidden, so the wish is only remembered.
    if (window_ && !info_.isEmpty()) window_->cbxInfo->setChecked(on);
}

void TZoInfoWindow::setInfoFont(const QFont& font)
{
    infoFont_ = font;
    if (window_) window_->memInfo->setFont(font);
}

void TZoInfoWindow::Execute()
{
    std::unique_ptr<TfrmInfoWindow> window(createWindow());
    window_ = window.get();
    if (newStyle_) window->setNewStyle(true);
    window->setWindowTitle(caption_);
    window->memInfo->setFont(infoFont_);
    window->memInfo->setPlainText(info_.join(QLatin1Char('\n')));
    const bool details = !info_.isEmpty() && showInfo_;
    window->setDetailsShown(details);
    window->AdjustLayout(text_, minWidth_);
    window->setIconType(iconType_);
    window->cbxInfo->setVisible(!info_.isEmpty());
    {
        // setDetailsShown has already applied the state, so the box follows without sending its
        // signals.
        const QSignalBlocker blocker(window->cbxInfo);
        window->cbxInfo->setChecked(details);
    }
    window->showModal();
    window_ = nullptr;
}

TfrmInfoWindow* TZoInfoWindow::window() const
{
    return window_;
}
