// The page file of a long printout: finished pages written one after another into
// a temporary file and read back one at a time, so that a register of a hundred
// thousand entries is generated, previewed and written to PDF without holding its
// pages in memory. The file is removed from its folder right after it is made and
// lives as an open descriptor only, closed when the last page in it goes: nothing
// is left behind, not even by a program that was killed.
//
// A page is written compactly: an item's name, font, colours and image are numbers
// into tables the file keeps in memory (a printout has a few of each), fields left
// at their defaults are not written, and texts are kept as they are, so an item
// reads back equal to what was written. Internal to the engine.
#pragma once

#include "platform/report/Page.h"

#include <QHash>

namespace report {

class PageFile : public std::enable_shared_from_this<PageFile>
{
public:
    // A new page file in pageFileFolder(); null when the folder or the file cannot
    // be made (the pages then stay in memory).
    static std::shared_ptr<PageFile> create();
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // Moves the page's items into the file; false (the page unchanged) when the
    // file cannot be written.
    bool store(Page& page);
    // The items of a page in this file; throws std::runtime_error when they cannot
    // be read.
    std::vector<PageItem> read(qint64 offset, quint32 bytes) const;

    // The page count that texts written with the count placeholder show when read.
    void setPageCount(int count) { pageCount_ = QString::number(count); }

private:
    explicit PageFile(int fd) : fd_(fd) {}

    quint32 nameId(const QString& name);
    quint32 fontId(const FontSpec& font);
    quint32 colorId(const QColor& color);
    quint32 imageId(const QImage& image);

    int fd_;
    qint64 size_ = 0;
    QByteArray buffer_; // one page as it is written
    std::vector<QString> names_;
    QHash<QString, quint32> nameIds_;
    std::vector<FontSpec> fonts_;
    std::vector<QColor> colors_;
    std::vector<QImage> images_;
    QString pageCount_;
};

// Puts the finished pages of a store being filled into a page file once the store
// has more than pagesKeptInMemory() pages. Generation and loading a saved report
// call pageDone() after each page; when the file cannot be made or written, the
// pages stay in memory.
class PageSpill
{
public:
    PageSpill();
    // The last page of `pages` is finished.
    void pageDone(std::vector<Page>& pages);
    // Pages in the file show the count where the count placeholder stands.
    void setPageCount(int count);

private:
    int keep_;
    std::shared_ptr<PageFile> file_;
    bool failed_ = false;
    size_t next_ = 0; // the first page not yet in the file
};

} // namespace report
