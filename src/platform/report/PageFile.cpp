// The page file: pages written at its end with pwrite and read back with pread, so
// that reading a page never disturbs the writing of the next one. A page is its
// item count, then its items: each one its kind, its alignment, a word of flags
// saying which fields follow, its rectangle, then the fields that differ from a new
// PageItem's.
#include "platform/report/PageFile.h"

#include "platform/report/Report.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Permissions.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

namespace report {

namespace {

// A printout of more pages than this keeps its pages in a page file. A page of a
// register holds a few hundred items, some 40 kB in memory.
constexpr int kDefaultPagesKeptInMemory = 64;

int& keptSetting()
{
    static int pages = kDefaultPagesKeptInMemory;
    return pages;
}

QString& folderSetting()
{
    static QString folder;
    return folder;
}

// Which fields of an item were written.
enum ItemField : quint16 {
    HasName = 1,
    HasText = 2,
    HasFont = 4,
    WordWrap = 8,
    HasAngle = 16,
    HasColor = 32,
    HasPenWidth = 64,
    HasPenColor = 128,
    HasFrame = 256,
    HasFill = 512,
    HasImage = 1024,
    ShowsPageCount = 2048, // the text holds the page count placeholder
};

// store() compares against this item and read() starts from default-constructed ones, so a field
// left out comes back with the same value.
const PageItem& defaultItem()
{
    static const PageItem item;
    return item;
}

// Appends the raw bytes of the value, so T must be trivially copyable and its size must match the
// type that read() asks for. That is why callers cast to fixed-width types.
template <class T> void put(QByteArray& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), qsizetype(sizeof value));
}

// The common way out for a page that cannot be read back; it never returns, so callers need no
// value after it.
[[noreturn]] void unreadable()
{
    throw std::runtime_error("Nie można odczytać strony wydruku z pliku tymczasowego.");
}

// A cursor over the bytes of one page. It does not own them, so the buffer must outlive it.
class Reader
{
public:
    Reader(const char* data, qsizetype size) : p_(data), end_(data + size) {}
    template <class T> T get()
    {
        T value;
        need(sizeof value);
        // Copied rather than cast, because after a text or a single byte the position need not be
        // aligned for T.
        std::memcpy(&value, p_, sizeof value);
        p_ += sizeof value;
        return value;
    }
    QString text()
    {
        const auto length = get<quint32>();
        // The length counts UTF-16 units of two bytes, so a text of 3 units takes 4 + 6 bytes.
        // Checking before the allocation makes a wrong length throw instead of reserving memory
        // for it.
        need(qsizetype(length) * 2);
        QString s(qsizetype(length), Qt::Uninitialized);
        std::memcpy(s.data(), p_, size_t(length) * 2);
        p_ += qsizetype(length) * 2;
        return s;
    }
    bool atEnd() const { return p_ == end_; }

private:
    void need(qsizetype bytes) const
    {
        // Compares sizes rather than advancing p_ first, so no pointer past the end is ever
        // formed.
        if (end_ - p_ < bytes) unreadable();
    }
    const char* p_;
    const char* end_;
};

template <class T> const T& entry(const std::vector<T>& table, quint32 id)
{
    if (id >= table.size()) unreadable();
    return table[id];
}

} // namespace

int pagesKeptInMemory()
{
    return keptSetting();
}

void setPagesKeptInMemory(int pages)
{
    // Zero, which negative numbers also become, turns spilling off: pageDone() then returns at
    // once and all pages stay in memory.
    keptSetting() = std::max(0, pages);
}

QString pageFileFolder()
{
    return folderSetting().isEmpty() ? sys::cacheDir() : folderSetting();
}

void setPageFileFolder(const QString& folder)
{
    folderSetting() = folder;
}

// ---- the file

std::shared_ptr<PageFile> PageFile::create()
{
    // The user's cache folder is made when missing; a folder the program named is
    // its temporary folder, which it made itself: when that one has gone (removed
    // with a test's suite, say), nothing is made in its place.
    const QString folder = pageFileFolder();
    const bool ready = folderSetting().isEmpty() ? sys::makePath(folder) : QFileInfo(folder).isDir();
    if (folder.isEmpty() || !ready) return nullptr;
    // mkostemp() replaces the X's in place, so the array holds the real name that is unlinked
    // afterwards.
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/zoqrp-XXXXXX"));
    // O_CLOEXEC keeps programs started from this one from inheriting the descriptor, which would
    // hold the unlinked file's disk space.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    ::unlink(name.constData());
    // The constructor is private, so std::make_shared cannot be used; a shared_ptr must own the
    // object before store() calls shared_from_this().
    return std::shared_ptr<PageFile>(new PageFile(fd));
}

