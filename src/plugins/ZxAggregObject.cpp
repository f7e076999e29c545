// The framework object base: delegation to a controller, reference reports to
// the registry and the chains of named event handlers.
#include "plugins/ZxAggregObject.h"

#include "services/MessageBoxes.h"

// Gives an object a reference count, interface lookup and named events, either on its own or as an
// inner part of another object. With a controller, references and QueryInterface go to that
// controller, so both share one lifetime; without one, the object counts for itself, deletes
// itself at zero and reports each reference to ZxAPI. Events follow a separate pointer: they are
// forwarded only if the controller also implements IZxAggregate, and are otherwise kept here. The
// first AddRef of a standalone object must come while its GUID is current in the registry, since
// that is when it learns its ID.
TZxAggregObject::TZxAggregObject(IUnknown* controller) : controller_(controller)
{
    // Looked up by type, not by QueryInterface: the outer object may still be
    // under construction and must not see a reference come and go.
    aggregate_ = dynamic_cast<IZxAggregate*>(controller);
}

TZxAggregObject::~TZxAggregObject() = default;

IUnknown* TZxAggregObject::GetController()
{
    if (controller_) return controller_;
    return static_cast<IZxAggregate*>(this);
}

// Hands out the pointer without adding a reference; QueryInterface adds it.
bool TZxAggregObject::GetOwnInterface(const QUuid& iid, void** obj)
{
    // Both IDs yield the same pointer, so callers can compare IUnknown pointers to tell whether
    // two interfaces belong to one object.
    if (iid == IUnknown::IID || iid == IZxAggregate::IID) {
        *obj = static_cast<IZxAggregate*>(this);
        return true;
    }
    if (iid == IZxObjectInfo::IID) {
        *obj = static_cast<IZxObjectInfo*>(this);
        return true;
    }
    return false;
}

bool TZxAggregObject::QueryInterface(const QUuid& iid, void** obj)
{
    // This object's own interfaces are not consulted here; the controller alone decides what is
    // served.
    if (controller_) return controller_->QueryInterface(iid, obj);
    if (!GetOwnInterface(iid, obj)) return false;
    AddRef();
    return true;
}

int TZxAggregObject::AddRef()
{
    if (controller_) return controller_->AddRef();
    const int n = ++refCount_;
    if (ZxAPI) {
        // The first reference takes the ID and is counted by the same call, so AddInstance is
        // needed only from the second on.
        if (n == 1)
            interfaceID_ = ZxAPI->TakeCurrentInterfaceID();
        else
            ZxAPI->AddInstance(interfaceID_);
    }
    return n;
}

int TZxAggregObject::Release()
{
    if (controller_) return controller_->Release();
    // Copied because the member is gone after delete this; n is a local for the same reason.
    const QUuid id = interfaceID_;
    const int n = --refCount_;
    if (n == 0) delete this;
    // Reported after the object is gone, as the registry expects.
    if (ZxAPI) ZxAPI->RemoveInstance(id);
    return n;
}

void TZxAggregObject::Notify(int32_t a, int32_t b)
{
    if (aggregate_) aggregate_->Notify(a, b);
}

QUuid TZxAggregObject::GetInterfaceID()
{
    // An inner object never takes an ID itself, as its AddRef is forwarded, so the controller is
    // asked.
    if (interfaceID_ == ZxNullID && controller_) {
        if (auto* info = dynamic_cast<IZxObjectInfo*>(controller_)) return info->GetInterfaceID();
    }
    return interfaceID_;
}

int TZxAggregObject::GetRefCount()
{
    if (controller_) {
        if (auto* info = dynamic_cast<IZxObjectInfo*>(controller_)) return info->GetRefCount();
    }
    return refCount_;
}

int TZxAggregObject::FindHandler(const QString& eventName, const TZxEventHandler& handler) const
{
    if (eventNames_.isEmpty()) return -1;
    const int nameIndex = int(eventNames_.indexOf(eventName.toUpper()));
    if (nameIndex < 0) return -1;
    for (size_t i = 0; i < handlers_.size(); ++i) {
        // Only the name and the code pointer are compared, so the same code counts once per event
        // name.
        if (handlers_[i].nameIndex == nameIndex && handlers_[i].handler.code == handler.code) return int(i);
    }
    return -1;
}

void TZxAggregObject::RegisterHandler(const QString& eventName, const TZxEventHandler& handler)
{
    if (aggregate_) return aggregate_->RegisterHandler(eventName, handler);
    if (eventName.isEmpty() || !handler.code) {
        ShowMessage(QStringLiteral("Niepoprawne parametry procedury \"RegisterHandler\""));
        return;
    }
    if (FindHandler(eventName, handler) >= 0) return;
    const QString name = eventName.toUpper();
    int nameIndex = int(eventNames_.indexOf(name));
    // Names stay in the list after their handlers are removed, which keeps every stored nameIndex
    // valid.
    if (nameIndex < 0) {
        eventNames_.append(name);
        nameIndex = int(eventNames_.size()) - 1;
    }
    handlers_.push_back({nameIndex, handler});
}

void TZxAggregObject::UnregisterHandler(const QString& eventName, const TZxEventHandler& handler)
{
    if (aggregate_) return aggregate_->UnregisterHandler(eventName, handler);
    const int i = FindHandler(eventName, handler);
    if (i >= 0) handlers_.erase(handlers_.begin() + i);
}

// Calls the handlers in the order of registration until one clears ok, then returns false and
// skips the rest. An event without handlers returns true. Names match in any case.
bool TZxAggregObject::FireEvent(const QString& eventName)
{
    if (aggregate_) return aggregate_->FireEvent(eventName);
    const QString name = eventName.toUpper();
    const int nameIndex = int(eventNames_.indexOf(name));
    if (nameIndex < 0) return true;
    // A handler may register or unregister handlers; the chain is the one at the start.
    std::vector<TZxEventHandler> chain;
    for (const HandlerRec& rec : handlers_) {
        if (rec.nameIndex == nameIndex) chain.push_back(rec.handler);
    }
    // Works on the copy, so a handler unregistered by an earlier one still runs in this round, and
    // one added now waits for the next.
    for (const TZxEventHandler& handler : chain) {
        bool ok = true;
        handler(name, ok, static_cast<IZxAggregate*>(this));
        if (!ok) return false;
    }
    return true;
}
