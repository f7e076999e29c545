// A streaming XML writer for files too large to hold as a tree (JPK files of a
// year's postings): elements go out as they are written, through libxml2's
// encoder, to any QIODevice. Texts and attribute values are escaped by the
// writer; characters XML 1.0 cannot carry (C0 controls other than tab, line
// feed and carriage return, lone surrogates, U+FFFE/U+FFFF) are dropped, so a
// text from the books never breaks the document. libxml2 stays behind this header.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

namespace xml {

class StreamWriter
{
public:
    struct Options
    {
        QByteArray encoding = "UTF-8";
        bool indent = true; // two blanks a level
    };

    // Writes to the device, which must be open for writing and outlive the writer.
    explicit StreamWriter(QIODevice& out);
    StreamWriter(QIODevice& out, const Options& options);
    ~StreamWriter();
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    // The XML declaration naming the encoding; call first.
    void startDocument();
    // Closes every open element and flushes; throws xml::Error when the device failed.
    void endDocument();

    // A qualified name ("tns:JPK") is written as given. The const char* forms take
    // ASCII names (literals), which need no conversion.
    void startElement(const QString& name);
    void startElement(const char* name);
    void endElement();
    void attribute(const QString& name, const QString& value);
    void attribute(const char* name, const QString& value);
    // A namespace declaration on the open element: xmlns[:prefix]="uri".
    void namespaceDeclaration(const QString& prefix, const QString& uri);
    void text(const QString& value);
    // <name>value</name>
    void element(const QString& name, const QString& value);
    void element(const char* name, const QString& value);
    // Passes already-written XML through unchanged (a section written elsewhere).
    void raw(const QByteArray& bytes);
    void flush();

    // The text with the characters XML 1.0 cannot carry removed.
    static QString xmlSafe(const QString& value);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace xml