PageFile::~PageFile()
{
    ::close(fd_);
}

// An id is an index into names_, and the hash finds it without a search. Entries are only
// appended, so ids already written to the file stay valid.
quint32 PageFile::nameId(const QString& name)
{
    auto it = nameIds_.constFind(name);
    if (it != nameIds_.constEnd()) return *it;
    const auto id = quint32(names_.size());
    names_.push_back(name);
    nameIds_.insert(name, id);
    return id;
}

// Fonts, colours and images: a printout has a handful, and an item mostly has the
// one the item before it had.
quint32 PageFile::fontId(const FontSpec& font)
{
    // Counts down from the newest entry; testing before the decrement keeps the unsigned index
    // from wrapping, even for an empty table.
    for (size_t i = fonts_.size(); i-- > 0;)
        if (fonts_[i] == font) return quint32(i);
    fonts_.push_back(font);
    return quint32(fonts_.size() - 1);
}

// Text colour, pen colour and fill share this one table.
quint32 PageFile::colorId(const QColor& color)
{
    for (size_t i = colors_.size(); i-- > 0;)
        if (colors_[i] == color) return quint32(i);
    colors_.push_back(color);
    return quint32(colors_.size() - 1);
}

quint32 PageFile::imageId(const QImage& image)
{
    // cacheKey() tells whether two images share the same data, without comparing pixels. Copies of
    // one image share an entry; equal pictures loaded separately get one each.
    for (size_t i = images_.size(); i-- > 0;)
        if (images_[i].cacheKey() == image.cacheKey()) return quint32(i);
    images_.push_back(image);
    return quint32(images_.size() - 1);
}

