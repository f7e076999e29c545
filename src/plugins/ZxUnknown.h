// The reference-counted interface model every object of the plug-in framework
// follows: the base interface IUnknown (identity, QueryInterface and explicit
// reference counts, so the registry can count the references per interface),
// the smart reference ZxPtr that takes and drops them, GUID helpers, the plain
// reference-counted base TInterfacedObject, and the framework's error type.
//
// Every interface derives virtually from IUnknown, so an object has one
// IUnknown whatever faces it implements and one AddRef/Release serves them all.
#pragma once

#include <QString>
#include <QUuid>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <type_traits>
#include <utility>

// An error raised by the framework and its trees; the text is the user-facing Polish one.
class EZxError : public std::runtime_error
{
public:
    explicit EZxError(const QString& message) : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

namespace zx_detail {

constexpr unsigned hexDigit(char c)
{
    if (c >= '0' && c <= '9') return unsigned(c - '0');
    if (c >= 'A' && c <= 'F') return unsigned(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return unsigned(c - 'a' + 10);
    throw std::invalid_argument("GUID: not a hexadecimal digit");
}

constexpr unsigned hexAt(const char* s, int pos, int digits)
{
    unsigned v = 0;
    for (int i = 0; i < digits; ++i)
        v = v * 16 + hexDigit(s[pos + i]);
    return v;
}

} // namespace zx_detail

// A GUID written in registry form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// turned into a QUuid at compile time, so the identifiers read as they are published.
consteval QUuid ZxGuid(const char (&s)[39])
{
    using zx_detail::hexAt;
    if (s[0] != '{' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}')
        throw std::invalid_argument("GUID: not in registry form");
    return QUuid(hexAt(s, 1, 8), ushort(hexAt(s, 10, 4)), ushort(hexAt(s, 15, 4)), uchar(hexAt(s, 20, 2)),
                 uchar(hexAt(s, 22, 2)), uchar(hexAt(s, 25, 2)), uchar(hexAt(s, 27, 2)),
                 uchar(hexAt(s, 29, 2)), uchar(hexAt(s, 31, 2)), uchar(hexAt(s, 33, 2)),
                 uchar(hexAt(s, 35, 2)));
}

// The framework's "no identifier": the GUID of IUnknown, not the all-zero GUID.
inline constexpr QUuid ZxNullID = ZxGuid("{00000000-0000-0000-C000-000000000046}");

// Registry form: braces, upper-case hexadecimal.
inline QString GUIDToString(const QUuid& id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}

class IUnknown
{
public:
    static constexpr QUuid IID = ZxNullID;

    // On success stores the face of the asked interface in *obj and takes a reference on it.
    virtual bool QueryInterface(const QUuid& iid, void** obj) = 0;
    virtual int AddRef() = 0;
    virtual int Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// A counted reference to an interface: takes a reference when it starts to point
// at an object and drops it when it lets go. Assigning takes the new reference
// before dropping the old one.
template <class T> class ZxPtr
{
public:
    ZxPtr() = default;
    ZxPtr(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> ZxPtr(U* p) : p_(p)
    {
        if (p_) p_->AddRef();
    }
    ZxPtr(const ZxPtr& o) : ZxPtr(o.p_) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ZxPtr(const ZxPtr<U>& o) : ZxPtr(o.get())
    {
    }
    ZxPtr(ZxPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ZxPtr(ZxPtr<U>&& o) noexcept : p_(o.detach())
    {
    }
    ~ZxPtr() { reset(); }

    ZxPtr& operator=(ZxPtr o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }

    // Drops the reference; the pointer reads nil before the object hears of it,
    // so code run by the release never sees a half-dropped reference.
    void reset()
    {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Hands the reference over to the caller / takes over a reference already counted.
    T* detach() { return std::exchange(p_, nullptr); }
    static ZxPtr adopt(T* p)
    {
        ZxPtr r;
        r.p_ = p;
        return r;
    }

    friend bool operator==(const ZxPtr& a, const ZxPtr& b) { return a.p_ == b.p_; }

private:
    T* p_ = nullptr;
};

// The object's answer for interface T: nil when it has none.
template <class T> ZxPtr<T> Supports(IUnknown* obj)
{
    void* face = nullptr;
    if (obj && obj->QueryInterface(T::IID, &face)) return ZxPtr<T>::adopt(static_cast<T*>(face));
    return {};
}

template <class T, class U> ZxPtr<T> Supports(const ZxPtr<U>& obj)
{
    return Supports<T>(static_cast<IUnknown*>(obj.get()));
}

// A plain reference-counted object: destroyed when its last reference drops.
// Derived classes answer their interfaces in GetOwnInterface.
class TInterfacedObject : public virtual IUnknown
{
public:
    TInterfacedObject() = default;
    TInterfacedObject(const TInterfacedObject&) = delete;
    TInterfacedObject& operator=(const TInterfacedObject&) = delete;

    bool QueryInterface(const QUuid& iid, void** obj) override
    {
        if (!GetOwnInterface(iid, obj)) return false;
        AddRef();
        return true;
    }
    int AddRef() override { return ++refCount_; }
    int Release() override
    {
        const int n = --refCount_;
        if (n == 0) delete this;
        return n;
    }
    int RefCount() const { return refCount_; }

protected:
    // Stores the face for iid in *obj without taking a reference.
    virtual bool GetOwnInterface(const QUuid& iid, void** obj)
    {
        if (iid != IUnknown::IID) return false;
        *obj = static_cast<IUnknown*>(this);
        return true;
    }

private:
    std::atomic<int> refCount_{0};
};
