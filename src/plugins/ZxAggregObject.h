// TZxAggregObject: the base of every object the plug-in framework hands out.
// On top of a reference count it adds aggregation (an outer object, the
// controller, takes over the inner object's identity and lifetime), registry
// bookkeeping (the object learns from ZxAPI which interface it was made for and
// reports every reference taken and dropped) and named events, whose handlers
// run in registration order until one objects.
#pragma once

#include "plugins/untZxAPI.h"

#include <QStringList>
#include <atomic>
#include <vector>

class TZxAggregObject : public IZxAggregate, public IZxObjectInfo
{
public:
    // controller: the outer object; nullptr for a plain object. No reference is
    // held on it: the outer object owns the inner one.
    explicit TZxAggregObject(IUnknown* controller = nullptr);
    ~TZxAggregObject() override;
    TZxAggregObject(const TZxAggregObject&) = delete;
    TZxAggregObject& operator=(const TZxAggregObject&) = delete;

    bool QueryInterface(const QUuid& iid, void** obj) override;
    int AddRef() override;
    int Release() override;

    void Notify(int32_t a, int32_t b) override;
    bool FireEvent(const QString& eventName) override;
    void RegisterHandler(const QString& eventName, const TZxEventHandler& handler) override;
    void UnregisterHandler(const QString& eventName, const TZxEventHandler& handler) override;

    QUuid GetInterfaceID() override;
    int GetRefCount() override;
    // Run once by GetInterface right after a factory made the object.
    void Initialize() override {}
    const std::type_info& GetObjectClass() override { return typeid(*this); }

    // The controller when one is set, else the object itself.
    IUnknown* GetController();

protected:
    // Stores the face for iid in *obj without taking a reference; derived classes
    // answer their own interfaces and ask the base for the rest.
    virtual bool GetOwnInterface(const QUuid& iid, void** obj);

private:
    struct HandlerRec
    {
        int nameIndex;
        TZxEventHandler handler;
    };

    int FindHandler(const QString& eventName, const TZxEventHandler& handler) const;

    std::atomic<int> refCount_{0};
    QUuid interfaceID_ = ZxNullID;
    IUnknown* controller_ = nullptr;
    IZxAggregate* aggregate_ = nullptr; // the controller's events face when it has one
    std::vector<HandlerRec> handlers_;
    QStringList eventNames_; // upper-cased, never shrinks
};