// Builds the whole page in buffer_, writes it, and only then changes the page and size_. After a
// failed write the page keeps its items, and the next store() would start at the same offset.
bool PageFile::store(Page& page)
{
    const PageItem& plain = defaultItem();
    const QChar placeholder = Report::pageCountPlaceholder().front();
    buffer_.clear();
    put(buffer_, quint32(page.items_.size()));
    for (const PageItem& item : page.items_) {
        quint16 fields = 0;
        if (!item.name.isEmpty()) fields |= HasName;
        if (!item.text.isEmpty()) fields |= HasText;
        if (!(item.font == plain.font)) fields |= HasFont;
        if (item.wordWrap) fields |= WordWrap;
        if (item.angle != plain.angle) fields |= HasAngle;
        if (item.color != plain.color) fields |= HasColor;
        if (item.penWidth != plain.penWidth) fields |= HasPenWidth;
        if (item.penColor != plain.penColor) fields |= HasPenColor;
        if (item.frame != plain.frame) fields |= HasFrame;
        if (item.fill != plain.fill) fields |= HasFill;
        if (!item.image.isNull()) fields |= HasImage;
        // Marks the texts that need the count filled in, so read() does not search the others.
        if ((fields & HasText) && item.text.contains(placeholder)) fields |= ShowsPageCount;

        // The order of the puts is the file format; read() must fetch the same fields in the same
        // order and types. An item with nothing but defaults takes 1 + 1 + 2 + 32 = 36 bytes.
        put(buffer_, quint8(item.kind));
        put(buffer_, quint8(item.align));
        put(buffer_, fields);
        const double rect[4] = {item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height()};
        put(buffer_, rect);
        if (fields & HasName) put(buffer_, nameId(item.name));
        if (fields & HasText) {
            put(buffer_, quint32(item.text.size()));
            buffer_.append(reinterpret_cast<const char*>(item.text.utf16()), item.text.size() * 2);
        }
        if (fields & HasFont) put(buffer_, fontId(item.font));
        if (fields & HasAngle) put(buffer_, item.angle);
        if (fields & HasColor) put(buffer_, colorId(item.color));
        if (fields & HasPenWidth) put(buffer_, item.penWidth);
        if (fields & HasPenColor) put(buffer_, colorId(item.penColor));
        if (fields & HasFrame) put(buffer_, item.frame);
        if (fields & HasFill) put(buffer_, colorId(item.fill));
        if (fields & HasImage) put(buffer_, imageId(item.image));
    }

    const char* data = buffer_.constData();
    qint64 left = buffer_.size();
    qint64 at = size_;
    while (left > 0) {
        // pwrite() may take fewer bytes than offered, so the loop goes on from where it stopped.
        // An interrupted call is repeated; any other failure, or no progress, gives up.
        const ssize_t n = ::pwrite(fd_, data, size_t(left), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= n;
        at += n;
    }
    // Each stored page shares ownership of the file, which therefore stays open as long as one of
    // them exists.
    page.file_ = shared_from_this();
    // size_ is still the page's start here; it must move to the new end only after this line.
    page.fileOffset_ = size_;
    page.fileBytes_ = quint32(buffer_.size());
    size_ = at;
    // Swapping with an empty vector releases the memory, while clear() may keep the capacity.
    std::vector<PageItem>().swap(page.items_);
    return true;
}

std::vector<PageItem> PageFile::read(qint64 offset, quint32 bytes) const
{
    QByteArray data(qsizetype(bytes), Qt::Uninitialized);
    qint64 done = 0;
    while (done < qint64(bytes)) {
        const ssize_t n = ::pread(fd_, data.data() + done, size_t(bytes - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the page did, which counts as unreadable too.
        if (n <= 0) unreadable();
        done += n;
    }
    const QString placeholder = Report::pageCountPlaceholder();
    Reader in(data.constData(), data.size());
    const auto count = in.get<quint32>();
    std::vector<PageItem> items(count);
    for (PageItem& item : items) {
        const auto kind = in.get<quint8>();
        const auto align = in.get<quint8>();
        const auto fields = in.get<quint16>();
        // Checked before the casts. Image and Center are taken as the highest values, so an
        // enumerator added after either would be rejected here.
        if (kind > quint8(PageItem::Kind::Image) || align > quint8(HAlign::Center)) unreadable();
        item.kind = PageItem::Kind(kind);
        item.align = HAlign(align);
        const auto rect = in.get<std::array<double, 4>>();
        item.rect = QRectF(rect[0], rect[1], rect[2], rect[3]);
        if (fields & HasName) item.name = entry(names_, in.get<quint32>());
        if (fields & HasText) item.text = in.text();
        if (fields & HasFont) item.font = entry(fonts_, in.get<quint32>());
        item.wordWrap = fields & WordWrap;
        if (fields & HasAngle) item.angle = in.get<double>();
        if (fields & HasColor) item.color = entry(colors_, in.get<quint32>());
        if (fields & HasPenWidth) item.penWidth = in.get<double>();
        if (fields & HasPenColor) item.penColor = entry(colors_, in.get<quint32>());
        if (fields & HasFrame) item.frame = in.get<quint8>();
        if (fields & HasFill) item.fill = entry(colors_, in.get<quint32>());
        if (fields & HasImage) item.image = entry(images_, in.get<quint32>());
        // The total is known only once the pages are made, so it is put in at reading time and the
        // file is never rewritten. Until a count is set, the placeholder stays in the text.
        if ((fields & ShowsPageCount) && !pageCount_.isEmpty()) item.text.replace(placeholder, pageCount_);
    }
    // Bytes left over mean that the writing and reading orders do not agree.
    if (!in.atEnd()) unreadable();
    return items;
}

// ---- spilling a store's pages

PageSpill::PageSpill() : keep_(pagesKeptInMemory()) {}

void PageSpill::pageDone(std::vector<Page>& pages)
{
    // With a limit of 64 nothing happens up to page 64; page 65 sends all 65 to the file, and each
    // later call writes just the new page. A failure is final: no further page is tried, but those
    // already stored stay readable there.
    if (keep_ <= 0 || failed_ || pages.size() <= size_t(keep_)) return;
    if (!file_) file_ = PageFile::create();
    if (!file_) {
        failed_ = true;
        return;
    }
    for (; next_ < pages.size(); ++next_) {
        if (pages[next_].inPageFile()) continue;
        if (!file_->store(pages[next_])) {
            failed_ = true;
            return;
        }
    }
}

void PageSpill::setPageCount(int count)
{
    // Applies to each later read of any page in the file, including pages stored before the call.
    // Without a file there is nothing to do.
    if (file_) file_->setPageCount(count);
}

} // namespace report
